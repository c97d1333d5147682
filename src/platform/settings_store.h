#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The user's choices that last from one run to the next, in a file of the program's own: never the
// profile, which the program only reads.
namespace quira::platform {

// Keys are "group/name", values text; what they mean is the caller's.
using SettingsValues = std::map<std::string, std::string>;

// Keys to change: each to its value, or away when it has none.
using SettingsChanges = std::map<std::string, std::optional<std::string>>;

// A line of the store that holds no setting the program can read, though the rest of the store can be.
struct UnreadableLine {
  int number = 0;
  // Why, for a report: "a value in Qt's own form, @Variant", "its quotes are not closed".
  std::string why;
  bool operator==(const UnreadableLine&) const = default;
};

// What a store held, or why it could not be read.
struct SettingsRead {
  SettingsValues values;
  // Not empty when the file is there but cannot be read (no file, no permission, not a settings file):
  // the reason, for a report. The values are then empty. A missing file is no failure.
  std::string failure;
  // The lines that were left out of values, to be said once; they stay in the store.
  std::vector<UnreadableLine> unreadable;
};

// Where the kept settings live. Load and Save may be called from any thread, one call at a time each.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The file, for messages that name it.
  [[nodiscard]] virtual const std::string& path() const = 0;
  [[nodiscard]] virtual SettingsRead Load() const = 0;
  // Makes changes to what the store holds now, which may be more than this run read from it (another run
  // keeps its own choices in the same store): every key that changes does not name stays as it is, with
  // whatever else the store holds. At once and whole; empty on success, else why not.
  [[nodiscard]] virtual std::string Save(const SettingsChanges& changes) const = 0;
};

}  // namespace quira::platform
