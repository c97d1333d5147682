#include "platform/driver.h"

#include <cctype>
#include <map>

namespace quira::platform {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::map<std::string, Driver*>& Drivers() {
  static std::map<std::string, Driver*> drivers;
  return drivers;
}

DriverSetupDialog* installedDialog = nullptr;

}  // namespace

void RegisterDriver(std::string_view name, Driver* driver) {
  if (driver == nullptr) {
    Drivers().erase(Lower(name));
  } else {
    Drivers()[Lower(name)] = driver;
  }
}

Driver* FindDriver(std::string_view name) {
  auto it = Drivers().find(Lower(name));
  return it == Drivers().end() ? nullptr : it->second;
}

Driver* LoadDriverModule(std::string_view fileName) {
  constexpr std::string_view kExtension = ".drv";
  const std::string lower = Lower(fileName);
  if (lower.size() <= kExtension.size() ||
      lower.compare(lower.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
    return nullptr;
  }
  return FindDriver(fileName.substr(0, fileName.size() - kExtension.size()));
}

DriverSetupDialog* SetDriverSetupDialog(DriverSetupDialog* dialog) {
  DriverSetupDialog* previous = installedDialog;
  installedDialog = dialog;
  return previous;
}

void RunDeviceMode(Driver& driver, void* owner, std::string_view device, std::string_view port) {
  if (installedDialog == nullptr) return;
  std::optional<DeviceMode> mode = driver.CurrentMode(device, port);
  if (!mode) return;
  if (installedDialog->Run(owner, device, port, driver.Choices(device, port), *mode)) {
    driver.ApplyMode(device, port, *mode);
  }
}

}  // namespace quira::platform
