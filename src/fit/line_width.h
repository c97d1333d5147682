#pragma once

#include <cstdint>

#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "store/line_store.h"

namespace quira {

// The width of document's widest line as body prints it, in average characters: for each line the larger
// of its character count and its advance at body's cell of 100 units divided by body's width100, rounded
// up; with proportional tabs the advance is where its last piece ends as the pieces are placed. Text no
// wider than the average is as wide as its characters. Without a font system that measures text, the
// character count alone.
std::uint16_t PrintedLongestLine(const LineStore& document, const LayoutSettings& settings, const FontSpec& body);

}  // namespace quira
