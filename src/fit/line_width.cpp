#include "fit/line_width.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "fit/tab_pieces.h"
#include "platform/text_encoding.h"

namespace quira {
namespace {

// A line exactly as wide as its characters at the average width must not come out a character wider for
// the last bit of a sum of advances.
constexpr double kRoundingSlack = 1e-6;

}  // namespace

PrintedWidth::PrintedWidth(const LayoutSettings& settings, const FontSpec& body)
    : tabSize_(settings.tabSize), leadSpaces_(settings.leadSpaces), proportionalTabs_(settings.proportionalTabs != 0) {
  platform::FontSystem* fonts = body.fonts();
  if (fonts == nullptr || body.width100 < 1) return;
  platform::FontRequest font = body.fontRequest;
  font.height = 100;
  font.width = 0;
  measure_ = fonts->MeasureText(font);
  if (measure_ == nullptr) return;
  average_ = body.width100;
  blank_ = measure_->Advance(" ", 1);
}

double PrintedWidth::Exact(const char* text, int length) {
  if (length <= 0) return 0;
  if (measure_ == nullptr) {
    return static_cast<double>(platform::CountColumns(text, static_cast<std::size_t>(length)));
  }
  const auto ignorePlace = [](const TabPiece&, double x) { return x; };
  const double advance =
      !proportionalTabs_
          ? measure_->Advance(text, length)
          : PlaceTabPieces(
                text, length, tabSize_, leadSpaces_, average_, blank_,
                [&](int start, int end) { return measure_->Advance(text + start, end - start); }, ignorePlace);
  return advance / average_;
}

std::uint16_t PrintedWidth::MeasuredCells(const char* text, int length) {
  if (measure_ == nullptr || length <= 0) return 0;
  const double cells = std::ceil(Exact(text, length) - kRoundingSlack);
  return cells >= UINT16_MAX ? std::uint16_t{UINT16_MAX} : static_cast<std::uint16_t>(std::max(cells, 0.0));
}

std::uint16_t PrintedWidth::Cells(const char* text, int length) {
  const std::size_t characters = platform::CountColumns(text, static_cast<std::size_t>(std::max(length, 0)));
  return std::max(MeasuredCells(text, length),
                  static_cast<std::uint16_t>(std::min<std::size_t>(characters, UINT16_MAX)));
}

std::uint16_t PrintedLongestLine(const LineStore& document, const LayoutSettings& settings, const FontSpec& body) {
  // The store knows its longest count of characters; only the measured widths are left to find.
  std::uint16_t longest = document.maxLength();
  PrintedWidth width(settings, body);
  if (!width.measures()) return longest;
  for (int i = 1; i <= document.LineCount(); ++i) {
    const char* line = document.Line(static_cast<std::uint16_t>(i));
    if (line == nullptr || line[0] == '\0') continue;
    longest = std::max(longest, width.MeasuredCells(line, static_cast<int>(std::strlen(line))));
  }
  return longest;
}

int LineNumberCells(const LineStore& document, const LayoutSettings& settings, const FontSpec& body) {
  if (settings.lineNumbers == 0) return 0;
  const int digits = static_cast<int>(std::to_string(std::max(document.NumberedLineCount(), 1)).size());
  // Digits are drawn whole, without tabs: measured as the plain text they are.
  LayoutSettings plain = settings;
  plain.proportionalTabs = 0;
  PrintedWidth width(plain, body);
  double widest = 1;
  for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, width.Exact(&digit, 1));
  return static_cast<int>(std::ceil(digits * widest + width.Exact(" ", 1) - kRoundingSlack));
}

}  // namespace quira
