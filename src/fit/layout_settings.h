#pragma once

#include <cstdint>

namespace quira {

// The values that the user can change in the Layout dialog. Lengths are printer device units; they start
// from these defaults, which the settings kept from an earlier run (in inches and points) and the options
// then change. The last three change how the text flows onto pages; with wrapLines and lineNumbers off and a
// text without form feeds, the rows are those of the ten settings alone.
struct LayoutSettings {
  std::int16_t tabSize = 8;
  std::int16_t printTitle = 1;
  std::int16_t titleHeight = 60;
  std::int16_t proportionalTabs = 0;
  std::int16_t leadSpaces = 2;
  std::int16_t minCharHeight = 42;
  std::int16_t columns = 1;
  std::int16_t rightMargin = 100;
  std::int16_t topMargin = 100;
  std::int16_t padChars = 2;
  // Lines wider than the text's ordinary ones continue on the next row of their column, in place of
  // making every character smaller.
  std::int16_t wrapLines = 0;
  // A form feed ends the page: what follows it starts the next one.
  std::int16_t formFeeds = 1;
  // Each line of the document is printed after its number, in a gutter left of the text.
  std::int16_t lineNumbers = 0;

  bool operator==(const LayoutSettings&) const = default;
};

}  // namespace quira
