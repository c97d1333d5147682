#pragma once

#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace quira::platform {

// The settings file of the program's own, in QSettings' INI format, read and written by the program
// itself (settings_text.h) so that its values are only ever text and its comments and other sections
// stay. Before it is read, the file is checked to be a settings file at all (a regular file of UTF-8
// text, of sections, comments and "key=value" lines, at most kMaxSettingsBytes): anything else is no
// file of settings to guess at, and is reported whole.
class SettingsFile final : public SettingsStore {
 public:
  static constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
  // How long a write waits for another run that holds the file's lock.
  static constexpr int kLockWaitMs = 2000;

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // quira10/quira10.conf in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config); none
  // without either.
  [[nodiscard]] static std::optional<std::string> DefaultPath();

  [[nodiscard]] const std::string& path() const override { return path_; }
  [[nodiscard]] SettingsRead Load() const override;
  // Makes the file's folder when it is missing. Under the lock that QSettings takes (the file's name and
  // ".lock", waited for at most kLockWaitMs) the file is read again and changed where changes say; it is
  // replaced whole (a new file renamed into place, with the old one's mode), so that a crash or a full
  // disk leaves the old one. A file that has become one that cannot be read is not written over.
  [[nodiscard]] std::string Save(const SettingsChanges& changes) const override;

 private:
  std::string path_;
};

}  // namespace quira::platform
