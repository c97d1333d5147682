#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/pdf_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

// Texts as users print them, read back from the PDF: a log whose few lines run to thousands of
// characters and a header with four long lines, wrapped; the LGPL, whose form feeds start its pages, in
// one column and in three. On the built-in PDF printer, Letter at 300 dpi: device x lands at 18 + x ×
// 72 / 300 points, and the text starts below the top margin of 100 units.
namespace quira {
namespace {

using testing::PdfPageCount;
using testing::PdfWord;
using testing::PdfWords;
using testing::ProgramResult;
using testing::QuiraBinary;
using testing::ReadFile;
using testing::RunOptions;
using testing::RunProgram;
using testing::SplitLines;
using testing::TempDir;

constexpr double kTextTop = 18 + 100 * 72.0 / 300;
constexpr double kPrintableRight = 612 - 18;
constexpr const char* kLgpl = "/usr/share/common-licenses/LGPL-2.1";

std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A line of the page: its words joined by blanks, where it starts, and on which page.
struct PageLine {
  int page = 0;
  double left = 0;
  double top = 0;
  std::string text;
};

// The lines of text of a PDF in columns columns, without the title: its words grouped by page and by the
// top of their line, each line's words left to right, the lines of a page column by column and each
// column top down.
std::vector<PageLine> LinesOf(const std::vector<PdfWord>& words, int columns = 1) {
  std::map<std::pair<int, long>, std::vector<const PdfWord*>> byTop;
  for (const PdfWord& word : words) {
    if (word.yMin < kTextTop - 0.5) continue;
    byTop[{word.page, std::lround(word.yMin * 10)}].push_back(&word);
  }
  // The columns start 100 units in, each 2300 / columns wide.
  const double columnWidth = 2300.0 / columns * 72 / 300;
  const auto columnOf = [&](double left) { return static_cast<int>((left - 18 - 100 * 72.0 / 300) / columnWidth); };
  std::vector<PageLine> lines;
  for (auto& [key, row] : byTop) {
    std::sort(row.begin(), row.end(), [](const PdfWord* a, const PdfWord* b) { return a->xMin < b->xMin; });
    PageLine line{key.first, row.front()->xMin, row.front()->yMin, row.front()->text};
    for (std::size_t i = 1; i < row.size(); ++i) {
      if (columnOf(row[i]->xMin) != columnOf(line.left)) {
        lines.push_back(line);
        line = {key.first, row[i]->xMin, row[i]->yMin, row[i]->text};
        continue;
      }
      line.text += " " + row[i]->text;
    }
    lines.push_back(line);
  }
  std::stable_sort(lines.begin(), lines.end(), [&](const PageLine& a, const PageLine& b) {
    if (a.page != b.page) return a.page < b.page;
    if (columnOf(a.left) != columnOf(b.left)) return columnOf(a.left) < columnOf(b.left);
    return a.top < b.top;
  });
  return lines;
}

class CliFlowTest : public ::testing::Test {
 protected:
  CliFlowTest() {
    options_.env["PAPERSIZE"] = "letter";
    options_.env["QUIRA_WININI"] = dir_.PathOf("none.ini");
    options_.env["XDG_CONFIG_HOME"] = dir_.PathOf("config");
    options_.env["CUPS_SERVER"] = dir_.PathOf("no-scheduler.sock");
  }

  ProgramResult Run(std::vector<std::string> args) const {
    args.insert(args.end(), {"--printer", "Test,PDF," + dir_.path()});
    return RunProgram(QuiraBinary(), args, options_);
  }

  // The default row's pages and points, as --list gives them.
  std::pair<int, double> DefaultRow(const std::string& file, const std::vector<std::string>& options) const {
    std::vector<std::string> args = {"--list", file};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& line : SplitLines(Run(args).out)) {
      if (!line.ends_with("  *")) continue;
      std::istringstream in(line);
      int pages = 0;
      double points = 0;
      in >> pages >> points;
      return {pages, points};
    }
    return {0, 0};
  }

  // Prints file with options to a PDF of its own and gives its path.
  std::string Print(const std::string& file, std::vector<std::string> options) const {
    const std::string pdf = dir_.PathOf("printed-" + std::to_string(++printed_) + ".pdf");
    std::vector<std::string> args = {"--print", file, "-o", pdf};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult result = RunProgram(QuiraBinary(), args, options_);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return pdf;
  }

