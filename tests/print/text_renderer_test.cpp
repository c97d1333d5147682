#include "print/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/page_surface.h"
#include "store/document.h"
#include "support/print_state.h"
#include "support/recording_surface.h"
#include "support/scripted_source.h"

namespace quira {
namespace {

using testing::RecordingSurface;
using testing::ScriptedSource;

constexpr const char* kTitle = "Mon Mar  4 09:15:00 2024  /home/ann/notes.txt";

struct Drawn {
  int x = 0;  // where the text's reference point landed on the page
  int y = 0;
  std::string text;
  std::string font;
  platform::Align align = platform::Align::TopLeft;
};

// A line drawn on the page, from (x1, y1) to (x2, y2).
struct Stroke {
  int x1, y1, x2, y2;
};

// Keeps, beside the calls, every text with the page position, font and alignment it was drawn with, and
// every line drawn.
class PageRecorder final : public RecordingSurface {
 public:
  void drawText(int x, int y, std::string_view text) override {
    RecordingSurface::drawText(x, y, text);
    drawn.push_back({originX + x, originY + y, std::string(text), Describe(font), align});
  }
  void drawLine(int x1, int y1, int x2, int y2) override {
    RecordingSurface::drawLine(x1, y1, x2, y2);
    strokes.push_back({originX + x1, originY + y1, originX + x2, originY + y2});
  }
  std::vector<Drawn> drawn;
  std::vector<Stroke> strokes;
};

using Page = std::vector<Drawn>;

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

std::vector<std::string> Texts(const Page& page) {
  std::vector<std::string> texts;
  for (const Drawn& d : page) texts.push_back(d.text);
  return texts;
}

class TextRendererTest : public ::testing::Test {
 protected:
  // With the title off, a page's list holds body lines alone. Row 0 has cells 20 wide and 50 high
  // and 60 lines a column; tests that need something else overwrite single fields.
  TextRendererTest() {
    settings().printTitle = 0;
    state_.table().rows[0] = {20, 50, 60, 60, 1};
  }

  void Load(std::vector<std::string> lines, std::string title = kTitle) {
    state_.Load(std::move(lines), std::move(title));
  }
  LayoutSettings& settings() { return state_.settings(); }
  // Row 0 is the row a job uses unless a test changes the table's selected index.
  FitRow& row() { return state_.table().rows[0]; }

  // Runs a job on dc as the print job does and gives what each page drew. A renderer that never runs
  // out of lines is stopped at 100 pages.
  std::vector<Page> Render(PageRecorder& dc) {
    std::vector<Page> pages;
    renderer.BeginJob(dc, state_.Inputs());
    for (std::int16_t page = 1; renderer.HasMoreLines() && page <= 100; ++page) {
      const std::size_t before = dc.drawn.size();
      renderer.PrintPage(page);
      pages.emplace_back(dc.drawn.begin() + static_cast<std::ptrdiff_t>(before), dc.drawn.end());
    }
    renderer.EndJob();
    return pages;
  }
  std::vector<Page> Render() {
    PageRecorder dc;
    return Render(dc);
  }

  testing::PrintState state_;
  // Bound from state_, so state_ has to be declared, and thereby constructed, first.
  TextRenderer& renderer = state_.renderer();
};

TEST_F(TextRendererTest, ADocumentWithoutLinesPrintsNoPage) {
  Load({});
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  EXPECT_FALSE(renderer.HasMoreLines());
  renderer.EndJob();
  EXPECT_TRUE(Render().empty());
}

// A page holds columns times linesPerColumn lines: 3 x 2 takes 6, so 7 lines give pages of 6 and
// 1.
struct PagingCase {
  std::int16_t columns;
  std::int16_t linesPerColumn;
  int lines;
  std::vector<int> linesOnPage;
};

void PrintTo(const PagingCase& c, std::ostream* os) {
  *os << c.lines << " lines, " << c.columns << " x " << c.linesPerColumn;
}

class PagingTest : public TextRendererTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, FillsPagesInOrderAndStopsAtTheLastLine) {
  const PagingCase& c = GetParam();
  settings().columns = c.columns;
  row().linesPerColumn = c.linesPerColumn;
  Load(NumberedLines(c.lines));
  const std::vector<Page> pages = Render();
  ASSERT_EQ(pages.size(), c.linesOnPage.size());
  // Runs on across pages, so a line lost or repeated at a page break shifts every later
  // expectation.
  int next = 1;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> expected;
    for (int k = 0; k < c.linesOnPage[p]; ++k) expected.push_back("line " + std::to_string(next++));
    EXPECT_EQ(Texts(pages[p]), expected) << "page " << p + 1;
  }
}

