#include "platform/driver.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_encoding.h"

namespace quira::platform {
namespace {

using Registered = std::vector<std::pair<std::string, Driver*>>;

Registered& Drivers() {
  static Registered drivers;
  return drivers;
}

Registered::iterator Find(std::string_view name) {
  Registered& drivers = Drivers();
  return std::find_if(drivers.begin(), drivers.end(),
                      [name](const auto& entry) { return EqualsIgnoringCase(entry.first, name); });
}

DriverSetupDialog* installedDialog = nullptr;

}  // namespace

Driver* RegisterDriver(std::string_view name, Driver* driver) {
  const auto it = Find(name);
  Driver* previous = it != Drivers().end() ? it->second : nullptr;
  if (driver == nullptr) {
    if (it != Drivers().end()) Drivers().erase(it);
  } else if (it != Drivers().end()) {
    it->second = driver;
  } else {
    Drivers().emplace_back(name, driver);
  }
  return previous;
}

Driver* FindDriver(std::string_view name) {
  const auto it = Find(name);
  return it == Drivers().end() ? nullptr : it->second;
}

Driver* LoadDriverModule(std::string_view fileName) {
  constexpr std::string_view kExtension = ".drv";
  if (fileName.size() <= kExtension.size() ||
      !EqualsIgnoringCase(fileName.substr(fileName.size() - kExtension.size()), kExtension)) {
    return nullptr;
  }
  return FindDriver(fileName.substr(0, fileName.size() - kExtension.size()));
}

DriverSetupDialog* SetDriverSetupDialog(DriverSetupDialog* dialog) {
  DriverSetupDialog* previous = installedDialog;
  installedDialog = dialog;
  return previous;
}

std::optional<PrinterName> RunDeviceMode(Driver& driver, OwnerWindow& owner, const PrinterName& printer) {
  if (installedDialog == nullptr) return std::nullopt;
  PrinterSetup setup;
  setup.printer = printer;
  const std::optional<DeviceMode> mode = driver.CurrentMode(printer.device, printer.port);
  if (mode) {
    setup.mode = *mode;
    setup.choices = driver.Choices(printer.device, printer.port);
  }
  if (!installedDialog->Run(owner, setup)) return std::nullopt;
  if (setup.otherPrinter && !(*setup.otherPrinter == printer)) {
    if (Driver* other = FindDriver(setup.otherPrinter->driver)) {
      other->ApplyMode(setup.otherPrinter->device, setup.otherPrinter->port, setup.mode);
    }
    return setup.otherPrinter;
  }
  if (mode) driver.ApplyMode(printer.device, printer.port, setup.mode);
  return std::nullopt;
}

}  // namespace quira::platform
