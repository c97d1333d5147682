#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "store/expand.h"
#include "store/line_source.h"

namespace quira::testing {

// Keeps every line as the source gives it, so that a store holds the source's own lines: a document's
// shape exactly as a test asks for it, or the reading rules' lines.
class KeepLines final : public LineExpander {
 public:
  Expansion ExpandLine(char* out, const char* in) const override {
    const std::size_t n = std::min(std::strlen(in), static_cast<std::size_t>(kLineBufferSize - 1));
    std::memcpy(out, in, n);
    out[n] = '\0';
    return {static_cast<std::int16_t>(n), n, 0};
  }
};

// The lines that source gives from where it stands, read as the store reads them, each of the length
// that ReadLine returned.
inline std::vector<std::string> LinesOf(LineSource& source) {
  std::vector<std::string> lines;
  char buf[kLineBufferSize];
  for (std::int16_t n = source.ReadLine(buf, sizeof buf); n >= 0; n = source.ReadLine(buf, sizeof buf)) {
    lines.emplace_back(buf, static_cast<std::size_t>(n));
  }
  return lines;
}

}  // namespace quira::testing