// 100 lines at 50 a page fill both pages exactly; this case catches a blank third page after the
// last line.
INSTANTIATE_TEST_SUITE_P(Layouts, PagingTest,
                         ::testing::Values(PagingCase{1, 60, 130, {60, 60, 10}}, PagingCase{2, 50, 120, {100, 20}},
                                           PagingCase{1, 50, 100, {50, 50}}, PagingCase{3, 2, 7, {6, 1}},
                                           PagingCase{1, 60, 1, {1}}));

TEST_F(TextRendererTest, ColumnsFillTopToBottomFromTheRightMarginOneColumnWidthApart) {
  settings().columns = 2;
  row().linesPerColumn = 50;
  Load(NumberedLines(120));
  const std::vector<Page> pages = Render();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 100u);
  ASSERT_EQ(pages[1].size(), 20u);
  const int left = 100;
  const int second = 100 + 1100;
  const int bottomRow = 100 + 49 * 50;
  EXPECT_EQ(pages[0][0].x, left);
  EXPECT_EQ(pages[0][0].y, 100);
  EXPECT_EQ(pages[0][49].x, left);
  EXPECT_EQ(pages[0][49].y, bottomRow);
  EXPECT_EQ(pages[0][50].text, "line 51");
  EXPECT_EQ(pages[0][50].x, second);
  EXPECT_EQ(pages[0][50].y, 100);
  EXPECT_EQ(pages[0][99].x, second);
  EXPECT_EQ(pages[0][99].y, bottomRow);
  EXPECT_EQ(pages[1][0].text, "line 101");
  EXPECT_EQ(pages[1][0].y, 100);
  for (const Drawn& d : pages[1]) EXPECT_EQ(d.x, left) << d.text;
  EXPECT_EQ(pages[1][19].y, 100 + 19 * 50);
  for (const Page& page : pages) {
    for (const Drawn& d : page) {
      EXPECT_EQ(d.align, platform::Align::TopLeft);
      EXPECT_EQ(d.font, "font Arial 50");
    }
  }
}

// The third line is drawn at 200, not 150: the empty one moves the position on although no TextOut
// is made for it.
TEST_F(TextRendererTest, AnEmptyLineTakesItsRowAndDrawsNothing) {
  Load({"first", "", "third"});
  const std::vector<Page> pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(Texts(pages[0]), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(pages[0][0].y, 100);
  EXPECT_EQ(pages[0][1].y, 200);
}

struct TitleCase {
  std::int16_t pages;  // what the row says
  std::int16_t linesPerColumn;
  int lines;
  std::int16_t page;
  const char* expected;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << "page " << c.page << " of " << c.pages;
}

class TitleTest : public TextRendererTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, EndsAtTheRightEdgeOnTheTopMarginWithThePageWhenThereAreSeveral) {
  const TitleCase& c = GetParam();
  settings().printTitle = 1;
  row().pages = c.pages;
  row().linesPerColumn = c.linesPerColumn;
  Load(std::vector<std::string>(static_cast<std::size_t>(c.lines), "text"), "T");
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  for (std::int16_t page = 1; page < c.page; ++page) renderer.PrintPage(page);
  const std::size_t before = dc.drawn.size();
  renderer.PrintPage(c.page);
  renderer.EndJob();
  ASSERT_GE(dc.drawn.size(), before + 2);
  const Drawn& title = dc.drawn[before];
  EXPECT_EQ(title.text, c.expected);
  EXPECT_EQ(title.x, 2400);
  EXPECT_EQ(title.y, 100);
  EXPECT_EQ(title.align, platform::Align::BottomRight);
  EXPECT_EQ(title.font, "font Times New Roman 60");
  EXPECT_EQ(dc.drawn[before + 1].text, "text");
  EXPECT_EQ(dc.drawn[before + 1].align, platform::Align::TopLeft);
}

