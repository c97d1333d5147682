#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

// The candidates that --list shows, on the built-in PDF printer with Letter paper: 2400 x 3150 device
// units at 300 dpi, and Arial (Liberation Sans) measured 100 high and 40 wide: the reference layouts for
// text no wider than the average, and the layouts of text wider than it.
namespace quira {
namespace {

using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunOptions;
using testing::RunProgram;
using testing::SplitLines;
using testing::TempDir;

// Lines of letter: a 't' is narrower than the average of text, an 'a' a fifth wider.
std::string Lines(int count, int length, char letter = 't') {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(static_cast<std::size_t>(length), letter) + "\n";
  text.pop_back();  // no empty last line
  return text;
}

struct Listing {
  ProgramResult result;
  std::vector<std::string> verbose;  // the three lines ahead of the document's
  std::vector<std::string> panel;    // from the face names to the column header
  std::vector<std::string> rows;
};

Listing List(const TempDir& dir, const std::string& bytes, std::vector<std::string> options,
             const std::string& paper = "letter") {
  const std::string file = dir.Write("doc.txt", bytes);
  std::vector<std::string> args = {"--list", file, "--verbose", "--printer", "Test,PDF," + dir.path()};
  args.insert(args.end(), options.begin(), options.end());
  RunOptions run;
  run.env["PAPERSIZE"] = paper;
  Listing listing;
  listing.result = RunProgram(QuiraBinary(), args, run);
  const std::vector<std::string> out = SplitLines(listing.result.out);
  const auto header = std::find(out.begin(), out.end(), " pgs    pts    lpp     x%");
  if (out.size() < 7 || header == out.end()) return listing;
  listing.verbose.assign(out.begin(), out.begin() + 3);
  listing.panel.assign(out.begin() + 7, header + 1);
  listing.rows.assign(header + 1, out.end());
  return listing;
}

struct FitCase {
  const char* name;
  int lines;
  int longest;
  std::vector<std::string> options;
  std::vector<std::string> rows;
  char letter = 't';
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class ListRowsTest : public ::testing::TestWithParam<FitCase> {
 protected:
  TempDir dir;
};

TEST_P(ListRowsTest, AreTheCandidatesOfThePageAndTheMeasuredFont) {
  const FitCase& c = GetParam();
  const Listing listing = List(dir, Lines(c.lines, c.longest, c.letter), c.options);
  ASSERT_EQ(listing.result.exitStatus, 0) << listing.result.err;
  ASSERT_EQ(listing.verbose.size(), 3u) << listing.result.out;
  EXPECT_EQ(listing.verbose[1], "page: 2400 x 3150 at 300 dpi");
  EXPECT_EQ(listing.verbose[2], "body font: Arial height100 100 width100 40");
  EXPECT_EQ(listing.rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ListRowsTest,
    ::testing::Values(
        FitCase{"FourPagesOfEighty",
                250,
                80,
                {},
                {"    6   16.8     43     99", "    5   14.6     50     85", "    4   11.5     63     67  *",
                 "    3     8.6     84     49", "    2     5.7   125     32"}},
        FitCase{"TwentyFourPagesStepTwo",
                1000,
                80,
                {},
                {"  24   16.8     43     99", "  22   15.8     46     92", "  20   14.6     50     85",
                 "  18   12.9     56     74", "  16   11.5     63     67  *"}},
        FitCase{"TwoColumnsNoRowReachesTheMinimum",
                1000,
                80,
                {"--columns", "2"},
                {"    6     8.4     87     99  *", "    5     7.2   100     85", "    4     5.7   125     64",
                 "    3     4.3   167     49", "    2     2.8   250     28"}},
        FitCase{"OnePageIsOneCandidate", 30, 80, {}, {"    1   16.8     43     99  *"}},
        FitCase{"ThreeColumnsNoPadAndASmallerMinimum",
                600,
                60,
                {"--columns", "3", "--pad-chars", "0", "--min-points", "abc"},
                {"    2     7.2   101     94  *", "    1     3.6   200     47"}},
        // Seven columns are more than the dialog takes: six.
        FitCase{"SevenColumnsAreSix",
                600,
                60,
                {"--columns=7", "--pad-chars", "0", "--min-points", "6"},
                {"    1     3.6   203     94  *"}},
        // Letters a fifth wider than the average are fitted as the 99 average characters that they are as
        // wide as: the first row's characters are smaller, and its line fills 97 percent of the column.
        FitCase{"FourPagesOfEightyWideLetters",
                250,
                80,
                {},
                {"    5   13.2     55     97", "    4   11.5     63     84  *", "    3     8.6     84     62",
                 "    2     5.7   125     39", "    1     2.8   250     17"},
                'a'},
        FitCase{"TwoColumnsOfWideLetters",
                1000,
                80,
                {"--columns", "2"},
                {"    5     6.4   112     97  *", "    4     5.7   125     79", "    3     4.3   167     62",
                 "    2     2.8   250     35", "    1     1.4   500     17"},
                'a'}),
    [](const auto& info) { return info.param.name; });

TEST(ListPanel, ShowsTheFacesTheTabSizeAndTheHeaderAsThePanelDrawsThem) {
  TempDir dir;
  Listing listing = List(dir, Lines(10, 20), {});
  EXPECT_EQ(listing.panel,
            (std::vector<std::string>{"Times New Roman", "Arial", "8 Tab Size", " pgs    pts    lpp     x%"}));
  listing = List(dir, Lines(10, 20), {"--no-title", "--tab-size", "100"});
  EXPECT_EQ(listing.panel, (std::vector<std::string>{"Arial", "60 Tab Size", " pgs    pts    lpp     x%"}));
}

// Inputs that would divide by zero or wrap a 16-bit product: the program must run to its end, mark one
// row, and list only rows that print.
struct DegenerateCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> options;
  bool listEmpty;
  const char* paper = "letter";
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
  *os << c.name;
}

class DegenerateTest : public ::testing::TestWithParam<DegenerateCase> {
 protected:
  TempDir dir;
};

TEST_P(DegenerateTest, ListsOnlyRowsThatPrintAndMarksOneOrNone) {
  const DegenerateCase& c = GetParam();
  const Listing listing = List(dir, c.bytes, c.options, c.paper);
  ASSERT_EQ(listing.result.exitStatus, 0) << listing.result.err;
  ASSERT_FALSE(listing.verbose.empty()) << listing.result.out;
  EXPECT_EQ(listing.rows.empty(), c.listEmpty);
  int marked = 0;
  for (const std::string& row : listing.rows) {
    if (row.size() > 3 && row.compare(row.size() - 3, 3, "  *") == 0) ++marked;
    const int pages = std::stoi(row.substr(0, 5));
    EXPECT_GE(pages, 1) << row;
  }
  EXPECT_EQ(marked, c.listEmpty ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DegenerateTest,
    ::testing::Values(  // What follows the Ctrl-Z is no text, but gives the index room for every empty line.
        DegenerateCase{"EmptyLinesWithoutPadding",
                       std::string(100, '\n') + '\x1A' + std::string(400, '-'),
                       {"--pad-chars", "0"},
                       true},
        DegenerateCase{"ALineTooWideForSixColumns", Lines(50, 500), {"--columns", "6"}, true},
        DegenerateCase{"ARightMarginAsWideAsThePage", Lines(50, 40), {"--right-margin", "8"}, true},
        DegenerateCase{"AFiveCharacterLineWrapsNoProduct", Lines(10, 5), {}, false},
        DegenerateCase{"ATopMarginTallerThanThePage", Lines(400, 40), {"--top-margin", "8"}, true, "a7"},
        DegenerateCase{"ACellTallerThanTheTextArea", Lines(50, 3), {"--top-margin", "3"}, true, "a7"},
        DegenerateCase{"AnEmptyDocument", "", {}, true}),
    [](const auto& info) { return info.param.name; });

TEST(ListWithoutAPrinter, ComputesOnAPageOfNothingAndListsNoRow) {
  TempDir dir;
  const std::string file = dir.Write("doc.txt", Lines(20, 30));
  // A folder that does not exist: the printer cannot be reached, so its page stays 0 x 0.
  const ProgramResult result =
      RunProgram(QuiraBinary(), {"--list", file, "--verbose", "--printer", "Gone,PDF," + dir.PathOf("missing")});
  const std::vector<std::string> out = SplitLines(result.out);
  ASSERT_GE(out.size(), 2u) << result.err;
  EXPECT_EQ(out[1], "page: 0 x 0 at 300 dpi");
  EXPECT_EQ(out.back(), " pgs    pts    lpp     x%");
  EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace quira
