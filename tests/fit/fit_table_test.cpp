#include "fit/fit_table.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_documents.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/page_surface.h"
#include "store/document.h"

namespace quira {
namespace {

using testing::kHeight100;
using testing::kWidth100;
using testing::MakeDocument;
using testing::Rows;

PageMetrics Printer(std::int16_t horzRes = 2400, std::int16_t vertRes = 3150) {
  PageMetrics metrics;
  metrics.horzRes = horzRes;
  metrics.vertRes = vertRes;
  metrics.logPixelsX = 300;
  return metrics;
}

class FitFixture {
 protected:
  FitFixture() : font(platform_, platform::FaceKind::Sans, "Arial") {
    font.height100 = kHeight100;
    font.width100 = kWidth100;
  }

  // Hands the status back instead of asserting it, since some tests expect a table without
  // candidates and look only at the rows. The document stays in a member, so it outlives the call
  // that gets its raw pointer.
  std::int16_t Compute(int lines, int longest) {
    document = MakeDocument(lines, longest);
    return ComputeFitTable(table, metrics, settings, font, document.get());
  }

  Rows TableRows() const { return testing::RowsOf(table); }

  FitTable table;
  PageMetrics metrics = Printer();
  LayoutSettings settings;
  // Ahead of the font, which it measures (with no fonts: the test sets the measures).
  const platform::Platform platform_;
  FontSpec font;
  std::shared_ptr<LineStore> document;
};

using testing::ExampleCase;
using testing::kReferenceExamples;

class ReferenceLayoutTest : public FitFixture, public ::testing::TestWithParam<ExampleCase> {};

// Lines250 by hand: 80 characters and 2 of padding in 2300 units give a width of 28, a height of
// 28 × 100 / 40 = 70, 3050 / 70 = 43 lines and so 6 pages. Row 1 goes the other way: 5 pages need
// 50 lines, which allow a height of 3050 / 50 = 61 and a width of 24.
TEST_P(ReferenceLayoutTest, ComesOutToTheDigit) {
  const ExampleCase& c = GetParam();
  settings.columns = c.columns;
  ASSERT_EQ(Compute(c.lines, 80), 0);
  EXPECT_EQ(TableRows(), c.rows);
  EXPECT_EQ(table.selected, c.selected);
}

TEST_P(ReferenceLayoutTest, WritesTheDocumentPartOfTheMetrics) {
  const ExampleCase& c = GetParam();
  settings.columns = c.columns;
  Compute(c.lines, 80);
  EXPECT_EQ(metrics.lineCount, c.lines);
  EXPECT_EQ(metrics.maxLineLength, 80);
  EXPECT_EQ(metrics.cellsPerLine, 82);
  // The right margin comes off once, before the page is divided: two columns get 1150 units each.
  EXPECT_EQ(metrics.columnWidth, 2300 / c.columns);
  EXPECT_EQ(metrics.usableHeight, 3050);
}

INSTANTIATE_TEST_SUITE_P(Documents, ReferenceLayoutTest, ::testing::ValuesIn(kReferenceExamples),
                         [](const ::testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name);
                         });

class FitTableTest : public FitFixture, public ::testing::Test {};

TEST_F(FitTableTest, RowsWithoutPagesKeepWhatTheyHeld) {
  const FitRow stale{1, 2, 3, 4, 5};
  for (FitRow& row : table.rows) row = stale;
  Compute(30, 80);
  EXPECT_EQ(table.rows[0], (FitRow{28, 70, 43, 43, 1}));
  // Row 0 has one page and the step is 1, so row i is aimed at 1 - i pages. That count is written
  // even when it is not positive, while the other four fields keep their stale values.
  for (int i = 1; i < kFitRows; ++i) {
    EXPECT_EQ(table.rows[i], (FitRow{1, 2, 3, 4, static_cast<std::int16_t>(1 - i)})) << "row " << i;
  }
}

TEST_F(FitTableTest, AnEmptyDocumentHasNoCandidateAndSelectsRowZero) {
  // A selection left from before shows that the computation really resets it.
  table.selected = 3;
  ASSERT_EQ(Compute(0, 0), 0);
  // The two pad characters alone fill the column: 1150 wide, one line of 2875 a column.
  EXPECT_EQ(table.rows[0], (FitRow{1150, 2875, 1, 1, 0}));
  for (int i = 1; i < kFitRows; ++i) EXPECT_EQ(table.rows[i].pages, -i) << "row " << i;
  EXPECT_EQ(table.selected, 0);
}

TEST_F(FitTableTest, NoDocumentChangesNothing) {
  table.rows[2] = {1, 2, 3, 4, 5};
  table.selected = 2;
  metrics.columnWidth = 77;
  // The missing document is reported as 8 before the table or the metrics are touched, so a caller
  // keeps its previous layout.
  EXPECT_EQ(ComputeFitTable(table, metrics, settings, font, nullptr), 8);
  EXPECT_EQ(table.rows[2], (FitRow{1, 2, 3, 4, 5}));
  EXPECT_EQ(table.selected, 2);
  EXPECT_EQ(metrics.columnWidth, 77);
}

TEST_F(FitTableTest, LaterRowsShareAPageBetweenColumnsRoundingUp) {
  settings.columns = 2;
  Compute(750, 80);
  // Row 3 must put 750 lines on 2 pages: 375 a page, 187.5 a column.
  EXPECT_EQ(table.rows[3].pages, 2);
  // The page keeps the 375 lines it was aimed at, although two columns of 188 could hold 376. In
  // row 0 the page is the whole product of columns and lines.
  EXPECT_EQ(table.rows[3].linesPerPage, 375);
  EXPECT_EQ(table.rows[3].linesPerColumn, 188);
  EXPECT_EQ(table.rows[0].linesPerPage, 2 * table.rows[0].linesPerColumn);
}

// The step between candidates grows by one with every 13 pages of row 0 (43 lines a page here).
struct StepCase {
  int lines;
  std::array<std::int16_t, kFitRows> pages;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.lines << " lines";
}

class StepTest : public FitFixture, public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, CandidatesStepDownByRowZerosPagesOverThirteenPlusOne) {
  const StepCase& c = GetParam();
  Compute(c.lines, 80);
  for (int i = 0; i < kFitRows; ++i) EXPECT_EQ(table.rows[i].pages, c.pages[i]) << "row " << i;
}