INSTANTIATE_TEST_SUITE_P(Pages, TitleTest,
                         ::testing::Values(TitleCase{3, 60, 130, 2, "T  2/3"}, TitleCase{2, 60, 120, 2, "T  2/2"},
                                           TitleCase{1, 60, 60, 1, "T"}, TitleCase{0, 60, 1, 1, "T"},
                                           TitleCase{-1, 60, 1, 1, "T"},
                                           // 500 lines aimed at 29 pages hold 18 a page: 28 pages are printed.
                                           TitleCase{29, 18, 500, 1, "T  1/28"},
                                           TitleCase{29, 18, 500, 28, "T  28/28"}));

struct TitleFontCase {
  std::int16_t titleHeight;
  std::int16_t topMargin;
  std::int16_t fontHeight;
};

void PrintTo(const TitleFontCase& c, std::ostream* os) {
  *os << "title " << c.titleHeight << " margin " << c.topMargin;
}

class TitleFontTest : public TextRendererTest, public ::testing::WithParamInterface<TitleFontCase> {};

TEST_P(TitleFontTest, IsNoTallerThanTheTopMargin) {
  const TitleFontCase& c = GetParam();
  settings().printTitle = 1;
  settings().titleHeight = c.titleHeight;
  settings().topMargin = c.topMargin;
  state_.title().fontRequest.width = 9;
  state_.body().fontRequest.width = 9;
  Load({"text"});
  const std::vector<Page> pages = Render();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_FALSE(pages[0].empty());
  EXPECT_EQ(pages[0][0].font, "font Times New Roman " + std::to_string(c.fontHeight));
  EXPECT_EQ(pages[0][0].y, c.topMargin);
  // Both descriptions keep the job's sizes afterwards.
  EXPECT_EQ(state_.title().fontRequest.height, c.fontHeight);
  EXPECT_EQ(state_.title().fontRequest.width, 0);
  EXPECT_EQ(state_.body().fontRequest.height, 50);
  EXPECT_EQ(state_.body().fontRequest.width, 0);
}

INSTANTIATE_TEST_SUITE_P(Margins, TitleFontTest,
                         ::testing::Values(TitleFontCase{60, 100, 60}, TitleFontCase{60, 40, 40},
                                           TitleFontCase{60, 0, 0}, TitleFontCase{120, 100, 100}));

TEST_F(TextRendererTest, WithoutATitleTheTitleFaceTakesItsHeightButIsNeverSet) {
  Load({"text"});
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  // The job sizes both faces whether or not it prints a title: the title's is the smaller of its height
  // and the top margin.
  EXPECT_EQ(state_.title().fontRequest.height, 60);
  renderer.PrintPage(1);
  renderer.EndJob();
  ASSERT_EQ(dc.drawn.size(), 1u);
  EXPECT_EQ(dc.drawn[0].font, "font Arial 50");
  EXPECT_TRUE(
      std::ranges::none_of(dc.calls, [](const std::string& call) { return call.starts_with("setFont(font Times"); }));
  // Nothing drawn after the job takes one of its fonts.
  EXPECT_EQ(dc.calls.back(), "setFont(default font)");
}

TEST_F(TextRendererTest, ATitleWiderThanThePageGivesUpTheMiddleOfItsPath) {
  // The recording context sets the 60-unit title font 24 units a character: 100 characters a line.
  settings().printTitle = 1;
  row().pages = 3;
  const std::string folders = "/home/ann/" + std::string(100, 'x');
  Load(NumberedLines(130), "Mon Mar  4 09:15:00 2024  " + folders + "/notes.txt");
  const std::vector<Page> pages = Render();
  ASSERT_EQ(pages.size(), 3u);
  const Drawn& title = pages[1][0];
  EXPECT_EQ(title.text, "Mon Mar  4 09:15:00 2024  " + folders.substr(0, 58) + "\xE2\x80\xA6/notes.txt  2/3");
  EXPECT_EQ(title.x, 2400);
  EXPECT_EQ(title.align, platform::Align::BottomRight);
}

// Equality is needed for comparing whole vectors, and the PrintTo below makes a failed comparison
// readable.
struct Piece {
  int x;
  std::string text;
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) {
  *os << '\'' << p.text << "' at " << p.x;
}

// What a job of a single page drew, piece by piece; nothing when it printed another number of pages.
std::vector<Piece> PiecesOfOnePage(const std::vector<Page>& pages) {
  std::vector<Piece> pieces;
  if (pages.size() != 1) return pieces;
  for (const Drawn& d : pages[0]) pieces.push_back({d.x, d.text});
  return pieces;
}

