#include "fit/fit_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_documents.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "platform/page_surface.h"

namespace quira {
namespace {

using testing::MakeDocument;

// Makes runs of blanks countable in the expected texts. n must not be negative, as the cast would
// turn it into an enormous length.
std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// The first reference layout's printer and document part: 300 dpi, 82 cells in a 2300-unit column.
PageMetrics ExampleMetrics() {
  // The vertical resolution keeps its default here. The list tests rely on that being 300 dpi: a
  // height of 70 has to come out as 16.8 points.
  PageMetrics metrics;
  metrics.horzRes = 2400;
  metrics.vertRes = 3150;
  metrics.cellsPerLine = 82;
  metrics.columnWidth = 2300;
  return metrics;
}

struct RowCase {
  const char* name;
  FitListNumbers numbers;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be reported as a dump of the object's bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class ListRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ListRowTest, SpreadsTheNumbersUnderThePicture) {
  EXPECT_EQ(FormatListRow(GetParam().numbers), GetParam().shown);
}

// Leading blanks are written twice, so the width of a field depends on its digits: 6 pages give
// four blanks and the 6, while 24 pages give two blanks and the 24. Points arrive in tenths, and
// the picture puts in the decimal point: 168 shows as 16.8, and 8 as .8 with no zero before it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListRowTest,
    ::testing::Values(RowCase{"ExampleRow0", {6, 168, 43, 99}, "    6   16.8     43     99"},
                      RowCase{"ExampleRow1", {5, 146, 50, 85}, "    5   14.6     50     85"},
                      RowCase{"ExampleRow2", {4, 115, 63, 67}, "    4   11.5     63     67"},
                      RowCase{"ExampleRow3", {3, 86, 84, 49}, "    3     8.6     84     49"},
                      RowCase{"ExampleRow4", {2, 57, 125, 32}, "    2     5.7   125     32"},
                      RowCase{"TwoDigitPages",
                              {24, 168, 43, 99},
                              Blanks(2) + "24" + Blanks(3) + "16.8" + Blanks(5) + "43" + Blanks(5) + "99"},
                      RowCase{"OneDigitPoints",
                              {1, 8, 43, 99},
                              Blanks(4) + "1" + Blanks(1) + Blanks(5) + ".8" + Blanks(5) + "43" + Blanks(5) + "99"},
                      RowCase{"PagesWiderThanTheirField",
                              {1000, 57, 125, 32},
                              "1000" + Blanks(5) + ".57" + Blanks(4) + "125" + Blanks(6) + "32"},
                      RowCase{"EveryFieldFull",
                              {1, 1000, 9999, 100},
                              Blanks(4) + "1" + Blanks(1) + "100.0" + Blanks(1) + "9999" + Blanks(3) + "100"}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

struct PictureCase {
  const char* name;
  std::string picture;
  std::string input;
  std::string output;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, WorksCharacterByCharacter) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(ApplyPicture(c.picture, c.input), c.output);
}

// Each input character is matched with the picture character at the same place. For 9.9 over 123,
// the 1 is copied, the 2 stands under the point and is written with the point after it, and the 3
// follows: 12.3. With 1 alone the input ends before the point is reached, so no point is written.
// Input beyond the end of the picture is copied with its blanks single.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest,
                         ::testing::Values(PictureCase{"BlankUnderANineIsDoubled", "999", " 1 ", "  1  "},
                                           PictureCase{"BlankUnderABlankStaysSingle", " ", " ", " "},
                                           PictureCase{"OtherMarksFollowTheirCharacter", "9.9", "123", "12.3"},
                                           PictureCase{"RestOfTheInputIsKept", "9", "1 2 3", "1 2 3"},
                                           PictureCase{"ShortInputEndsTheText", "9999", "12", "12"},
                                           PictureCase{"ShortInputEndsBeforeAMark", "9.9", "1", "1"},
                                           PictureCase{"NoPictureKeepsTheInput", "", " 12 ", " 12 "},
                                           PictureCase{"NoInputGivesNothing", "999 99.9", "", ""}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique within the suite.
                           return std::string(info.param.name);
                         });

struct NumbersCase {
  const char* name;
  FitRow row;
  std::int16_t logPixelsY;
  std::int16_t cellsPerLine;
  std::int16_t columnWidth;
  FitListNumbers numbers;
};

void PrintTo(const NumbersCase& c, std::ostream* os) {
  *os << c.name;
}

class ListNumbersTest : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(ListNumbersTest, TruncatesPointsAndShare) {
  const NumbersCase& c = GetParam();
  PageMetrics metrics;
  metrics.logPixelsY = c.logPixelsY;
  metrics.cellsPerLine = c.cellsPerLine;
  metrics.columnWidth = c.columnWidth;
  // The page count is passed apart from the row, since the list shows the pages a row prints,
  // which can differ from the count in the row.
  const FitListNumbers numbers = ListNumbers(c.row, c.row.pages, metrics);
  EXPECT_EQ(numbers.pages, c.numbers.pages);
  EXPECT_EQ(numbers.points, c.numbers.points);
  EXPECT_EQ(numbers.linesPerColumn, c.numbers.linesPerColumn);
  EXPECT_EQ(numbers.percent, c.numbers.percent);
}

// ExampleRow4 by hand: 24 × 720 / 300 is 57.6, cut to 57 tenths of a point, and 9 × 82 × 100 /
// 2300 is 32.08, cut to 32 percent. A resolution of zero or less gives 0 points, a column of no
// width gives 0 percent, and a share too large for 16 bits stays at 32767.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ListNumbersTest,
    ::testing::Values(NumbersCase{"ExampleRow0", {28, 70, 43, 43, 6}, 300, 82, 2300, {6, 168, 43, 99}},
                      NumbersCase{"ExampleRow4", {9, 24, 125, 125, 2}, 300, 82, 2300, {2, 57, 125, 32}},
                      NumbersCase{"TitleHeight", {10, 60, 1, 1, 1}, 300, 82, 2300, {1, 144, 1, 35}},
                      // 6002 × 720 / 300 is 14404.8; the extra hundredth carries it over.
                      NumbersCase{"PointsConstantIsNotSevenTwenty", {1, 6002, 1, 1, 1}, 300, 1, 100, {1, 14405, 1, 1}},
                      // 19999 × 100 / 20000 is 99.995.
                      NumbersCase{"ShareConstantIsNotAHundred", {1, 1, 1, 1, 1}, 300, 19999, 20000, {1, 2, 1, 100}},
                      NumbersCase{"NoResolution", {28, 70, 43, 43, 6}, 0, 82, 2300, {6, 0, 43, 99}},
                      NumbersCase{"NegativeResolution", {28, 70, 43, 43, 6}, -300, 82, 2300, {6, 0, 43, 99}},
                      NumbersCase{"NoColumn", {28, 70, 43, 43, 6}, 300, 82, 0, {6, 168, 43, 0}},
                      NumbersCase{"ShareOutOfRange", {32767, 1, 1, 1, 1}, 1, 32767, 1, {1, 720, 1, 32767}}),
    [](const ::testing::TestParamInfo<NumbersCase>& info) { return std::string(info.param.name); });

