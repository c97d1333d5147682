#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/driver.h"
#include "platform/scope.h"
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

  // Registers itself under name for its lifetime.
  explicit FakeDriver(std::string name = "FAKE");
  ~FakeDriver() override;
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

 private:
  std::string name_;
  platform::PlatformScope scope_;
};

}  // namespace quira::testing