// 516 lines fill exactly 12 pages of 43, and 12 / 13 + 1 is a step of 1. One line more makes 13
// pages and a step of 2. In the same way 1075 lines give 25 pages and a step of 2, and 1076 give
// 26 and a step of 3. The last case shows the counts running on through zero.
INSTANTIATE_TEST_SUITE_P(PageCounts, StepTest,
                         ::testing::Values(StepCase{516, {12, 11, 10, 9, 8}}, StepCase{517, {13, 11, 9, 7, 5}},
                                           StepCase{1075, {25, 23, 21, 19, 17}}, StepCase{1076, {26, 23, 20, 17, 14}},
                                           StepCase{86, {2, 1, 0, -1, -2}}));

// The default is the candidate with the fewest pages whose cells reach minCharHeight; the rows of the
// first example have heights 70, 61, 48, 36 and 24.
struct MinimumCase {
  std::int16_t minCharHeight;
  std::int16_t selected;
};

void PrintTo(const MinimumCase& c, std::ostream* os) {
  *os << "minimum " << c.minCharHeight;
}

class DefaultRowTest : public FitFixture, public ::testing::TestWithParam<MinimumCase> {};

TEST_P(DefaultRowTest, TakesTheFewestPagesThatStillReachTheMinimum) {
  settings.minCharHeight = GetParam().minCharHeight;
  Compute(250, 80);
  EXPECT_EQ(table.selected, GetParam().selected);
  // The minimum affects only the choice of row, not the rows themselves.
  EXPECT_EQ(table.rows[2], (FitRow{19, 48, 63, 63, 4}));
}

