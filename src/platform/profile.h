#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The user's profile: an INI file that the program reads and never writes.
namespace quira::platform {

// The profile's file: $QUIRA_WININI when set, else $XDG_CONFIG_HOME/quira10/win.ini (with
// ~/.config when XDG_CONFIG_HOME is unset or empty).
std::string ProfilePath();

// The value of key in section, compared without regard to case, with the blanks around it removed;
// fallback when the file, the section or the key is missing. The key "device" of section "windows",
// when the file lacks it, is answered by the default-device provider.
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view fallback);

// Answers the default device entry ("device,driver,port") when the profile has none; nullopt lets the
// caller's fallback stand.
using DefaultDeviceProvider = std::function<std::optional<std::string>()>;
// Installs provider (none with an empty one) and returns the one installed before.
DefaultDeviceProvider SetDefaultDeviceProvider(DefaultDeviceProvider provider);

}  // namespace quira::platform
