#pragma once

#include <string>
#include <vector>

namespace quira {

// The names of files dropped on the window at once, in the order the desktop gave them, with the one
// that a batch has reached.
class DropList {
 public:
  explicit DropList(std::vector<std::string> names) : names_(std::move(names)) {}

  int count() const { return static_cast<int>(names_.size()); }
  const std::string& CurrentName() const { return names_[static_cast<std::size_t>(current_)]; }
  // Moves on to the next name; false when there is none.
  bool Advance() { return ++current_ < count(); }
  // "  (k of n)" for the current name, of any count.
  std::string PositionText() const;

 private:
  std::vector<std::string> names_;
  int current_ = 0;
};

}  // namespace quira
