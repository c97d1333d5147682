#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/driver.h"
#include "platform/platform.h"
#include "support/recording_dc.h"

namespace quira::testing {

// A driver whose printers are what the test says: reachable or not, of a given page, with setup modes
// kept as a real driver keeps them. Its device contexts record what is drawn.
class FakeDriver final : public platform::Driver {
 public:
  struct Printer {
    int horzRes = 2400;
    int vertRes = 3150;
    int dpi = 300;
  };

  FakeDriver() = default;
  FakeDriver(const FakeDriver&) = delete;
  FakeDriver& operator=(const FakeDriver&) = delete;

  std::unique_ptr<platform::InfoContext> CreateIC(std::string_view device, std::string_view port) override;
  std::unique_ptr<platform::PrinterDC> CreateDC(std::string_view device, std::string_view port) override;
  std::optional<platform::DeviceMode> CurrentMode(std::string_view device, std::string_view port) override;
  platform::SetupChoices Choices(std::string_view device, std::string_view port) override;
  bool ApplyMode(std::string_view device, std::string_view port, const platform::DeviceMode& mode) override;

  // Printers by device name; a device not in the map cannot be reached.
  std::map<std::string, Printer, std::less<>> printers;
  // What the next device context is set up to answer, and the last one made (owned by the job).
  std::function<void(RecordingDC&)> prepareDC;
  RecordingDC* lastDC = nullptr;
  int infoContextsMade = 0;
  bool deviceContextsFail = false;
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
