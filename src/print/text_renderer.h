#pragma once

#include <cstdint>

#include "store/line_filter.h"

namespace quira {

// Expands the lines of every load with the tab size in force, and puts the current document on pages.
class TextRenderer final : public LineFilter {
 public:
  std::int16_t ExpandLine(char* out, const char* in, std::int16_t length) override;
};

}  // namespace quira
