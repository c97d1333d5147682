#pragma once

#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace quira::platform {

// The settings file of the program's own, read and written through QSettings in its INI format. Before
// QSettings reads it, the file is checked to be a settings file at all (a regular file of UTF-8 text,
// of sections, comments and "key=value" lines, at most kMaxSettingsBytes), for QSettings takes any bytes
// as settings without a word and would hand back what it guessed of them.
class SettingsFile final : public SettingsStore {
 public:
  static constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // quira10/quira10.conf in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config); none
  // without either.
  [[nodiscard]] static std::optional<std::string> DefaultPath();

  [[nodiscard]] const std::string& path() const override { return path_; }
  [[nodiscard]] SettingsRead Load() const override;
  // Makes the file's folder when it is missing; the file is replaced whole (QSettings writes a new file
  // and renames it into place), so that a crash or a full disk leaves the old one.
  [[nodiscard]] std::string Save(const SettingsValues& values) const override;

 private:
  std::string path_;
};

}  // namespace quira::platform
