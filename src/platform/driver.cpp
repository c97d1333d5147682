#include "platform/driver.h"

#include "platform/platform.h"

namespace quira::platform {
std::optional<PrinterName> RunDeviceMode(const Platform& platform, Driver& driver, OwnerWindow& owner,
                                         const PrinterName& printer) {
  if (platform.setupDialog == nullptr) return std::nullopt;
  PrinterSetup setup;
  setup.printer = printer;
  const std::optional<DeviceMode> mode = driver.CurrentMode(printer.device, printer.port);
  if (mode) {
    setup.mode = *mode;
    setup.choices = driver.Choices(printer.device, printer.port);
  }
  if (!platform.setupDialog->Run(owner, setup)) return std::nullopt;
  if (setup.otherPrinter && !(*setup.otherPrinter == printer)) {
    if (Driver* other = platform.FindDriver(setup.otherPrinter->driver)) {
      other->ApplyMode(setup.otherPrinter->device, setup.otherPrinter->port, setup.mode);
    }
    return setup.otherPrinter;
  }
  if (mode) driver.ApplyMode(printer.device, printer.port, setup.mode);
  return std::nullopt;
}

}  // namespace quira::platform