// The limit is inclusive: 24 still takes row 4, and 25 moves on to row 3. When no row reaches the
// minimum, as with 71 and 400, row 0 with the tallest cells is taken.
INSTANTIATE_TEST_SUITE_P(Minimums, DefaultRowTest,
                         ::testing::Values(MinimumCase{0, 4}, MinimumCase{24, 4}, MinimumCase{25, 3},
                                           MinimumCase{36, 3}, MinimumCase{42, 2}, MinimumCase{48, 2},
                                           MinimumCase{49, 1}, MinimumCase{61, 1}, MinimumCase{62, 0},
                                           MinimumCase{70, 0}, MinimumCase{71, 0}, MinimumCase{400, 0}));

TEST_F(FitTableTest, RowZerosCellComesFromTheWholeProductWhereSixteenBitsWouldWrap) {
  // 5 characters and 2 pad characters in 2300 units: 328 wide, and 328 × 100 passes 32767.
  Compute(30, 5);
  EXPECT_EQ(table.rows[0], (FitRow{328, 820, 3, 3, 10}));
  // 9 pages need 4 lines each, so the height is 3050 / 4 = 762 and the width 762 × 40 / 100 = 304,
  // both cut to whole units.
  EXPECT_EQ(table.rows[1], (FitRow{304, 762, 4, 4, 9}));
}

TEST_F(FitTableTest, LaterRowsCellsComeFromTheWholeProductWhereSixteenBitsWouldWrap) {
  // 5 cells in 2300 units: row 0 is 460 × 1150, two lines a column; row 1's 1016 × 40 passes 32767.
  Compute(6, 3);
  EXPECT_EQ(table.rows[0], (FitRow{460, 1150, 2, 2, 3}));
  EXPECT_EQ(table.rows[1], (FitRow{406, 1016, 3, 3, 2}));
  EXPECT_EQ(table.rows[2], (FitRow{203, 508, 6, 6, 1}));
  // Rows 3 and 4 are aimed at 0 and -1 pages, so row 2 is the last candidate, and its height of
  // 508 is ample.
  EXPECT_EQ(table.selected, 2);
}

// Inputs that would divide by zero or wrap in plain 16-bit arithmetic.
struct DegenerateCase {
  const char* name;
  int lines = 250;
  int longest = 80;
  std::int16_t horzRes = 2400;
  std::int16_t vertRes = 3150;
  std::int16_t columns = 1;
  std::int16_t rightMargin = 100;
  std::int16_t topMargin = 100;
  std::int16_t padChars = 2;
  std::int16_t height100 = kHeight100;
  std::int16_t width100 = kWidth100;
  // The length of the run of usable rows expected from row 0. A case that leaves it out expects no
  // candidate at all. The cases use designated initializers, which must follow the order of these
  // members.
  int candidates = 0;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) {
  *os << c.name;
}

class DegenerateInputTest : public FitFixture, public ::testing::TestWithParam<DegenerateCase> {
 protected:
  void SetUp() override {
    const DegenerateCase& c = GetParam();
    metrics = Printer(c.horzRes, c.vertRes);
    settings.columns = c.columns;
    settings.rightMargin = c.rightMargin;
    settings.topMargin = c.topMargin;
    settings.padChars = c.padChars;
    font.height100 = c.height100;
    font.width100 = c.width100;
    // What an earlier document left behind must not turn into a candidate.
    for (FitRow& row : table.rows) row = {28, 70, 43, 43, 6};
    // A fatal failure here keeps the test body from running. Even inputs that allow no layout must
    // return 0: they are reported through page counts, not through the status.
    ASSERT_EQ(Compute(c.lines, c.longest), 0);
  }
};

TEST_P(DegenerateInputTest, SelectsOneOfTheFiveRows) {
  EXPECT_GE(table.selected, 0);
  EXPECT_LT(table.selected, kFitRows);
}