struct CutCase {
  const char* name;
  std::string line;
  std::vector<Piece> pieces;
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class ProportionalTabTest : public TextRendererTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ProportionalTabTest, DrawsEachPieceAtItsTabStopColumn) {
  const CutCase& c = GetParam();
  settings().proportionalTabs = 1;
  // The rightMargin setting is where the first column starts; at 0 a piece's x is simply its
  // column times 20, so the stop at column 8 is x 160.
  settings().rightMargin = 0;
  Load({c.line});
  EXPECT_EQ(PiecesOfOnePage(Render()), c.pieces);
}

// By default a stop cuts only where two blanks stand ahead of it: "Apples  12" is cut at column 8,
// "Average 9" with its single blank is not. Blanks before a cut are dropped, those after it stay
// in the next piece, and a piece of blanks alone isn't drawn. Columns count characters: six euro
// signs take 18 bytes but 6 columns. One literal is split after \x9F because the hex escape would
// otherwise swallow the following e.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProportionalTabTest,
    ::testing::Values(CutCase{"cut at both stops", "Apples  12      red", {{0, "Apples"}, {160, "12"}, {320, "red"}}},
                      CutCase{"a letter before the stop", "Average 9", {{0, "Average 9"}}},
                      CutCase{"a piece of blanks", "        x = 1;", {{160, "x = 1;"}}},
                      CutCase{"leading blanks kept", "ab          cd", {{0, "ab"}, {160, "    cd"}}},
                      CutCase{"shorter than a tab", "short", {{0, "short"}}},
                      CutCase{"UTF-8 at character columns",
                              "Gr\xC3\xB6\xC3\x9F"
                              "e   5       kg",
                              {{0,
                                "Gr\xC3\xB6\xC3\x9F"
                                "e"},
                               {160, "5"},
                               {320, "kg"}}},
                      CutCase{"no cut inside a sequence",
                              "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC  x",
                              {{0, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
                               {160, "x"}}},
                      CutCase{"Windows-1252 byte by byte", "\x93Hi\x94    x", {{0, "\x93Hi\x94"}, {160, "x"}}}));

TEST_F(TextRendererTest, APieceThatReachesPastTheNextStopPushesTheNextPieceOn) {
  // Characters twice as wide as the row's cells: a piece of seven of them reaches past its stop.
  settings().proportionalTabs = 1;
  settings().rightMargin = 0;
  // One blank ahead of a stop is now enough for a cut, so a piece may fill all but one of its
  // eight columns.
  settings().leadSpaces = 1;
  row().charHeight = 100;  // the recorder's characters are 40 wide, the row's cells 20
  const struct {
    std::string line;
    std::vector<Piece> pieces;
  } cases[] = {
      // Seven characters end at 280; the next piece starts a blank (40) after them, not at its stop (160).
      {"MMMMMMM MM", {{0, "MMMMMMM"}, {320, "MM"}}},
      // Pushed pieces push the ones after them; a piece that its stop keeps clear stays on its stop.
      {"abcdefg hijklmn opq", {{0, "abcdefg"}, {320, "hijklmn"}, {640, "opq"}}},
      {"ab      cd      ef", {{0, "ab"}, {160, "cd"}, {320, "ef"}}},
  };
  for (const auto& c : cases) {
    Load({c.line});
    EXPECT_EQ(PiecesOfOnePage(Render()), c.pieces) << c.line;
  }
}

TEST_F(TextRendererTest, WithoutProportionalTabsALineIsOnePieceAtItsOrigin) {
  Load({"Apples  12      red"});
  PageRecorder dc;
  Render(dc);
  EXPECT_EQ(std::count(dc.calls.begin(), dc.calls.end(), "drawText(0,0,\"Apples  12      red\")"), 1);
  EXPECT_EQ(dc.drawn.size(), 1u);
}

// With a stop every 2 columns and 4 blanks wanted, the first stop would look back past the start
// of the line. In "  ab    cd" the stops at 4 and 6 see letters among the four characters before
// them, and the stop at 8 sees four blanks and cuts. In "ab  cd" the stop at 4 still sees "ab", so
// the line stays whole.
TEST_F(TextRendererTest, LeadSpacesReachingAheadOfTheLineLookOnlyAtItsCharacters) {
  settings().proportionalTabs = 1;
  settings().rightMargin = 0;
  settings().tabSize = 2;
  settings().leadSpaces = 4;
  struct Case {
    std::string line;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      // The stop at column 2 has only two characters ahead of it, both blanks: a cut.
      {"  ab    cd", {{40, "ab"}, {160, "cd"}}},
      {"ab  cd", {{0, "ab  cd"}}},
  };
  for (const Case& c : cases) {
    Load({c.line});
    EXPECT_EQ(PiecesOfOnePage(Render()), c.pieces) << c.line;
  }
}

