#pragma once

#include <cstdint>

namespace quira {

// Turns each line as a source delivers it into the line that the store keeps.
class LineFilter {
 public:
  // Writes the expanded form of in (read up to its NUL) into out, a buffer of kLineBufferSize bytes,
  // terminated, and returns its length in bytes.
  virtual std::int16_t ExpandLine(char* out, const char* in, std::int16_t length) = 0;

 protected:
  ~LineFilter() = default;
};

// Both the reading and the expansion buffers hold this many bytes: a stored line has at most 511.
inline constexpr int kLineBufferSize = 512;

}  // namespace quira
