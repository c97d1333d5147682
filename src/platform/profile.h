#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The user's profile: an INI file that the program reads and never writes.
namespace quira::platform {

// The profile's file: $QUIRA_WININI when set, else quira10/win.ini in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config); empty when there is neither a configuration folder nor a home.
[[nodiscard]] std::string ProfilePath();

// The value of key in section, compared without regard to case, with the blanks around it removed;
// fallback when the file, the section or the key is missing, or the file cannot be read.
[[nodiscard]] std::string GetProfileString(std::string_view section, std::string_view key, std::string_view fallback);

// What the profile holds for a key, or why it could not be read.
struct ProfileString {
  // None when the section or the key is missing (or the default-device provider has nothing).
  std::optional<std::string> value;
  // Not empty when the profile exists but cannot be read, when $QUIRA_WININI names no file that can be
  // read, or when the key's value is longer than the reader keeps: the file and the reason. The value
  // is then none, and the default-device provider is not asked. A missing default profile is no
  // failure: it only holds no entries.
  std::string failure;
};

// As GetProfileString, but telling a profile that cannot be read from one without the key.
[[nodiscard]] ProfileString ReadProfileString(std::string_view section, std::string_view key);

// The longest line that the reader keeps, blanks at its start and after its '=' not counted: a value
// cut there is too long to be read, and the rest of such a line is skipped unread.
inline constexpr std::size_t kMaxProfileLine = 64 * 1024;

// Answers the default device entry ("device,driver,port") when the profile has none; nullopt lets the
// caller's fallback stand.
using DefaultDeviceProvider = std::function<std::optional<std::string>()>;

}  // namespace quira::platform