int Count(const std::vector<std::string>& calls, std::string_view prefix) {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(prefix); }));
}

TEST_F(TextRendererTest, SetsFontAndAlignmentOnlyWhenTheyChange) {
  row().linesPerColumn = 4;
  row().pages = 3;
  Load({"a", "b", "", "d", "e", "f", "g", "h", "i"});
  for (std::int16_t printTitle : {0, 1}) {
    settings().printTitle = printTitle;
    PageRecorder dc;
    renderer.BeginJob(dc, state_.Inputs());
    std::vector<std::vector<std::string>> pages;
    for (std::int16_t page = 1; renderer.HasMoreLines() && page <= 10; ++page) {
      dc.calls.clear();
      renderer.PrintPage(page);
      pages.push_back(dc.calls);
    }
    renderer.EndJob();
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const int selects = printTitle != 0 ? 2 : (p == 0 ? 1 : 0);
      const int aligns = printTitle != 0 ? 2 : 0;
      EXPECT_EQ(Count(pages[p], "setFont"), selects) << "title " << printTitle << ", page " << p + 1;
      EXPECT_EQ(Count(pages[p], "setAlign"), aligns) << "title " << printTitle << ", page " << p + 1;
    }
    // One origin and one text for each line that is not empty, and the same for the title.
    const int title = printTitle != 0 ? 1 : 0;
    EXPECT_EQ(Count(pages[0], "setOrigin"), 3 + title);
    EXPECT_EQ(Count(pages[0], "drawText"), 3 + title);
  }
}

struct NoRoomCase {
  std::int16_t columns;
  std::int16_t linesPerColumn;
};

void PrintTo(const NoRoomCase& c, std::ostream* os) {
  *os << c.columns << " columns of " << c.linesPerColumn;
}

class NoRoomTest : public TextRendererTest, public ::testing::WithParamInterface<NoRoomCase> {};

TEST_P(NoRoomTest, ARowWithoutRoomForALinePrintsNothing) {
  settings().columns = GetParam().columns;
  row().linesPerColumn = GetParam().linesPerColumn;
  Load(NumberedLines(5));
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  EXPECT_FALSE(renderer.HasMoreLines());
  renderer.EndJob();
  EXPECT_TRUE(Render().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, NoRoomTest,
                         ::testing::Values(NoRoomCase{1, 0}, NoRoomCase{1, -3}, NoRoomCase{0, 60}, NoRoomCase{-1, 60}));

TEST_F(TextRendererTest, AJobKeepsTheRowSettingsAndDocumentItStartedWith) {
  row().linesPerColumn = 2;
  state_.table().rows[1] = {10, 30, 4, 4, 1};
  state_.table().selected = 1;
  Load(NumberedLines(6));
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  renderer.PrintPage(1);
  // What a repaint and a Close between two pages do to what the job read.
  state_.table().selected = 0;
  state_.table().rows[1] = FitRow{};
  settings() = LayoutSettings{};
  settings().columns = 3;
  settings().topMargin = 7;
  state_.metrics().columnWidth = 5;
  state_.session().documents.Close();
  ASSERT_TRUE(renderer.HasMoreLines());
  renderer.PrintPage(2);
  EXPECT_FALSE(renderer.HasMoreLines());
  renderer.EndJob();
  ASSERT_EQ(dc.drawn.size(), 6u);
  EXPECT_EQ(dc.drawn[4].text, "line 5");
  EXPECT_EQ(dc.drawn[4].x, 100);
  EXPECT_EQ(dc.drawn[4].y, 100);
  EXPECT_EQ(dc.drawn[5].y, 130);
  EXPECT_EQ(dc.drawn[5].font, "font Arial 30");
}

// A line that starts with a right-to-left letter keeps its tab columns from left to right, as every
// other line does: each piece between them is drawn on its own, where the text ahead of it ends, to be
// shaped in its own direction. A right-to-left line without tab columns, and any other line, stays one.
TEST_F(TextRendererTest, ARightToLeftLineKeepsItsTabColumnsLeftToRight) {
  const std::string teth = "\xD7\x98";
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
  Load({teth + "\tTj\t05D8", shalom, "B\tBeta\t0042"});
  PageRecorder dc;
  const std::vector<Page> pages = Render(dc);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{teth, "Tj", "05D8", shalom, "B       Beta    0042"}));
  // The pieces start left to right where eight and sixteen characters of the line end, each as wide as
  // the next on this context.
  EXPECT_EQ(pages[0][0].x, 100);
  EXPECT_GT(pages[0][1].x, 100);
  EXPECT_EQ(pages[0][2].x - 100, 2 * (pages[0][1].x - 100));
  EXPECT_EQ(pages[0][3].x, 100);
}