// Callers may stop at the first row without pages, so a usable row must not follow an unusable
// one.
TEST_P(DegenerateInputTest, OffersOnlyAnUnbrokenRunOfRowsWithPagesFromRowZero) {
  int run = 0;
  while (run < kFitRows && table.rows[run].pages > 0) ++run;
  EXPECT_EQ(run, GetParam().candidates);
  for (int i = run; i < kFitRows; ++i) EXPECT_LE(table.rows[i].pages, 0) << "row " << i;
}

// For rows that are offered, the cell has to fit the page: no taller than the usable height, and
// narrow enough that a full line with its padding stays within the column.
TEST_P(DegenerateInputTest, EveryCandidateHasARealCellAndLinesInAColumn) {
  for (const FitRow& row : table.rows) {
    if (row.pages <= 0) continue;
    EXPECT_GE(row.charWidth, 1);
    EXPECT_GE(row.charHeight, 1);
    EXPECT_GE(row.linesPerColumn, 1);
    EXPECT_GE(row.linesPerPage, row.linesPerColumn);
    EXPECT_LE(row.charHeight, metrics.usableHeight);
    EXPECT_LE(static_cast<int>(row.charWidth) * metrics.cellsPerLine, metrics.columnWidth);
  }
}

// Each case spoils one step of the calculation. 402 cells in a column of 383 units leave a width
// of 0; a single cell 2300 wide would be 5750 high on 3050 usable units; a padding of -5 turns 3
// characters into -2 cells.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DegenerateInputTest,
    ::testing::Values(
        DegenerateCase{.name = "EmptyLinesWithoutPadding", .longest = 0, .padChars = 0},
        DegenerateCase{.name = "NoLines", .lines = 0, .longest = 0},
        DegenerateCase{.name = "LineTooWideForSixColumns", .longest = 400, .columns = 6},
        DegenerateCase{.name = "RightMarginAsWideAsThePage", .rightMargin = 2400},
        DegenerateCase{.name = "RightMarginWiderThanThePage", .rightMargin = 3000},
        DegenerateCase{.name = "NoPrinterMetrics", .horzRes = 0, .vertRes = 0},
        DegenerateCase{
            .name = "NoPrinterMetricsNoMargins", .horzRes = 0, .vertRes = 0, .rightMargin = 0, .topMargin = 0},
        DegenerateCase{.name = "TopMarginAsTallAsThePage", .topMargin = 3150},
        DegenerateCase{.name = "TopMarginTallerThanThePage", .topMargin = 4000},
        DegenerateCase{.name = "CellTallerThanTheUsableHeight", .longest = 1, .padChars = 0},
        DegenerateCase{.name = "FontOfNoHeight", .height100 = 0},
        DegenerateCase{.name = "FontOfNoWidth", .width100 = 0},
        DegenerateCase{.name = "FontNeverMeasured", .height100 = 0, .width100 = 0},
        DegenerateCase{.name = "NoColumns", .columns = 0}, DegenerateCase{.name = "NegativeColumns", .columns = -3},
        DegenerateCase{.name = "PaddingTakingAwayTheLine", .longest = 3, .padChars = -5},
        DegenerateCase{.name = "WideCellsInRowZero", .lines = 30, .longest = 5, .candidates = 5},
        DegenerateCase{.name = "WideCellsInLaterRows", .lines = 6, .longest = 3, .candidates = 3},
        // Row 0's cells are one unit high; row 1 would need 11 lines in 10 units.
        DegenerateCase{.name = "LaterRowWithNoRoomForALine",
                       .lines = 21,
                       .longest = 511,
                       .topMargin = 3140,
                       .width100 = 400,
                       .candidates = 1},
        // Row 4 would be 2 units high and 0.8 wide.
        DegenerateCase{.name = "LaterRowOfNoWidth", .lines = 5, .longest = 511, .topMargin = 3140, .candidates = 4},
        // 32767 lines of one unit in each of six columns pass 16 bits.
        DegenerateCase{.name = "PageCapacityPastSixteenBits",
                       .longest = 93,
                       .vertRes = 32767,
                       .columns = 6,
                       .topMargin = 0,
                       .width100 = 400,
                       .candidates = 1}),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) { return std::string(info.param.name); });

