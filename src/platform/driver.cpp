#include "platform/driver.h"

#include "platform/platform.h"

namespace quira::platform {
std::optional<PrinterName> RunPrinterSetup(const Platform& platform, PrinterDriver& driver, QWidget* parent,
                                           const PrinterName& printer, std::optional<PrinterChoice>* confirmed) {
  if (platform.setupDialog == nullptr) return std::nullopt;
  PrinterSetup setup;
  setup.printer = printer;
  const std::optional<PrinterMode> mode = driver.currentMode(printer.device, printer.port);
  if (mode) {
    setup.mode = *mode;
    setup.choices = driver.setupChoices(printer.device, printer.port);
  }
  if (!platform.setupDialog->Run(parent, setup)) return std::nullopt;
  const auto keep = [confirmed](const PrinterName& chosen, std::optional<PrinterMode> taken) {
    if (confirmed != nullptr) *confirmed = PrinterChoice{chosen, std::move(taken)};
  };
  if (setup.otherPrinter && !(*setup.otherPrinter == printer)) {
    PrinterDriver* other = platform.FindDriver(setup.otherPrinter->driver);
    const bool took =
        other != nullptr && other->applyMode(setup.otherPrinter->device, setup.otherPrinter->port, setup.mode);
    keep(*setup.otherPrinter, took ? std::optional<PrinterMode>(setup.mode) : std::nullopt);
    return setup.otherPrinter;
  }
  // Settings that the driver refuses leave the ones it had, which the setup showed.
  if (mode) {
    keep(printer, driver.applyMode(printer.device, printer.port, setup.mode) ? setup.mode : *mode);
  } else {
    keep(printer, std::nullopt);
  }
  return std::nullopt;
}

}  // namespace quira::platform
