#include "fit/text_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fit/fit_documents.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/line_width.h"
#include "platform/platform.h"
#include "store/clipboard_source.h"

// The rows a document prints as: its lines, wrapped where a few are far wider than the rest, and broken
// onto pages at form feeds. Measured with a face whose lower-case letters are the average width, its
// capitals twice that, 'i' and the blank half.
namespace quira {
namespace {

using testing::DocumentOf;
using testing::TableFonts;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// count words of nine letters, a blank between each two.
std::string Words(int count) {
  std::string text = "abcdefghi";
  for (int i = 1; i < count; ++i) text += " abcdefghi";
  return text;
}

std::vector<std::string> Repeated(const std::string& line, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), line);
}

std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A row as a test names it: its text, with "> " ahead of it where it goes on from the row above, and
// "| " where it starts a page.
using Shown = std::vector<std::string>;

class TextFlowTest : public ::testing::Test {
 protected:
  TextFlowTest() : body_(MakeBody()) {}

  FontSpec MakeBody() {
    platform_.fonts = &fonts_;
    FontSpec body(platform_, platform::FaceKind::Sans, "Arial");
    body.height100 = 100;
    body.width100 = 40;
    return body;
  }

  // The flow of document with the settings, at the wrap width that readable allows.
  std::shared_ptr<const TextFlow> Flow(std::shared_ptr<const LineStore> document, int readable = 200) {
    measured_ = std::make_shared<const MeasuredText>(std::move(document), settings, body_);
    PrintedWidth width(settings, body_);
    return std::make_shared<const TextFlow>(measured_, measured_->WrapWidth(readable), width);
  }

  static Shown Show(const TextFlow& flow) {
    Shown shown;
    const std::vector<int> starts = flow.PageStarts(1000);
    for (int i = 0; i < flow.rowCount(); ++i) {
      const FlowRow row = flow.Row(i);
      const bool page = i > 0 && std::find(starts.begin(), starts.end(), i) != starts.end();
      shown.push_back(std::string(page ? "| " : "") + (row.continues ? "> " : "") +
                      std::string(row.text, static_cast<std::size_t>(row.length)));
    }
    return shown;
  }

  LayoutSettings settings;
  TableFonts fonts_;
  platform::Platform platform_;
  FontSpec body_;
  std::shared_ptr<const MeasuredText> measured_;
};

// Off, every line is one row and nothing breaks the pages, whatever the lines hold: the ten settings' rows.
TEST_F(TextFlowTest, WithoutWrapOrFormFeedsTheRowsAreTheLines) {
  settings.formFeeds = 0;
  const std::vector<std::string> lines = {"one", std::string(300, 'w'), "\fthree\f", ""};
  const std::shared_ptr<const TextFlow> flow = Flow(DocumentOf(lines));
  ASSERT_EQ(flow->rowCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(flow->Row(i).text, static_cast<std::size_t>(flow->Row(i).length)), lines[i]);
    EXPECT_EQ(flow->Row(i).line, i + 1);
    EXPECT_FALSE(flow->Row(i).continues);
  }
  EXPECT_EQ(flow->Pages(3), 2);
  EXPECT_EQ(flow->PageStarts(3), (std::vector<int>{0, 3}));
  EXPECT_EQ(flow->longest(), 300);
}

struct FormFeedCase {
  const char* name;
  std::vector<std::string> lines;
  Shown rows;
};

void PrintTo(const FormFeedCase& c, std::ostream* os) {
  *os << c.name;
}

class FormFeedTest : public TextFlowTest, public ::testing::WithParamInterface<FormFeedCase> {};