// A form feed ends the page in any number of columns: what follows it starts the next page in its first
// column. Off, the form feed is a character of its line, and the pages are full.
TEST_F(TextRendererTest, AFormFeedEndsThePageInAnyNumberOfColumns) {
  settings().columns = 3;
  state_.metrics().columnWidth = 700;
  row().linesPerColumn = 2;
  row().pages = 3;
  Load({"a", "b", "\f", "c", "d", "e", "f", "\fg", "h"});
  std::vector<Page> pages = Render();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Texts(pages[1]), (std::vector<std::string>{"c", "d", "e", "f"}));
  EXPECT_EQ(Texts(pages[2]), (std::vector<std::string>{"g", "h"}));
  EXPECT_EQ(pages[1][2].x, 100 + 700);
  EXPECT_EQ(pages[1][2].y, 100);
  EXPECT_EQ(pages[2][0].x, 100);
  EXPECT_EQ(pages[2][1].y, 150);
  // The title counts the pages that the form feeds make.
  settings().printTitle = 1;
  pages = Render();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(pages[1][0].text.ends_with("  2/3")) << pages[1][0].text;
  settings().printTitle = 0;
  settings().formFeeds = 0;
  pages = Render();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"a", "b", "\f", "c", "d", "e"}));
  EXPECT_EQ(Texts(pages[1]), (std::vector<std::string>{"f", "\fg", "h"}));
}

// A page range's pages are reached by their own rows: the third page is the one after the second form
// feed, whatever the pages ahead of it hold.
TEST_F(TextRendererTest, SeekingAPageFindsItsRowsPastTheFormFeeds) {
  row().linesPerColumn = 5;
  Load({"a", "\f", "b", "c", "\f", "d"});
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  EXPECT_EQ(renderer.pagesPrinted(), 3);
  renderer.SeekPage(3);
  ASSERT_TRUE(renderer.HasMoreLines());
  renderer.PrintPage(3);
  EXPECT_FALSE(renderer.HasMoreLines());
  renderer.EndJob();
  ASSERT_EQ(dc.drawn.size(), 1u);
  EXPECT_EQ(dc.drawn[0].text, "d");
}

// A wrapped line's continuation rows are marked by lines drawn in the space left of the column, on the
// row's own height, and never by a character: the text drawn is the line's and nothing else.
TEST_F(TextRendererTest, ContinuationRowsAreMarkedWithLinesLeftOfTheirColumn) {
  settings().wrapLines = 1;
  settings().columns = 2;
  row() = {20, 50, 60, 120, 1};
  std::vector<std::string> lines(100, "ordinary");
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "word" + std::to_string(i) + " ";
  lines.insert(lines.begin() + 70, wide);
  Load(lines);
  PageRecorder dc;
  const std::vector<Page> pages = Render(dc);
  ASSERT_EQ(pages.size(), 1u);
  // The wide line goes on over four rows of 60 characters at most, from row 10 of the second column.
  std::vector<Drawn> rows;
  for (const Drawn& d : pages[0]) {
    if (d.text.starts_with("word")) rows.push_back(d);
  }
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].x, 100 + 1100);
  EXPECT_EQ(rows[0].text, "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9");
  EXPECT_EQ(rows[0].y, 100 + 10 * 50);
  std::string joined;
  for (const Drawn& d : rows) joined += d.text + " ";
  EXPECT_EQ(joined, wide);
  // A mark for each continuation, each four strokes (a hook and its head) within a character's width
  // left of the column.
  ASSERT_EQ(dc.strokes.size(), 3u * 4u);
  for (int mark = 0; mark < 3; ++mark) {
    const int top = rows[static_cast<std::size_t>(mark) + 1].y;
    for (int k = 0; k < 4; ++k) {
      const Stroke& s = dc.strokes[static_cast<std::size_t>(mark * 4 + k)];
      EXPECT_LT(std::max(s.x1, s.x2), 100 + 1100) << "mark " << mark;
      EXPECT_GE(std::min(s.x1, s.x2), 100 + 1100 - 20) << "mark " << mark;
      EXPECT_GE(std::min(s.y1, s.y2), top) << "mark " << mark;
      EXPECT_LE(std::max(s.y1, s.y2), top + 50) << "mark " << mark;
    }
  }
}

