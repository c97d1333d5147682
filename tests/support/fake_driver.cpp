#include "support/fake_driver.h"

namespace quira::testing {

std::optional<platform::PageGeometry> FakeDriver::pageOf(std::string_view device, std::string_view) {
  auto it = printers.find(device);
  if (it == printers.end()) return std::nullopt;
  ++pagesAsked;
  return platform::PageGeometry{it->second.horzRes, it->second.vertRes, it->second.dpi, it->second.dpi};
}

std::unique_ptr<platform::PrinterJob> FakeDriver::openJob(std::string_view device, std::string_view,
                                                          const platform::JobOptions&) {
  auto it = printers.find(device);
  if (it == printers.end() || jobsFail) return nullptr;
  auto job = std::make_unique<RecordingSurface>(it->second.horzRes, it->second.vertRes, it->second.dpi);
  if (prepareJob) prepareJob(*job);
  lastJob = job.get();
  return job;
}

std::optional<platform::PrinterMode> FakeDriver::currentMode(std::string_view device, std::string_view) {
  auto it = printers.find(device);
  if (it == printers.end()) return std::nullopt;
  platform::PrinterMode mode;
  mode.paper = "letter";
  mode.resolution = it->second.dpi;
  mode.orientation =
      it->second.horzRes > it->second.vertRes ? platform::Orientation::Landscape : platform::Orientation::Portrait;
  return mode;
}

platform::SetupChoices FakeDriver::setupChoices(std::string_view, std::string_view) {
  platform::SetupChoices choices;
  choices.papers = {"letter"};
  choices.resolutions = {300, 600};
  return choices;
}

bool FakeDriver::applyMode(std::string_view device, std::string_view, const platform::PrinterMode& mode) {
  auto it = printers.find(device);
  if (it == printers.end()) return false;
  Printer& printer = it->second;
  const bool landscape = printer.horzRes > printer.vertRes;
  if ((mode.orientation == platform::Orientation::Landscape) != landscape) std::swap(printer.horzRes, printer.vertRes);
  printer.horzRes = printer.horzRes * mode.resolution / printer.dpi;
  printer.vertRes = printer.vertRes * mode.resolution / printer.dpi;
  printer.dpi = mode.resolution;
  return true;
}

}  // namespace quira::testing