// Six columns of 32767 lines would make 196602 lines a page, which is held at 32767. The 250 lines
// then take one page.
TEST_F(FitTableTest, APageCapacityPastSixteenBitsIsKeptAtItsLargest) {
  metrics = Printer(2400, 32767);
  settings.columns = 6;
  settings.topMargin = 0;
  font.width100 = 400;
  Compute(250, 93);
  EXPECT_EQ(table.rows[0], (FitRow{4, 1, 32767, 32767, 1}));
}

TEST_F(FitTableTest, ALaterRowThatCannotBeFittedEndsTheCandidates) {
  // Leaves 10 usable units. 513 cells in 2300 units are 4 wide and, with this font, 1 high, so row
  // 0 holds 10 lines and needs 3 pages for 21.
  settings.topMargin = 3140;
  font.width100 = 400;
  Compute(21, 511);
  EXPECT_EQ(table.rows[0], (FitRow{4, 1, 10, 10, 3}));
  // Rows 1 and 2 would have 2 pages and 1: 11 and 21 lines in 10 units.
  EXPECT_EQ(table.rows[1].pages, 0);
  EXPECT_EQ(table.rows[2].pages, 0);
}

TEST_F(FitTableTest, NoColumnsLeaveNoColumnWidth) {
  // The width must come out as 0 without a division by the column count, and row 0 then has no
  // pages.
  settings.columns = 0;
  Compute(250, 80);
  EXPECT_EQ(metrics.columnWidth, 0);
  EXPECT_EQ(table.rows[0].pages, 0);
}

struct SelectCase {
  std::int16_t index;
  std::int16_t selected;
};

void PrintTo(const SelectCase& c, std::ostream* os) {
  *os << "index " << c.index;
}

class SelectFitRowTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectFitRowTest, TakesOnlyATableIndex) {
  FitTable table;
  table.selected = 2;
  SelectFitRow(table, GetParam().index);
  EXPECT_EQ(table.selected, GetParam().selected);
}

// Both ends of the table and the values just outside them are tried, along with the 16-bit
// extremes. A rejected index leaves the earlier selection of 2 in place.
INSTANTIATE_TEST_SUITE_P(Indexes, SelectFitRowTest,
                         ::testing::Values(SelectCase{0, 0}, SelectCase{4, 4}, SelectCase{1, 1}, SelectCase{-1, 2},
                                           SelectCase{5, 2}, SelectCase{32767, 2}, SelectCase{-32768, 2}));

// A new table selects no row, so callers have to expect a null pointer. Afterwards the pointer
// leads into the table itself, not to a copy, and is good only as long as the table is.
TEST(SelectedRowTest, IsNoneUntilTheFirstComputation) {
  FitTable table;
  EXPECT_EQ(table.selectedRow(), nullptr);
  SelectFitRow(table, 3);
  EXPECT_EQ(table.selectedRow(), &table.rows[3]);
}

class PrintedPagesTest : public FitFixture, public ::testing::Test {};

// A row aimed at p pages holds ceil(lines / p) lines a page, rounded up to whole columns, which can bring
// the text onto fewer pages: 1500 lines in two columns aimed at 53 pages take 29 a page, 15 a column, and
// so 30 a page, on 50 pages. The aimed counts still step the rows and pick the default.
TEST_F(PrintedPagesTest, AreThePagesThatEachRowPrints) {
  settings.columns = 2;
  Compute(1500, 10);
  const std::int16_t aimed[] = {63, 58, 53, 48, 43};
  const std::int16_t printed[] = {63, 58, 50, 47, 42};
  for (int i = 0; i < kFitRows; ++i) {
    EXPECT_EQ(table.rows[i].pages, aimed[i]) << "row " << i;
    EXPECT_EQ(table.printedPages[i], printed[i]) << "row " << i;
  }
  // Row 4 is picked although it prints 42 pages where it was aimed at 43, because the printed
  // counts play no part in the choice.
  EXPECT_EQ(table.selected, 4);
}

