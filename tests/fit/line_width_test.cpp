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

using testing::DocumentOf;
using testing::TableFonts;

struct WidthCase {
  const char* name;
  std::vector<std::string> lines;
  bool proportionalTabs;
  int expected;
};

void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << c.name;
}

// Widths measured in a face whose characters are as wide as a table says.
class TableFontsTest : public ::testing::Test {
 protected:
  TableFontsTest() { platform_.fonts = &fonts_; }
  TableFonts fonts_;
  platform::Platform platform_;
};

class PrintedLongestLineTest : public TableFontsTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PrintedLongestLineTest, IsTheWidestLineInAverageCharacters) {
  const WidthCase& c = GetParam();
  FontSpec body(platform_, platform::FaceKind::Sans, "Arial");
  body.fontRequest.height = 42;  // a job's height left behind: the measure is at the cell of 100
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
  FontSpec body(platform, platform::FaceKind::Sans, "Arial");
  body.width100 = 40;
  const std::shared_ptr<LineStore> document = DocumentOf({"ABCDEFGH", "\xC3\x84\xC3\x96\xC3\x9C"});
  EXPECT_EQ(PrintedLongestLine(*document, LayoutSettings{}, body), 8);
}

struct GutterCase {
  const char* name;
  int lines;
  bool emptyLastLine;  // the empty line after a final line break, which has no number
  int cells;
};

void PrintTo(const GutterCase& c, std::ostream* os) {
  *os << c.name;
}

class LineNumberCellsTest : public TableFontsTest, public ::testing::WithParamInterface<GutterCase> {};

// Room for the largest number and a blank after it: digits as wide as the average character, the blank
// half of one, rounded up.
TEST_P(LineNumberCellsTest, HoldTheLargestNumberAndABlank) {
  const GutterCase& c = GetParam();
  FontSpec body(platform_, platform::FaceKind::Sans, "Arial");
  std::vector<std::string> lines(static_cast<std::size_t>(c.lines), "text");
  if (c.emptyLastLine) lines.emplace_back();
  const std::shared_ptr<LineStore> document = DocumentOf(lines);
  LayoutSettings settings;
  EXPECT_EQ(LineNumberCells(*document, settings, body), 0) << "lines not numbered";
  settings.lineNumbers = 1;
  EXPECT_EQ(LineNumberCells(*document, settings, body), c.cells);
  // Without a measure, a digit is a character and so is the blank.
  const platform::Platform unmeasured;
  const FontSpec counted(unmeasured, platform::FaceKind::Sans, "Arial");
  EXPECT_EQ(LineNumberCells(*document, settings, counted), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineNumberCellsTest,
                         ::testing::Values(GutterCase{"Nine", 9, false, 2}, GutterCase{"NinetyNine", 99, false, 3},
                                           GutterCase{"NinetyNineEndedByALineBreak", 99, true, 3},
                                           GutterCase{"AHundred", 100, false, 4},
                                           GutterCase{"TheMostADocumentHolds", 16382, false, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quira
