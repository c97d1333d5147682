#pragma once

#include <optional>
#include <string>

namespace quira::platform {

// The clipboard as the program reads it: text, and no other format.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Whether the clipboard offers text.
  virtual bool HasText() = 0;
  // The text as one block, each line ending in a carriage return and a line feed; none when text was
  // offered and none came (its owner went away meanwhile).
  virtual std::optional<std::string> TakeText() = 0;
};

// The desktop's text, whose lines end in a line feed or in a carriage return and a line feed, with
// every line's end made the pair.
std::string ClipboardBlock(const std::string& text);

}  // namespace quira::platform