// The texts of the rows, as the list shows them.
std::vector<std::string> Texts(const CandidateList& list) {
  std::vector<std::string> texts;
  for (const CandidateRow& row : list.rows) texts.push_back(row.text);
  return texts;
}

class ListCandidatesTest : public ::testing::Test {
 protected:
  ListCandidatesTest() : font(platform_, platform::FaceKind::Sans, "Arial") {
    font.height100 = testing::kHeight100;
    font.width100 = testing::kWidth100;
    metrics = ExampleMetrics();
  }

  // Fills the table and the document part of the metrics. Being fatal, the assertion needs a void
  // function, and it leaves only this helper: the calling test would still run on.
  void Compute(int lines, int longest) {
    document = MakeDocument(lines, longest);
    ASSERT_EQ(ComputeFitTable(table, metrics, settings, font, document.get()), 0);
  }

  FitTable table;
  PageMetrics metrics;
  LayoutSettings settings;
  // Ahead of the font, which it measures (with no fonts: the test sets the measures).
  const platform::Platform platform_;
  FontSpec font;
  std::shared_ptr<LineStore> document;
};

TEST_F(ListCandidatesTest, ListsTheFirstExampleAndSelectsItsDefault) {
  Compute(250, 80);
  const CandidateList list = ListCandidates(table, metrics);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"    6   16.8     43     99", "    5   14.6     50     85",
                                                   "    4   11.5     63     67", "    3     8.6     84     49",
                                                   "    2     5.7   125     32"}));
  EXPECT_EQ(list.selected, 2);
}

