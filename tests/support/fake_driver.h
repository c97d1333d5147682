#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/driver.h"
#include "platform/platform.h"
#include "support/recording_surface.h"

namespace quira::testing {

// A driver whose printers are what the test says: reachable or not, of a given page, with setup modes
// kept as a real driver keeps them. Its jobs record what is drawn.
class FakeDriver final : public platform::PrinterDriver {
 public:
  struct Printer {
    int horzRes = 2400;
    int vertRes = 3150;
    int dpi = 300;
  };

  FakeDriver() = default;
  FakeDriver(const FakeDriver&) = delete;
  FakeDriver& operator=(const FakeDriver&) = delete;

  std::optional<platform::PageGeometry> pageOf(std::string_view device, std::string_view port) override;
  std::unique_ptr<platform::PrinterJob> openJob(std::string_view device, std::string_view port,
                                                const platform::JobOptions& options = {}) override;
  std::optional<platform::PrinterMode> currentMode(std::string_view device, std::string_view port) override;
  platform::SetupChoices setupChoices(std::string_view device, std::string_view port) override;
  bool applyMode(std::string_view device, std::string_view port, const platform::PrinterMode& mode) override;

  // Printers by device name; a device not in the map cannot be reached.
  std::map<std::string, Printer, std::less<>> printers;
  // What the next job is set up to answer, and the last one opened (owned by whoever prints).
  std::function<void(RecordingSurface&)> prepareJob;
  RecordingSurface* lastJob = nullptr;
  int pagesAsked = 0;
  bool jobsFail = false;
};

// A platform of fakes for a test: every message kept in messages, the fake driver under "FAKE"; fonts,
// the clipboard and the dialogs are the test's to set on platform. Nothing of it outlives the test.
struct FakePlatform {
  FakePlatform() {
    platform.set_presenter(&messages);
    platform.AddDriver("FAKE", driver);
  }
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  platform::MessageRecorder messages;
  FakeDriver driver;
  // Last, so that it goes first.
  platform::Platform platform;
};

}  // namespace quira::testing