  TempDir dir_;
  RunOptions options_;
  mutable int printed_ = 0;
};

// A log as apt writes one: 200 short lines, and every tenth a list of packages thousands of characters
// long.
std::string AptLog() {
  std::string log;
  for (int entry = 0; entry < 20; ++entry) {
    log += "Start-Date: 2026-06-" + std::to_string(10 + entry % 18) + "  14:36:25\n";
    log += "Commandline: apt-get install -y package" + std::to_string(entry) + "\n";
    std::string install = "Install: ";
    const int packages = 60 + entry * 9;
    for (int p = 0; p < packages; ++p) {
      install += "lib" + std::string(1, static_cast<char>('a' + p % 26)) + "package" + std::to_string(p) +
                 ":amd64 (2." + std::to_string(p % 7) + "-" + std::to_string(entry) + "+deb12u1, automatic), ";
    }
    install.resize(install.size() - 2);
    log += install + "\n";
    for (int k = 0; k < 6; ++k) log += "Upgrade: tool" + std::to_string(k) + ":amd64 (1.0, 1.1)\n";
    log += "End-Date: 2026-06-" + std::to_string(10 + entry % 18) + "  14:36:29\n\n";
  }
  return log;
}

// A header of 475 lines, four of them 300 characters and more.
std::string HeaderWithFourLongLines() {
  std::string header;
  for (int i = 1; i <= 475; ++i) {
    if (i % 100 == 0) {
      std::string line = "#define LONG_TABLE_" + std::to_string(i) + " {";
      for (int k = 0; line.size() < 300 + static_cast<std::size_t>(i / 100) * 8; ++k)
        line += " entry_" + std::to_string(k) + ",";
      header += line + " }\n";
      continue;
    }
    header += "extern int function_number_" + std::to_string(i) + "(const char *name, int flags);  /* " +
              std::to_string(i) + " */\n";
  }
  return header;
}

// With wrapping, a few very long lines no longer make every character small: the log prints at the
// minimum height or larger, on about as many pages as its text needs at that size, every word whole and
// in its order, nothing past the printable width. Without wrapping the longest line still sets the size.
TEST_F(CliFlowTest, ALogWithVeryLongLinesPrintsAtTheMinimumHeightWhenWrapped) {
  const std::string file = dir_.Write("history.log", AptLog());
  const auto [unwrappedPages, unwrappedPoints] = DefaultRow(file, {});
  EXPECT_LT(unwrappedPoints, 3.0);
  const auto [pages, points] = DefaultRow(file, {"--wrap"});
  EXPECT_GE(points, 10.0);
  EXPECT_GE(pages, 5);
  EXPECT_LE(pages, 30);
  const std::string pdf = Print(file, {"--wrap"});
  EXPECT_EQ(PdfPageCount(pdf), pages);
  const std::vector<PdfWord> words = PdfWords(pdf);
  std::vector<std::string> printed;
  for (const PdfWord& word : words) {
    EXPECT_LE(word.xMax, kPrintableRight + 0.5) << word.text << " on page " << word.page;
    if (word.yMin >= kTextTop - 0.5) printed.push_back(word.text);
  }
  EXPECT_EQ(printed, WordsOf(AptLog()));
}

// Only the four long lines of the header wrap: every other line is a line of the page as it is, and
// each long one goes on over the lines after it; the default row prints at 10 points or more.
TEST_F(CliFlowTest, AHeaderWrapsOnlyItsFourLongLines) {
  const std::string text = HeaderWithFourLongLines();
  const std::string file = dir_.Write("table.h", text);
  EXPECT_GE(DefaultRow(file, {"--wrap"}).second, 10.0);
  const std::vector<PageLine> lines = LinesOf(PdfWords(Print(file, {"--wrap"})));
  std::size_t at = 0;
  int wrapped = 0;
  for (const std::string& source : SplitLines(text)) {
    ASSERT_LT(at, lines.size()) << source;
    const std::string whole = [&] {
      std::string joined;
      for (const std::string& word : WordsOf(source)) joined += (joined.empty() ? "" : " ") + word;
      return joined;
    }();
    if (lines[at].text == whole) {
      ++at;
      continue;
    }
    // A wrapped line: its rows, one after another, make the line.
    std::string rows = lines[at++].text;
    while (at < lines.size() && rows.size() < whole.size()) rows += " " + lines[at++].text;
    EXPECT_EQ(rows, whole);
    ++wrapped;
  }
  EXPECT_EQ(wrapped, 4);
  EXPECT_EQ(at, lines.size());
}

// The LGPL's form feeds start its pages: the line after each is the first of a page, in one column and
// in three, and the list's pages are the pages printed. Without form feeds the same text takes fewer.
TEST_F(CliFlowTest, TheLgplsFormFeedsStartItsPages) {
  ASSERT_TRUE(std::filesystem::exists(kLgpl)) << "base-files ships the licences";
  const std::string text = ReadFile(kLgpl);
  // The first words after each form feed.
  std::vector<std::string> afterFormFeeds;
  for (std::size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', at + 1)) {
    const std::vector<std::string> next = WordsOf(text.substr(at + 1, 200));
    if (!next.empty()) afterFormFeeds.push_back(next.front());
  }
  ASSERT_GE(afterFormFeeds.size(), 5u);
  for (const std::string columns : {"1", "3"}) {
    const auto [pages, points] = DefaultRow(kLgpl, {"--columns", columns});
    const std::string pdf = Print(kLgpl, {"--columns", columns});
    ASSERT_EQ(PdfPageCount(pdf), pages) << columns << " columns";
    const std::vector<PageLine> lines = LinesOf(PdfWords(pdf), std::stoi(columns));
    // The first line of each page, in its first column.
    std::vector<std::string> firstWords;
    int page = 0;
    for (const PageLine& line : lines) {
      if (line.page == page) continue;
      page = line.page;
      firstWords.push_back(WordsOf(line.text).front());
    }
    std::size_t found = 0;
    for (const std::string& first : afterFormFeeds) {
      found += std::find(firstWords.begin(), firstWords.end(), first) != firstWords.end() ? 1 : 0;
    }
    EXPECT_EQ(found, afterFormFeeds.size()) << columns << " columns";
    EXPECT_GT(pages, static_cast<int>(afterFormFeeds.size())) << columns << " columns";
    EXPECT_LT(DefaultRow(kLgpl, {"--columns", columns, "--no-form-feeds"}).first, pages) << columns;
    EXPECT_GT(points, 0) << columns;
  }
}

// Every row of the list prints the pages it lists, with wrapping and form feeds both at work.
TEST_F(CliFlowTest, EveryRowPrintsThePagesItListsWithWrapAndFormFeeds) {
  const std::string file = dir_.Write("both.txt", AptLog() + "\f" + HeaderWithFourLongLines());
  std::vector<int> listed;
  bool rows = false;
  for (const std::string& line : SplitLines(Run({"--list", file, "--wrap"}).out)) {
    if (rows) listed.push_back(std::stoi(line));
    rows = rows || line == " pgs    pts    lpp     x%";
  }
  ASSERT_GE(listed.size(), 3u);
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const std::string pdf = Print(file, {"--wrap", "--candidate", std::to_string(k + 1)});
    EXPECT_EQ(PdfPageCount(pdf), listed[k]) << "row " << k + 1;
  }
}

