#pragma once

#include <cstddef>
#include <cstdint>

namespace quira {

// What one expansion made of a line, and how much of the line it took.
struct Expansion {
  // The bytes written out, trailing blanks removed.
  std::int16_t length = 0;
  // The bytes of the line that out holds the expansion of: all of them, unless the expansion filled out
  // first, and the rest of the line is then expanded on its own.
  std::size_t consumed = 0;
  // The blanks that ended the expansion and were removed (those of a tab that out had no room for too).
  std::int16_t trimmedBlanks = 0;
};

// Both the reading and the expansion buffers hold this many bytes: a stored line has at most 511.
inline constexpr int kLineBufferSize = 512;

// Expands every tab of in (read up to its NUL) to blanks up to the next multiple of tabSize columns,
// removes trailing blanks, and writes the result, terminated, into out (kLineBufferSize bytes). A result
// longer than out can hold ends after its last whole character that fits, and consumed says where the
// rest of in begins.
Expansion ExpandLineTabs(char* out, const char* in, int tabSize);

// The length of ExpandLineTabs's result: for the callers that take the one piece that fits.
std::int16_t ExpandTabs(char* out, const char* in, int tabSize);

// Turns each line as a source delivers it into the line that the store keeps.
class LineExpander {
 public:
  // Writes the expanded form of in (read up to its NUL) into out, a buffer of kLineBufferSize bytes,
  // terminated, as much of it as out can hold: the expansion says how much of in that took.
  virtual Expansion ExpandLine(char* out, const char* in) const = 0;

 protected:
  ~LineExpander() = default;
};

// The expansion of every document loaded: its tabs to blanks, tabSize columns apart (ExpandLineTabs).
class TabExpander final : public LineExpander {
 public:
  explicit TabExpander(int tabSize) : tabSize_(tabSize) {}

  Expansion ExpandLine(char* out, const char* in) const override { return ExpandLineTabs(out, in, tabSize_); }

 private:
  int tabSize_;
};

}  // namespace quira
