/*
 * Finds how wide a document's widest line prints, in average characters of the body font. The
 * result starts at the greatest character count and measured lines can only raise it, so that
 * count also serves when nothing can be measured.
 */
#include "fit/line_width.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/fonts.h"
#include "store/tab_pieces.h"

namespace quira {
namespace {

// A line exactly as wide as its characters at the average width must not come out a character wider for
// the last bit of a sum of advances.
constexpr double kRoundingSlack = 1e-6;

}  // namespace

std::uint16_t PrintedLongestLine(const LineStore& document, const LayoutSettings& settings, const FontSpec& body) {
  std::uint16_t longest = document.maxLength();
  platform::FontSystem* fonts = body.fonts();
  if (fonts == nullptr || body.width100 < 1) return longest;
  platform::LogFont font = body.logFont;
  // width100 was measured at height 100 and width 0; the advances need the same size, or dividing
  // them by it would not give characters.
  font.lfHeight = 100;
  font.lfWidth = 0;
  const std::unique_ptr<platform::TextMeasure> measure = fonts->MeasureText(font);
  if (measure == nullptr) return longest;
  const double average = body.width100;
  const double blank = measure->Advance(" ", 1);
  const auto ignorePlace = [](const TabPiece&, double x) { return x; };
  for (int i = 1; i <= document.LineCount(); ++i) {
    const char* line = document.Line(static_cast<std::uint16_t>(i));
    if (line == nullptr || line[0] == '\0') continue;
    const int length = static_cast<int>(std::strlen(line));
    const double advance =
        settings.proportionalTabs == 0
            ? measure->Advance(line, length)
            : PlaceTabPieces(
                  line, length, settings.tabSize, settings.leadSpaces, average, blank,
                  [&](int start, int end) { return measure->Advance(line + start, end - start); }, ignorePlace);
    // With an average of 50, an advance of 4010 gives 80.2 and counts as 81, while 4000.00001
    // stays at 80 thanks to the slack.
    const double cells = std::ceil(advance / average - kRoundingSlack);
    if (cells > longest) longest = cells >= UINT16_MAX ? std::uint16_t{UINT16_MAX} : static_cast<std::uint16_t>(cells);
  }
  return longest;
}

}  // namespace quira
