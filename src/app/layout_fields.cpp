#include "app/layout_fields.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "fit/page_metrics.h"
#include "platform/blanks.h"

namespace quira {
namespace {

// What the dialog's edit fields hand over of a real entry.
constexpr std::size_t kRealFieldChars = 19;
constexpr unsigned kMaxFieldNumber = 65535;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The length of the longest decimal number at the start of text: a sign, digits with a point among or
// after them, an exponent when digits follow its 'e'. 0 when no digit comes before the exponent.
std::size_t NumberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && IsSign(text[i])) ++i;
  const std::size_t wholeStart = i;
  i = SkipDigits(text, i);
  std::size_t digits = i - wholeStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    i = SkipDigits(text, i);
    digits += i - fractionStart;
  }
  if (digits == 0) return 0;
  if (i == text.size() || (text[i] != 'e' && text[i] != 'E')) return i;
  std::size_t j = i + 1;
  if (j < text.size() && IsSign(text[j])) ++j;
  const std::size_t exponentEnd = SkipDigits(text, j);
  return exponentEnd > j ? exponentEnd : i;
}

// number is a whole decimal number as NumberLength found it. from_chars is used rather than strtod,
// which reads the point of the user's locale and would stop at the '.' of "1.5" in many of them.
double ParseNumber(std::string_view number) {
  const bool negative = number.front() == '-';
  if (IsSign(number.front())) number.remove_prefix(1);
  double value = 0;
  const std::from_chars_result result =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Nineteen characters leave too few digits for anything but the exponent to take a value out of range.
    const bool tiny = number.find("e-") != std::string_view::npos || number.find("E-") != std::string_view::npos;
    value = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

std::optional<unsigned> ReadUnsigned(std::string_view text) {
  text = platform::Trim(text, platform::kWhiteSpace);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > kMaxFieldNumber) return std::nullopt;
  }
  return value;
}

// to_chars breaks an exact tie toward the even digit, where the program rounds halves up. Only an odd
// number of sixteenths lies exactly halfway between two thousandths; the next double above it is past
// the tie and rounds up.
double HalfUp(double magnitude) {
  const double sixteenths = magnitude * 16;
  const bool tie = sixteenths == std::floor(sixteenths) && std::fmod(sixteenths, 2.0) == 1.0;
  return tie ? std::nextafter(magnitude, HUGE_VAL) : magnitude;
}

}  // namespace

double ReadRealText(std::string_view text, int minimum, int maximum) {
  text = text.substr(0, kRealFieldChars);
  if (text.empty()) return minimum;
  text = platform::TrimStart(text, platform::kWhiteSpace);
  const std::size_t length = NumberLength(text);
  const double value = length == 0 ? 0.0 : ParseNumber(text.substr(0, length));
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

std::int16_t ReadIntText(std::string_view text, int minimum, int maximum) {
  const std::optional<unsigned> number = ReadUnsigned(text);
  if (!number) return ClampToInt16(minimum);
  const long value = static_cast<long>(*number);
  if (value < minimum) return ClampToInt16(minimum);
  if (value > maximum) return ClampToInt16(maximum);
  return ClampToInt16(value);
}

std::string ShowRealText(double value) {
  // Without a resolution a length converts to no number at all; it shows as nothing measured.
  if (!std::isfinite(value)) return "0.000";
  // Fixed notation with three decimals, correctly rounded and free of the locale's decimal point; the
  // integer part up to the largest double fits.
  char text[400];
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, HalfUp(std::fabs(value)), std::chars_format::fixed, 3);
  std::string_view shown(text, static_cast<std::size_t>(result.ptr - text));
  if (shown == "0.000") return "0.000";
  // The digits start with the first non-zero one, so a value below 1 starts with its point.
  while (shown.front() == '0') shown.remove_prefix(1);
  return std::string(shown);
}

}  // namespace quira