struct NumberingCase {
  const char* name;
  std::int16_t columns;
  int lines;
  std::int16_t page;  // the page sought and drawn
  int firstNumber;    // the first number it carries
  int numbers;        // how many
};

void PrintTo(const NumberingCase& c, std::ostream* os) {
  *os << c.name;
}

class LineNumberTest : public TextRendererTest, public ::testing::WithParamInterface<NumberingCase> {};

// Each line is drawn after the gutter, its number right-aligned in it a blank's width before the text, in
// the body face; the numbers are the document's, on whatever page is drawn.
TEST_P(LineNumberTest, EachLineFollowsItsNumberRightAlignedInTheGutter) {
  const NumberingCase& c = GetParam();
  settings().lineNumbers = 1;
  settings().columns = c.columns;
  row() = {20, 50, 60, 60, 1};
  Load(NumberedLines(c.lines));
  const PrintInputs inputs = state_.Inputs();
  const int digits = static_cast<int>(std::to_string(c.lines).size());
  // Digits and the blank as wide as the average character of the measure.
  ASSERT_EQ(inputs.lineNumberCells, digits + 1);
  const int gutter = inputs.lineNumberCells * 20;
  PageRecorder dc;
  renderer.BeginJob(dc, inputs);
  renderer.SeekPage(c.page);
  renderer.PrintPage(c.page);
  renderer.EndJob();
  std::vector<Drawn> numbers;
  std::vector<Drawn> texts;
  for (const Drawn& d : dc.drawn) (d.text.starts_with("line ") ? texts : numbers).push_back(d);
  ASSERT_EQ(static_cast<int>(numbers.size()), c.numbers);
  ASSERT_EQ(texts.size(), numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int number = c.firstNumber + static_cast<int>(i);
    const int k = static_cast<int>(i);
    const int column = 100 + (k / 60) * 1100;
    EXPECT_EQ(numbers[i].text, std::to_string(number));
    EXPECT_EQ(texts[i].text, "line " + std::to_string(number));
    EXPECT_EQ(texts[i].x, column + gutter) << number;
    EXPECT_EQ(numbers[i].y, texts[i].y) << number;
    // Right-aligned: every number ends a blank before its text, whatever its digits.
    EXPECT_EQ(numbers[i].x + 20 * static_cast<int>(numbers[i].text.size()), column + gutter - 20) << number;
    EXPECT_EQ(numbers[i].font, texts[i].font);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineNumberTest,
                         ::testing::Values(NumberingCase{"NineLinesInOneColumn", 1, 9, 1, 1, 9},
                                           NumberingCase{"AHundredLinesInThreeColumns", 3, 100, 1, 1, 100},
                                           // The second page of 60 lines a page starts at line 61.
                                           NumberingCase{"TheSecondPageSoughtCarriesTheDocumentsNumbers", 1, 150, 2, 61,
                                                         60},
                                           NumberingCase{"TheLastPageOfThreeColumns", 3, 400, 3, 361, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows that a wrapped line goes on over carry no number, and their mark stands in the gutter, left
// of the text.
TEST_F(TextRendererTest, TheRowsThatAWrappedLineGoesOnOverCarryNoNumber) {
  settings().wrapLines = 1;
  settings().lineNumbers = 1;
  row() = {20, 50, 60, 120, 1};
  std::vector<std::string> lines(20, "ordinary");
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "word" + std::to_string(i) + " ";
  lines.insert(lines.begin() + 5, wide);
  Load(lines);
  const PrintInputs inputs = state_.Inputs();
  ASSERT_EQ(inputs.lineNumberCells, 3);
  PageRecorder dc;
  renderer.BeginJob(dc, inputs);
  renderer.PrintPage(1);
  renderer.EndJob();
  std::vector<std::string> numbers;
  int wordRows = 0;
  for (const Drawn& d : dc.drawn) {
    if (d.text.starts_with("word")) ++wordRows;
    if (!d.text.empty() && std::isdigit(static_cast<unsigned char>(d.text[0]))) numbers.push_back(d.text);
  }
  EXPECT_GT(wordRows, 1);
  std::vector<std::string> expected;
  for (int i = 1; i <= 21; ++i) expected.push_back(std::to_string(i));
  EXPECT_EQ(numbers, expected);
  ASSERT_FALSE(dc.strokes.empty());
  for (const Stroke& s : dc.strokes) {
    EXPECT_GT(std::min(s.x1, s.x2), 100) << "in the gutter";
    EXPECT_LT(std::max(s.x1, s.x2), 100 + 3 * 20) << "left of the text";
  }
}

struct MarkingCase {
  const char* name;
  std::int16_t printTitle;
  std::int16_t lineNumbers;
  std::int16_t wrapLines;
  std::int16_t proportionalTabs;
};

void PrintTo(const MarkingCase& c, std::ostream* os) {
  *os << c.name;
}

class MarkingTest : public TextRendererTest, public ::testing::WithParamInterface<MarkingCase> {};

// The surface is told what it draws: each row of text is a line of its own, drawn whole inside its
// mark, and the title, the numbers and the marks of rows that go on are the page's own. Marks never
// nest and nothing is drawn outside one.
TEST_P(MarkingTest, EveryRowIsALineAndTheRestArtifacts) {
  const MarkingCase& c = GetParam();
  settings().printTitle = c.printTitle;
  settings().lineNumbers = c.lineNumbers;
  settings().wrapLines = c.wrapLines;
  settings().proportionalTabs = c.proportionalTabs;
  row() = {20, 50, 60, 120, 1};
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "word" + std::to_string(i) + " ";
  Load({"first", "", "tab\there\tand there", wide, "last"});
  PageRecorder dc;
  renderer.BeginJob(dc, state_.Inputs());
  renderer.PrintPage(1);
  renderer.EndJob();
  std::string open;
  std::vector<std::string> lines;
  int artifacts = 0;
  int strokes = 0;
  for (const std::string& call : dc.calls) {
    if (call.starts_with("beginMarked(")) {
      ASSERT_EQ(open, "") << "a mark inside a mark";
      open = call;
      if (call == "beginMarked(line)") lines.emplace_back();
      if (call == "beginMarked(artifact)") ++artifacts;
    } else if (call == "endMarked") {
      ASSERT_NE(open, "") << "an end without a mark";
      open.clear();
    } else if (call.starts_with("drawText(") || call.starts_with("drawLine(")) {
      ASSERT_NE(open, "") << call << " outside a mark";
      if (call.starts_with("drawLine(")) {
        EXPECT_EQ(open, "beginMarked(artifact)") << call;
        ++strokes;
      } else if (open == "beginMarked(line)") {
        const std::size_t from = call.find('"') + 1;
        lines.back() += call.substr(from, call.size() - from - 2);
      }
    }
  }
  EXPECT_EQ(open, "") << "a mark left open";
  // A row is one line however many pieces it is drawn in; a wrapped line is a line a row.
  std::size_t wordRows = 0;
  for (const Drawn& d : dc.drawn) wordRows += d.text.starts_with("word") ? 1 : 0;
  ASSERT_EQ(wordRows > 1, c.wrapLines != 0);
  const std::size_t wrapped = wordRows - 1;
  ASSERT_EQ(lines.size(), 4u + wrapped);
  EXPECT_EQ(lines.front(), "first");
  EXPECT_EQ(lines.back(), "last");
  EXPECT_NE(lines[1].find("here"), std::string::npos) << lines[1];
  EXPECT_EQ(strokes, 4 * static_cast<int>(wrapped));
  const int numbers = c.lineNumbers != 0 ? 5 : 0;
  EXPECT_EQ(artifacts, (c.printTitle != 0 ? 1 : 0) + numbers + static_cast<int>(wrapped));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MarkingTest,
                         ::testing::Values(MarkingCase{"Plain", 0, 0, 0, 0}, MarkingCase{"WithTitle", 1, 0, 0, 0},
                                           MarkingCase{"NumberedAndWrapped", 1, 1, 1, 0},
                                           MarkingCase{"ProportionalTabs", 1, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quira