// In a tab table, a line that begins with a Hebrew or an Arabic letter keeps its columns left to right
// with and without proportional tabs: the letter first, its name and its code point after it.
TEST_F(CliFlowTest, ATabTableKeepsItsColumnsInRightToLeftLines) {
  const std::string file = dir_.Write("letters.txt",
                                      "Letter\tName\tCode\n"
                                      "\xD7\x98\tTj\t05D8\n"
                                      "\xD8\xA8\tBeh\t0628\n"
                                      "B\tBeta\t0042\n");
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--proportional-tabs"}}) {
    const std::vector<PdfWord> words = PdfWords(Print(file, options));
    const auto left = [&](const std::string& text) {
      for (const PdfWord& word : words) {
        if (word.text == text) return word.xMin;
      }
      return -1.0;
    };
    for (const auto& [letter, name, code] :
         {std::tuple<std::string, std::string, std::string>{"\xD7\x98", "Tj", "05D8"}, {"\xD8\xA8", "Beh", "0628"}}) {
      ASSERT_GE(left(letter), 0) << letter;
      EXPECT_LT(left(letter), left(name)) << name << (options.empty() ? "" : " with proportional tabs");
      EXPECT_LT(left(name), left(code)) << code << (options.empty() ? "" : " with proportional tabs");
    }
  }
}

