#include "fit/line_width.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_documents.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"

namespace quira {
namespace {

// A face 100 high and 40 wide on average whose characters are as wide as a table says: capitals twice
// the average, 'i' and the blank half of it, every other character the average.
class TableMeasure final : public platform::TextMeasure {
 public:
  double Advance(const char* text, int length) override {
    double sum = 0;
    for (int i = 0; i < length; ++i) sum += WidthOf(text[i]);
    return sum;
  }
  static double WidthOf(char c) {
    if (c >= 'A' && c <= 'Z') return 80;
    if (c == 'i' || c == ' ') return 20;
    return 40;
  }
};

class TableFonts final : public platform::FontSystem {
 public:
  platform::TextMetrics MeasureOnDisplay(const platform::LogFont&) override { return {100, 80, 20, 40}; }
  std::unique_ptr<platform::TextMeasure> MeasureText(const platform::LogFont& font) override {
    measuredAt = font.lfHeight;
    return std::make_unique<TableMeasure>();
  }
  int measuredAt = 0;
};

std::shared_ptr<LineStore> DocumentOf(const std::vector<std::string>& lines) {
  std::int64_t size = 16;
  for (const std::string& line : lines) size += static_cast<std::int64_t>(line.size()) + 2;
  testing::ScriptedSource source(size, "93-05-17 14.02  /text/readme.txt", lines);
  testing::KeepLines filter;
  platform::StandardErrorPresenter presenter;
  return std::make_shared<LineStore>(source, filter, presenter);
}

struct WidthCase {
  const char* name;
  std::vector<std::string> lines;
  bool proportionalTabs;
  int expected;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintedLongestLineTest : public ::testing::TestWithParam<WidthCase> {
 protected:
  PrintedLongestLineTest() { platform_.fonts = &fonts_; }
  TableFonts fonts_;
  platform::Platform platform_;
};

TEST_P(PrintedLongestLineTest, IsTheWidestLineInAverageCharacters) {
  const WidthCase& c = GetParam();
  FontSpec body(platform_, platform::VARIABLE_PITCH | platform::FF_SWISS, "Arial");
  body.logFont.lfHeight = 42;  // a job's height left behind: the measure is at the cell of 100
  LayoutSettings settings;
  settings.proportionalTabs = c.proportionalTabs ? 1 : 0;
  settings.leadSpaces = 1;
  const std::shared_ptr<LineStore> document = DocumentOf(c.lines);
  EXPECT_EQ(PrintedLongestLine(*document, settings, body), c.expected);
  EXPECT_EQ(fonts_.measuredAt, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintedLongestLineTest,
    ::testing::Values(
        // Narrower than the average: as wide as its characters, which the worked layouts rest on.
        WidthCase{"NarrowTextIsItsCharacters", {"iii iii iii", "abc"}, false, 11},
        WidthCase{"AverageTextIsItsCharacters", {"abcdefgh", "ab"}, false, 8},
        // Five capitals print as wide as ten average characters, and beat a longer line of lower case.
        WidthCase{"CapitalsCountTwice", {"ABCDE", "abcdefgh"}, false, 10},
        // 80 + 40 is three average characters, not two.
        WidthCase{"RoundedUp", {"Ab", "i"}, false, 3}, WidthCase{"NoLinesIsNothing", {}, false, 0},
        // With proportional tabs "MMMMMMM" (560) pushes "MM" to a blank after it: 560 + 20 + 160 = 740.
        WidthCase{"PushedPiecesCount", {"MMMMMMM MM"}, true, 19},
        // Pieces on their stops: "ABC" starts at column 16 whatever the narrow letters ahead of it, and
        // ends at 640 + 240; without proportional tabs it follows the narrow letters and blanks.
        WidthCase{"PiecesOnTheirStops", {"ii      ii      ABC"}, true, 22},
        WidthCase{"WithoutProportionalTabsTheCharactersCount", {"ii      ii      ABC"}, false, 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintedLongestLine, WithoutAMeasureIsTheCharacterCount) {
  const platform::Platform platform;
  FontSpec body(platform, platform::VARIABLE_PITCH | platform::FF_SWISS, "Arial");
  body.width100 = 40;
  const std::shared_ptr<LineStore> document = DocumentOf({"ABCDEFGH", "\xC3\x84\xC3\x96\xC3\x9C"});
  EXPECT_EQ(PrintedLongestLine(*document, LayoutSettings{}, body), 8);
}

}  // namespace
}  // namespace quira
