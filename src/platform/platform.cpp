#include "platform/platform.h"

#include <algorithm>

#include "platform/text_encoding.h"

namespace quira::platform {

void Platform::AddDriver(std::string_view name, PrinterDriver& driver) {
  RemoveDriver(name);
  drivers_.emplace_back(name, &driver);
}

void Platform::RemoveDriver(std::string_view name) {
  std::erase_if(drivers_, [name](const auto& entry) { return EqualsIgnoringCase(entry.first, name); });
}

PrinterDriver* Platform::FindDriver(std::string_view name) const {
  const auto it = std::find_if(drivers_.begin(), drivers_.end(),
                               [name](const auto& entry) { return EqualsIgnoringCase(entry.first, name); });
  return it == drivers_.end() ? nullptr : it->second;
}

ProfileString Platform::ReadProfile(std::string_view section, std::string_view key) const {
  ProfileString result = profile != nullptr ? profile->Read(section, key) : ProfileString();
  // An entry present but empty still counts as a value, and a read failure is passed on, not
  // hidden behind the default device.
  if (result.value || !result.failure.empty()) return result;
  if (EqualsIgnoringCase(section, "windows") && EqualsIgnoringCase(key, "device") && defaultDevice) {
    result.value = defaultDevice();
  }
  return result;
}

}  // namespace quira::platform
