#pragma once

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace quira::platform {

// The blanks around the names and values of a profile's lines: the blank, the tab and the two line ends.
inline constexpr std::string_view kLineBlanks = " \t\r\n";
// White space as the C library's number reading skips it: the line blanks, the vertical tab and the form
// feed.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

inline bool IsBlank(char c, std::string_view blanks) {
  return blanks.find(c) != std::string_view::npos;
}

// text without the blanks that lead or follow it.
inline std::string_view Trim(std::string_view text, std::string_view blanks) {
  const std::size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

// text without the blanks that lead it.
inline std::string_view TrimStart(std::string_view text, std::string_view blanks) {
  return text.substr(std::min(text.size(), text.find_first_not_of(blanks)));
}

// text read whole as a decimal int, a minus sign allowed before it; none for anything else, blanks
// included, and for a number that no int holds.
inline std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace quira::platform
