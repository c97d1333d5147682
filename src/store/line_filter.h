#pragma once

#include <cstdint>

#include "store/expand.h"

namespace quira {

// Turns each line as a source delivers it into the line that the store keeps, and puts stored lines on
// paper.
class LineFilter {
 public:
  // Writes the expanded form of in (read up to its NUL) into out, a buffer of kLineBufferSize bytes,
  // terminated, as much of it as out can hold: the expansion says how much of in that took.
  virtual Expansion ExpandLine(char* out, const char* in) = 0;
  // Draws length bytes of one stored line, which need not be followed by a NUL, at the origin of the
  // surface that the running print job draws on.
  virtual void DrawLine(const char* text, std::int16_t length) = 0;

 protected:
  ~LineFilter() = default;
};

// Both the reading and the expansion buffers hold this many bytes: a stored line has at most 511.
inline constexpr int kLineBufferSize = 512;

}  // namespace quira
