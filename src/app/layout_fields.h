#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Layout dialog's fields as text: how a length is shown, and how an entry is read back. User entries
// are never refused; what cannot be read becomes the field's minimum, and everything is clamped.
namespace quira {

// A real number read from the start of text (at most its first 19 characters): leading blanks are
// skipped and the longest decimal number there is taken, 0 when there is none. Empty text gives minimum;
// the value is forced into minimum to maximum.
double ReadRealText(std::string_view text, int minimum, int maximum);

// An unsigned whole number of at most 65535 in text, blanks around it allowed, forced into minimum to
// maximum. Empty text and anything that is no such number give minimum.
std::int16_t ReadIntText(std::string_view text, int minimum, int maximum);

// value's magnitude rounded to three decimals, without a zero ahead of the point: ".333", "12.000",
// and "0.000" for zero.
std::string ShowRealText(double value);

}  // namespace quira