// A text's lines as their numbered lines read: the number, then the line's words, for each line of the
// source that has one (the empty line after the last line break has none).
std::vector<std::string> NumberedSourceLines(const std::string& text) {
  std::vector<std::string> lines;
  int number = 0;
  for (const std::string& source : SplitLines(text)) {
    std::string line = std::to_string(++number);
    for (const std::string& word : WordsOf(source)) line += " " + word;
    lines.push_back(line);
  }
  return lines;
}

// The points from the page's left edge to the right edge of column (counted from 0) of columns.
double ColumnRight(int column, int columns) {
  return 18 + (100 + (column + 1) * 2300.0 / columns) * 72 / 300;
}

struct NumberedCase {
  const char* name;
  std::string file;
  std::vector<std::string> options;
  int columns;
};

void PrintTo(const NumberedCase& c, std::ostream* os) {
  *os << c.name;
}

class CliLineNumbersTest : public CliFlowTest, public ::testing::WithParamInterface<NumberedCase> {};

// Each line of the page is its number, then the source line's words; the numbers of a column end where
// one another end (right-aligned), no word runs past its column, and row 1 still fills its column.
TEST_P(CliLineNumbersTest, EveryLineStartsWithItsNumberAndStaysInItsColumn) {
  const NumberedCase& c = GetParam();
  ASSERT_TRUE(std::filesystem::exists(c.file)) << c.file;
  std::vector<std::string> options = c.options;
  // Row 1 of the list: its widest line, its number included, just fills the column.
  options.insert(options.end(), {"--line-numbers", "--columns", std::to_string(c.columns), "--candidate", "1"});
  const std::string pdf = Print(c.file, options);
  const std::vector<PdfWord> words = PdfWords(pdf);
  const std::vector<PageLine> lines = LinesOf(words, c.columns);
  std::vector<std::string> printed;
  for (const PageLine& line : lines) printed.push_back(line.text);
  EXPECT_EQ(printed, NumberedSourceLines(ReadFile(c.file)));
  const double columnWidth = 2300.0 / c.columns * 72 / 300;
  std::map<std::pair<int, int>, double> numberEnds;  // by page and column
  double widest = 0;
  for (const PdfWord& word : words) {
    if (word.yMin < kTextTop - 0.5) continue;
    const int column = static_cast<int>((word.xMin - 18 - 100 * 72.0 / 300) / columnWidth);
    EXPECT_LE(word.xMax, ColumnRight(column, c.columns) + 0.5) << word.text << " on page " << word.page;
    widest = std::max(widest, word.xMax - (ColumnRight(column, c.columns) - columnWidth));
  }
  for (const PageLine& line : lines) {
    const int column = static_cast<int>((line.left - 18 - 100 * 72.0 / 300) / columnWidth);
    for (const PdfWord& word : words) {
      if (word.page != line.page || std::abs(word.xMin - line.left) > 0.01 || std::abs(word.yMin - line.top) > 0.01) {
        continue;
      }
      const auto [it, added] = numberEnds.try_emplace({line.page, column}, word.xMax);
      // Digits are as wide as one another in the body face: every number ends where the first did.
      EXPECT_NEAR(word.xMax, it->second, 0.3) << word.text << " on page " << word.page;
    }
  }
  EXPECT_GT(widest, columnWidth * 0.9) << "the widest line with its number";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CliLineNumbersTest,
    ::testing::Values(NumberedCase{"TheGplInOneColumn", "/usr/share/common-licenses/GPL-3", {}, 1},
                      NumberedCase{"TheGplInThreeColumns", "/usr/share/common-licenses/GPL-3", {}, 3},
                      NumberedCase{"StdioWithProportionalTabs", "/usr/include/stdio.h", {"--proportional-tabs"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrapped line's rows after its first carry no number: the numbered lines are the header's lines, and
// the rows between them are the long lines going on.
TEST_F(CliFlowTest, OnlyTheFirstRowOfAWrappedLineIsNumbered) {
  const std::string text = HeaderWithFourLongLines();
  const std::string file = dir_.Write("table.h", text);
  const std::vector<PageLine> lines = LinesOf(PdfWords(Print(file, {"--wrap", "--line-numbers"})));
  int expected = 0;
  int continued = 0;
  for (const PageLine& line : lines) {
    const std::string first = WordsOf(line.text).front();
    if (first == std::to_string(expected + 1)) {
      ++expected;
    } else {
      ++continued;
      EXPECT_TRUE(first.starts_with("entry_")) << line.text;
    }
  }
  EXPECT_EQ(expected, 475);
  EXPECT_GT(continued, 4);
}

// A page range prints the document's own numbers: the first line of the range's first page is the one
// after the lines of the pages before it, and the gutter holds five digits. The text is as long as a
// document may be: 16,381 lines and the empty one after the last line break.
TEST_F(CliFlowTest, APageRangeKeepsTheDocumentsLineNumbers) {
  std::string text;
  for (int i = 1; i <= 16381; ++i) text += "entry " + std::to_string(i) + "\n";
  const std::string file = dir_.Write("long.txt", text);
  int perPage = 0;
  for (const std::string& line : SplitLines(Run({"--list", file, "--line-numbers"}).out)) {
    if (!line.ends_with("  *")) continue;
    std::istringstream in(line);
    int pages = 0;
    double points = 0;
    in >> pages >> points >> perPage;
  }
  ASSERT_GT(perPage, 0);
  const std::string pdf = Print(file, {"--line-numbers", "--page-range", "3-4"});
  ASSERT_EQ(PdfPageCount(pdf), 2);
  const std::vector<PageLine> lines = LinesOf(PdfWords(pdf));
  ASSERT_EQ(static_cast<int>(lines.size()), 2 * perPage);
  for (int k = 0; k < 2 * perPage; ++k) {
    const int number = 2 * perPage + 1 + k;
    EXPECT_EQ(lines[static_cast<std::size_t>(k)].text, std::to_string(number) + " entry " + std::to_string(number));
  }
}

// A title of one's own: the title line reads it in place of the path, with the date and the pages; for
// standard input it names the document too, in the listing and in the PDF's file name.
TEST_F(CliFlowTest, ATitleOfOnesOwnStandsInThePathsPlace) {
  const std::string file = dir_.Write("notes.txt", "first line\nsecond line\n");
  const std::vector<PdfWord> words = PdfWords(Print(file, {"--title-text", "Weekly Report"}));
  std::string title;
  for (const PdfWord& word : words) {
    if (word.yMin < kTextTop - 0.5) title += (title.empty() ? "" : " ") + word.text;
  }
  EXPECT_NE(title.find("Weekly Report"), std::string::npos) << title;
  EXPECT_EQ(title.find("notes.txt"), std::string::npos) << title;
  const std::vector<std::string> listed = SplitLines(Run({"--list", file, "--title-text", "Weekly Report"}).out);
  ASSERT_GE(listed.size(), 2u);
  EXPECT_TRUE(listed[0].ends_with("  Weekly Report")) << listed[0];
  EXPECT_EQ(listed[1], "notes.txt");

  RunOptions piped = options_;
  piped.input = "built\nall\n";
  const std::string folder = dir_.PathOf("out");
  std::filesystem::create_directories(folder);
  const ProgramResult printed =
      RunProgram(QuiraBinary(), {"--print", "--title-text", "nightly build", "-o", folder + "/"}, piped);
  ASSERT_EQ(printed.exitStatus, 0) << printed.err;
  EXPECT_TRUE(std::filesystem::exists(folder + "/nightly build.pdf")) << printed.out;
  const ProgramResult list = RunProgram(QuiraBinary(), {"--list", "--title-text", "nightly build"}, piped);
  const std::vector<std::string> lines = SplitLines(list.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with("  nightly build")) << lines[0];
  EXPECT_EQ(lines[1], "nightly build");

  const ProgramResult refused = Run({"--list", file, "--title-text", "two\nlines"});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_NE(refused.err.find("--title-text takes text without control characters"), std::string::npos);
}

}  // namespace
}  // namespace quira
