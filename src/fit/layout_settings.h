#pragma once

#include <cstdint>

namespace quira {

// The ten values that the user can change in the Layout dialog. Lengths are printer device units; they
// start from these defaults, which the settings kept from an earlier run (in inches and points) and the
// options then change.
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

  bool operator==(const LayoutSettings&) const = default;
};

}  // namespace quira