TEST_F(PrintedPagesTest, AreNoneForARowThatIsNoCandidate) {
  Compute(30, 80);
  EXPECT_EQ(table.printedPages[0], 1);
  // These rows are aimed at 0 to -3 pages, but the printed count is a plain 0 for each of them.
  for (int i = 1; i < kFitRows; ++i) EXPECT_EQ(table.printedPages[i], 0) << "row " << i;
  // A row of zeros holds no lines, so the count must be 0 without dividing by them.
  EXPECT_EQ(PagesPrinted(FitRow{}, 30, 1), 0);
}

// Rows that form feeds break onto pages: sections of the counts given, one after another.
class SectionRows final : public RowPaging {
 public:
  explicit SectionRows(std::vector<int> sections) : sections_(std::move(sections)) {}
  int rowCount() const override {
    int rows = 0;
    for (const int section : sections_) rows += section;
    return rows;
  }
  int Pages(int perPage) const override {
    if (perPage < 1) return 0;
    int pages = 0;
    for (const int section : sections_) pages += (section + perPage - 1) / perPage;
    return pages;
  }
  bool breaksPages() const override { return sections_.size() > 1; }

 private:
  std::vector<int> sections_;
};

// The first reference example's 250 lines with a form feed after the hundredth. Row 0 is the one of the
// longest line, on 3 + 4 pages. The row aimed at 6 pages needs 50 lines a column, as no fewer put the two
// sections on 6 pages (49 need 3 + 4), and prints 5; the next aims a step below those 5, at 4, and so on,
// each with the fewest lines a column that put the sections on its pages.
TEST_F(FitTableTest, RowsAimedAtFewerPagesTakeTheLinesThatTheFormFeedsPagesNeed) {
  const SectionRows rows({100, 150});
  document = MakeDocument(250, 80);
  ComputeFitTable(table, metrics, settings, font, document.get(), rows, 80);
  EXPECT_EQ(TableRows(), (Rows{{{28, 70, 43, 43, 7},
                                {24, 61, 50, 50, 6},
                                {16, 40, 75, 75, 4},
                                {12, 30, 100, 100, 3},
                                {8, 20, 150, 150, 2}}}));
  const std::int16_t printed[] = {7, 5, 4, 3, 2};
  for (int i = 0; i < kFitRows; ++i) EXPECT_EQ(table.printedPages[i], printed[i]) << "row " << i;
  EXPECT_EQ(table.selected, 1);
  EXPECT_EQ(metrics.lineCount, 250);
  // Aimed at fewer pages than the sections: 100 + 150 lines a column would need characters less than a dot.
  EXPECT_EQ(RowForPages(table, metrics, settings, font, rows, 1), std::nullopt);
  ASSERT_NE(RowForPages(table, metrics, settings, font, rows, 2), std::nullopt);
  EXPECT_EQ(RowForPages(table, metrics, settings, font, rows, 2)->linesPerColumn, 150);
}

// The widest line that still gives row 0 characters of the minimum height: 2300 units of column at 17
// units a character (the narrowest whose height, 17 × 100 / 40, reaches 42) hold 135 cells, 2 of them pad.
TEST_F(FitTableTest, TheReadableWidthIsTheWidestLineOfRowZeroAtTheMinimumHeight) {
  EXPECT_EQ(ReadableWidth(metrics, settings, font), 133);
  document = MakeDocument(250, 133);
  Compute(250, 133);
  EXPECT_GE(table.rows[0].charHeight, settings.minCharHeight);
  Compute(250, 134);
  EXPECT_LT(table.rows[0].charHeight, settings.minCharHeight);
  settings.columns = 6;
  EXPECT_EQ(ReadableWidth(metrics, settings, font), 20);
  settings.rightMargin = 2400;
  EXPECT_EQ(ReadableWidth(metrics, settings, font), 0);
}

}  // namespace
}  // namespace quira
