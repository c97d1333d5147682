#pragma once

#include <map>
#include <string>

// The user's choices that last from one run to the next, in a file of the program's own: never the
// profile, which the program only reads.
namespace quira::platform {

// Keys are "group/name", values text; what they mean is the caller's.
using SettingsValues = std::map<std::string, std::string>;

// What a store held, or why it could not be read.
struct SettingsRead {
  SettingsValues values;
  // Not empty when the file is there but cannot be read (no file, no permission, not a settings file):
  // the reason, for a report. The values are then empty. A missing file is no failure.
  std::string failure;
};

// Where the kept settings live. Load and Save may be called from any thread, one call at a time each.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The file, for messages that name it.
  [[nodiscard]] virtual const std::string& path() const = 0;
  [[nodiscard]] virtual SettingsRead Load() const = 0;
  // Replaces what the store holds with values, at once and whole; empty on success, else why not.
  [[nodiscard]] virtual std::string Save(const SettingsValues& values) const = 0;
};

}  // namespace quira::platform
