#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The user's profile: an INI file that the program reads and never writes.
namespace quira::platform {

// What the profile holds for a key, or why it could not be read.
struct ProfileString {
  // None when the section or the key is missing (or the default-device provider has nothing).
  std::optional<std::string> value;
  // Not empty when the profile exists but cannot be read, when a named profile is no file that can be
  // read, or when the key's value is longer than the reader keeps: the file and the reason. The value
  // is then none, and the default-device provider is not asked. A missing default profile is no
  // failure: it only holds no entries.
  std::string failure;
};

// Which file is the profile, and what its absence means. It holds no text: every question reads the
// file afresh, so that an edit made while the program runs is seen by the next read, on any thread.
class Profile {
 public:
  // No file at all: a profile that holds no entries, as when there is no folder to look in.
  Profile() = default;
  // The file that $QUIRA_WININI names, when it is set and not empty; else quira10/win.ini in the
  // user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) as the default one; else none.
  [[nodiscard]] static Profile FromEnvironment();
  // The file at path, which the user named: its absence is a failure.
  [[nodiscard]] static Profile Named(std::string path);
  // The file at path where the program looks when none is named: while nobody has written it, it only
  // holds no entries.
  [[nodiscard]] static Profile Default(std::string path);

  // Empty for none.
  const std::string& path() const { return path_; }
  bool named() const { return named_; }

  // The value of key in section, compared without regard to case, with the blanks around it removed,
  // or why the file could not be read.
  [[nodiscard]] ProfileString Read(std::string_view section, std::string_view key) const;
  // As Read, but fallback when the file, the section or the key is missing, or the file cannot be read.
  [[nodiscard]] std::string Get(std::string_view section, std::string_view key, std::string_view fallback) const;

 private:
  Profile(std::string path, bool named) : path_(std::move(path)), named_(named) {}

  std::string path_;
  bool named_ = false;
};

// The longest line that the reader keeps, blanks at its start and after its '=' not counted: a value
// cut there is too long to be read, and the rest of such a line is skipped unread.
inline constexpr std::size_t kMaxProfileLine = 64 * 1024;

// Answers the default device entry ("device,driver,port") when the profile has none; nullopt lets the
// caller's fallback stand.
using DefaultDeviceProvider = std::function<std::optional<std::string>()>;

}  // namespace quira::platform
