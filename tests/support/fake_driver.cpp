/*
 * Answers driver calls from the printers map that a test fills, looking a device up by name and
 * ignoring the port. A name that is not in the map counts as unreachable and gives null, nullopt
 * or false. ApplyMode writes the new page back into the map, so CurrentMode and contexts made
 * later see it.
 */
#include "support/fake_driver.h"

namespace quira::testing {
namespace {

class FakeInfoContext final : public platform::InfoContext {
 public:
  explicit FakeInfoContext(FakeDriver::Printer printer) : printer_(printer) {}
  int GetDeviceCaps(platform::DeviceCap cap) override {
    return platform::CapsOfSurface(cap, printer_.horzRes, printer_.vertRes, printer_.dpi);
  }

 private:
  // A copy, so a context already made keeps its page when ApplyMode changes the map.
  FakeDriver::Printer printer_;
};

}  // namespace

std::unique_ptr<platform::InfoContext> FakeDriver::CreateIC(std::string_view device, std::string_view) {
  auto it = printers.find(device);
  if (it == printers.end()) return nullptr;
  ++infoContextsMade;
  return std::make_unique<FakeInfoContext>(it->second);
}

std::unique_ptr<platform::PrinterDC> FakeDriver::CreateDC(std::string_view device, std::string_view) {
  auto it = printers.find(device);
  if (it == printers.end() || deviceContextsFail) return nullptr;
  auto dc = std::make_unique<RecordingDC>(it->second.horzRes, it->second.vertRes, it->second.dpi);
  // Runs before the caller gets the context, so the answers it sets hold from the first call.
  if (prepareDC) prepareDC(*dc);
  lastDC = dc.get();
  return dc;
}

std::optional<platform::DeviceMode> FakeDriver::CurrentMode(std::string_view device, std::string_view) {
  auto it = printers.find(device);
  if (it == printers.end()) return std::nullopt;
  platform::DeviceMode mode;
  mode.paper = "letter";
  mode.resolution = it->second.dpi;
  mode.orientation =
      it->second.horzRes > it->second.vertRes ? platform::Orientation::Landscape : platform::Orientation::Portrait;
  return mode;
}

platform::SetupChoices FakeDriver::Choices(std::string_view, std::string_view) {
  platform::SetupChoices choices;
  choices.papers = {"letter"};
  choices.resolutions = {300, 600};
  return choices;
}

bool FakeDriver::ApplyMode(std::string_view device, std::string_view, const platform::DeviceMode& mode) {
  auto it = printers.find(device);
  if (it == printers.end()) return false;
  Printer& printer = it->second;
  const bool landscape = printer.horzRes > printer.vertRes;
  // Orientation is kept only as the wider side, and a square page counts as portrait.
  if ((mode.orientation == platform::Orientation::Landscape) != landscape) std::swap(printer.horzRes, printer.vertRes);
  // Multiplying first keeps the integer division from losing the ratio: 2400 dots at 300 dpi
  // become 2400 * 600 / 300 = 4800 at 600. The old dpi is needed for both sides, so it is replaced
  // last.
  printer.horzRes = printer.horzRes * mode.resolution / printer.dpi;
  printer.vertRes = printer.vertRes * mode.resolution / printer.dpi;
  printer.dpi = mode.resolution;
  return true;
}

}  // namespace quira::testing