TEST_F(ListCandidatesTest, EachRowCarriesTheNumbersItShows) {
  Compute(250, 80);
  const CandidateList list = ListCandidates(table, metrics);
  ASSERT_EQ(list.rows.size(), 5u);
  // List row i can be compared with table row i because the candidates are an unbroken run from
  // row 0.
  for (int i = 0; i < 5; ++i) {
    const CandidateRow& row = list.rows[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.numbers, ListNumbers(table.rows[i], table.printedPages[i], metrics)) << i;
    EXPECT_EQ(row.text, FormatListRow(row.numbers)) << i;
  }
  EXPECT_EQ(list.rows[3].numbers, (FitListNumbers{3, 86, 84, 49}));
}

TEST_F(ListCandidatesTest, ShowsThePagesThatEachRowPrints) {
  // Aimed at 63, 58, 53, 48 and 43 pages, the rows of 1500 short lines in two columns print on 50, 47
  // and 42 from the third on.
  settings.columns = 2;
  // The third row is aimed at 53 pages, which takes 29 lines a page. Two columns round that up to
  // 15 each, or 30 a page, and 1500 lines then fill 50 pages.
  Compute(1500, 10);
  const std::vector<std::string> rows = Texts(ListCandidates(table, metrics));
  ASSERT_EQ(rows.size(), 5u);
  const char* pages[] = {"  63", "  58", "  50", "  47", "  42"};
  // A two-digit page count ends at the fourth character of the text, so four characters hold all
  // of it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].substr(0, 4), pages[i]) << rows[i];
}

TEST_F(ListCandidatesTest, ShowsOnlyRowsWithPages) {
  // 30 lines fit on row 0's single page. The rows after it would have 0 pages and fewer, and are
  // left out.
  Compute(30, 80);
  const CandidateList list = ListCandidates(table, metrics);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"    1   16.8     43     99"}));
  EXPECT_EQ(list.selected, 0);
}

TEST_F(ListCandidatesTest, WithSeveralColumnsShowsTheLinesOfOneColumn) {
  settings.columns = 2;
  Compute(1000, 80);
  const std::vector<std::string> rows = Texts(ListCandidates(table, metrics));
  ASSERT_EQ(rows.size(), 5u);
  // 6 pages, 8.4 points, 87 lines a column (174 a page), 99 %.
  EXPECT_EQ(rows[0], "    6     8.4     87     99");
}

TEST_F(ListCandidatesTest, AnEmptyDocumentGivesAnEmptyListWithNothingSelected) {
  // The table still names row 0 when it has no candidate. The list has no such row, so its own
  // selection must become -1.
  Compute(0, 0);
  const CandidateList list = ListCandidates(table, metrics);
  EXPECT_TRUE(list.rows.empty());
  EXPECT_EQ(table.selected, 0);
  EXPECT_EQ(list.selected, -1);
}

TEST_F(ListCandidatesTest, ATableWithNoCandidateGivesAnEmptyList) {
  // With no page area no cell can be fitted. The computation still returns 0, so the caller learns
  // of it only from the empty list.
  metrics.horzRes = 0;
  metrics.vertRes = 0;
  Compute(250, 80);
  EXPECT_TRUE(ListCandidates(table, metrics).rows.empty());
}

// The table's selection is the list's only where it names a listed row.
TEST_F(ListCandidatesTest, ASelectionPastTheRowsOrBeforeThemSelectsNone) {
  // One listed row makes 0 the only valid selection: 1 is just past the list, 4 is still an index
  // of the table, and -1 lies before both.
  Compute(30, 80);
  ASSERT_EQ(ListCandidates(table, metrics).rows.size(), 1u);
  for (const std::int16_t selected : {std::int16_t{1}, std::int16_t{4}, std::int16_t{-1}}) {
    table.selected = selected;
    EXPECT_EQ(ListCandidates(table, metrics).selected, -1) << selected;
  }
}

}  // namespace
}  // namespace quira