// A form feed ends the page and what follows starts the next; a page with nothing on it yet is not
// ended, so no form feed makes an empty page.
TEST_P(FormFeedTest, StartsTheNextPage) {
  EXPECT_EQ(Show(*Flow(DocumentOf(GetParam().lines))), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FormFeedTest,
    ::testing::Values(FormFeedCase{"OnALineOfItsOwn", {"a", "b", "\f", "c"}, {"a", "b", "| c"}},
                      FormFeedCase{"InsideALine", {"before\fafter"}, {"before", "| after"}},
                      FormFeedCase{"BlanksAtTheFormFeedEndNothing", {"before   \f   after"}, {"before", "|    after"}},
                      FormFeedCase{"AtTheStartMakesNoEmptyPage", {"\f", "a"}, {"a"}},
                      FormFeedCase{"DoubledMakesNoEmptyPage", {"a", "\f\f", "\f", "b"}, {"a", "| b"}},
                      // The empty line that a final line feed leaves after it prints no page either.
                      FormFeedCase{"AtTheEndMakesNoEmptyPage", {"a", "\f", ""}, {"a"}},
                      FormFeedCase{"EmptyLinesAfterItKeepTheirRows", {"a", "\f", "", "b"}, {"a", "| ", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each page between two form feeds takes its own pages, at any count of rows a page.
TEST_F(TextFlowTest, FormFeedPagesAreCountedWhereTheRowsGo) {
  // Sections of 5, 2 and 7 rows.
  std::vector<std::string> lines = Repeated("x", 5);
  lines.push_back("\fy");
  lines.push_back("y");
  lines.push_back("\f");
  for (const std::string& line : Repeated("z", 7)) lines.push_back(line);
  const std::shared_ptr<const TextFlow> flow = Flow(DocumentOf(lines));
  ASSERT_EQ(flow->rowCount(), 14);
  EXPECT_EQ(flow->Pages(100), 3);
  EXPECT_EQ(flow->PageStarts(100), (std::vector<int>{0, 5, 7}));
  EXPECT_EQ(flow->Pages(3), 2 + 1 + 3);
  EXPECT_EQ(flow->PageStarts(3), (std::vector<int>{0, 3, 5, 7, 10, 13}));
  EXPECT_EQ(flow->Pages(0), 0);
  settings.formFeeds = 0;
  EXPECT_EQ(Flow(DocumentOf(lines))->Pages(100), 1);
}

struct WrapCase {
  const char* name;
  std::vector<std::string> lines;
  int wrapWidth;
  int wrappedPieces;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
  *os << c.name;
}

class WrapWidthTest : public TextFlowTest, public ::testing::WithParamInterface<WrapCase> {};

// The wrap width is what the text's ordinary lines take, so that only the few far wider ones wrap.
TEST_P(WrapWidthTest, IsWhatTheOrdinaryLinesTake) {
  settings.wrapLines = 1;
  const WrapCase& c = GetParam();
  const std::shared_ptr<const TextFlow> flow = Flow(DocumentOf(c.lines), 150);
  EXPECT_EQ(flow->wrapWidth(), c.wrapWidth);
  EXPECT_EQ(flow->wrappedPieces(), c.wrappedPieces);
  EXPECT_LE(flow->longest(), c.wrapWidth);
}

// 200 lines of 69 characters, and others after them.
std::vector<std::string> Ordinary(std::vector<std::string> more) {
  std::vector<std::string> lines = Repeated(Words(7), 200);
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapWidthTest,
    ::testing::Values(WrapCase{"NoOutliersWrapNothing", Ordinary({}), 69, 0},
                      // The widest is within a quarter of the rest: the text keeps its rows.
                      WrapCase{"ALittleWiderWrapsNothing", Ordinary({Words(8)}), 79, 0},
                      WrapCase{"FourFarWiderLinesWrap", Ordinary(Repeated(Words(33), 4)), 69, 4},
                      // Lines a little wider than the ordinary ones do not wrap, though fewer than 2 % of them.
                      WrapCase{"TheSlightlyWiderOnesAreOrdinaryToo", Ordinary({Words(8), Words(8), Words(40)}), 79, 1},
                      // More than 2 % of wide lines are the text's own width: nothing wraps at 150 readable.
                      WrapCase{"ManyWideLinesAreTheTextsWidth", Ordinary(Repeated(Words(14), 20)), 139, 0},
                      // Past where row 0 stays readable, wide lines wrap at the readable width.
                      WrapCase{"NoWiderThanReadable", Ordinary(Repeated(Words(40), 100)), 150, 100},
                      // Short ordinary lines: never narrower than 60.
                      WrapCase{"NeverBelowSixty",
                               [] {
                                 std::vector<std::string> lines = Repeated("short", 100);
                                 lines.push_back(Words(50));
                                 return lines;
                               }(),
                               60, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A wide line goes on over rows no wider than the wrap width, each broken after the last blank that
// fits: its words are whole and in order, and each continuation is marked.
TEST_F(TextFlowTest, ALineIsBrokenAtTheLastBlankThatFits) {
  settings.wrapLines = 1;
  const std::string wide = "   indented " + Repeat("word ", 40) + "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKL end";
  std::vector<std::string> lines = Repeated("short", 100);
  lines.push_back(wide);
  const std::shared_ptr<const TextFlow> flow = Flow(DocumentOf(lines));
  ASSERT_EQ(flow->wrapWidth(), 60);
  PrintedWidth width(settings, body_);
  std::string joined;
  for (int i = 100; i < flow->rowCount(); ++i) {
    const FlowRow row = flow->Row(i);
    const std::string text(row.text, static_cast<std::size_t>(row.length));
    EXPECT_LE(width.Cells(row.text, row.length), 60) << text;
    EXPECT_EQ(row.continues, i > 100) << text;
    EXPECT_EQ(row.line, 101);
    EXPECT_NE(text.back(), ' ') << text;
    if (row.continues) {
      EXPECT_NE(text.front(), ' ') << text;
    }
    joined += text + " ";
  }
  // The leading blanks stay on the first row.
  EXPECT_EQ(std::string(flow->Row(100).text, 11), "   indented");
  // 26 + 12 capitals print as 76 average characters: wider than a row, the word alone is cut at the width.
  EXPECT_EQ(std::string(flow->Row(flow->rowCount() - 3).text, 4), "word");
  EXPECT_EQ(std::string(flow->Row(flow->rowCount() - 2).text,
                        static_cast<std::size_t>(flow->Row(flow->rowCount() - 2).length)),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
  // The cut word is the one word more.
  EXPECT_EQ(WordsOf(joined).size(), WordsOf(wide).size() + 1);
}

// No row is blanks alone: blanks wider than a row ahead of a wide line's text are left out, where they
// would print a row of nothing.
TEST_F(TextFlowTest, BlanksWiderThanARowMakeNoRow) {
  settings.wrapLines = 1;
  std::vector<std::string> lines = Repeated("short", 100);
  lines.push_back(std::string(70, ' ') + Words(20));
  const std::shared_ptr<const TextFlow> flow = Flow(DocumentOf(lines));
  ASSERT_EQ(flow->wrapWidth(), 60);
  ASSERT_GT(flow->rowCount(), 101);
  EXPECT_EQ(std::string(flow->Row(100).text, 9), "abcdefghi");
  for (int i = 100; i < flow->rowCount(); ++i) {
    const FlowRow row = flow->Row(i);
    EXPECT_NE(std::string(row.text, static_cast<std::size_t>(row.length)).find_first_not_of(' '), std::string::npos);
  }
}

// Random texts: every row within the wrap width unless one character alone is wider, every character
// of every line kept in order, no row of blanks alone.
TEST_F(TextFlowTest, WrappedRowsKeepEveryCharacterInOrder) {
  settings.wrapLines = 1;
  std::mt19937 random(29);
  const std::string letters = "aiMW   \xC3\xA9";
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> lines;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      std::string line;
      const int length = static_cast<int>(random() % (random() % 8 == 0 ? 500 : 70));
      while (static_cast<int>(line.size()) < length) {
        const std::size_t pick = random() % (letters.size() - 1);
        line += pick == letters.size() - 2 ? std::string("\xC3\xA9") : std::string(1, letters[pick]);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    const std::shared_ptr<const TextFlow> flow = Flow(DocumentOf(lines), 1 + static_cast<int>(random() % 200));
    PrintedWidth width(settings, body_);
    std::vector<std::string> rebuilt(lines.size());
    for (int i = 0; i < flow->rowCount(); ++i) {
      const FlowRow row = flow->Row(i);
      const std::string text(row.text, static_cast<std::size_t>(row.length));
      if (width.Cells(row.text, row.length) > flow->wrapWidth()) {
        EXPECT_LE(row.length, 2) << "round " << round << ": " << text;
      }
      ASSERT_GE(row.line, 1);
      std::string& line = rebuilt[static_cast<std::size_t>(row.line - 1)];
      line += text;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string squeezed;
      for (const char c : lines[i]) {
        if (c != ' ') squeezed += c;
      }
      std::string got;
      for (const char c : rebuilt[i]) {
        if (c != ' ') got += c;
      }
      ASSERT_EQ(got, squeezed) << "round " << round << ", line " << i + 1;
    }
  }
}

// The store's pieces of a line longer than 511 bytes are joined back with the blanks of their cut, and
// wrap at blanks: no word is split where the store cut the line. Without wrapping they stay its rows.
TEST_F(TextFlowTest, PiecesOfALongLineAreJoinedBeforeTheyWrap) {
  // 1500 bytes of words; the cuts at 511 and 1022 fall inside words.
  std::string line;
  for (int i = 0; line.size() < 1500; ++i) line += "w" + std::to_string(i) + "x ";
  line.pop_back();
  const std::string text = Repeat("an ordinary line\r", 50) + line + "\r";
  ClipboardSource source(text.c_str(), text.size() + 1, 0);
  testing::KeepLines keep;
  const auto document = std::make_shared<const LineStore>(source, keep);
  ASSERT_EQ(document->LineCount(), 53);
  ASSERT_TRUE(document->GoesOnInNext(51));
  settings.formFeeds = 0;
  EXPECT_EQ(Flow(document)->rowCount(), 53);
  settings.wrapLines = 1;
  const std::shared_ptr<const TextFlow> flow = Flow(document);
  std::string joined;
  for (int i = 50; i < flow->rowCount(); ++i) {
    const FlowRow row = flow->Row(i);
    EXPECT_EQ(row.line, 51);
    joined += std::string(row.text, static_cast<std::size_t>(row.length)) + " ";
  }
  EXPECT_EQ(WordsOf(joined), WordsOf(line));
}

}  // namespace
}  // namespace quira
