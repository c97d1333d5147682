#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/slow_relay.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

// quira10 --print, on the built-in PDF printer (Letter, 300 dpi: 2400 x 3150 device units a quarter inch
// inside the sheet, so device x lands at 18 + x * 72 / 300 points) and on a queue of a private CUPS
// scheduler.
namespace quira {
namespace {

using testing::PdfPageCount;
using testing::PdfText;
using testing::PdfWord;
using testing::PdfWords;
using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunningProgram;
using testing::RunOptions;
using testing::RunProgram;
using testing::SplitLines;
using testing::TempDir;
using testing::VirtualDisplay;

// Numbered lines, so that their order can be read back.
std::string NumberedLines(int count, const std::string& tail = " of the text") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line" + std::to_string(10000 + i) + tail + "\n";
  text.pop_back();
  return text;
}

double PointsOf(int deviceX) {
  return 18 + deviceX * 72.0 / 300;
}

// The words of a page that stand in its top margin, above the first line of text: the title's.
std::vector<PdfWord> TitleWords(const std::vector<PdfWord>& words, int page) {
  std::vector<PdfWord> title;
  for (const PdfWord& word : words) {
    if (word.page == page && word.yMax <= PointsOf(100) + 1) title.push_back(word);
  }
  return title;
}

class CliPrintTest : public ::testing::Test {
 protected:
  CliPrintTest() {
    std::filesystem::create_directory(out_.PathOf("pdf"));
    folder_ = out_.PathOf("pdf");
    options_.env["PAPERSIZE"] = "letter";
    options_.env["QUIRA_WININI"] = out_.PathOf("win.ini");
    options_.env["CUPS_SERVER"] = out_.PathOf("no-scheduler.sock");
  }

  std::string Printer() const { return "Test PDF,PDF," + folder_; }

  ProgramResult Print(std::vector<std::string> args) {
    args.insert(args.begin(), "--print");
    args.insert(args.end(), {"--printer", Printer()});
    return RunProgram(QuiraBinary(), args, options_);
  }

  struct Row {
    int pages = -1;
    int linesPerColumn = -1;
    int percent = -1;
  };

  // The marked row, or row `candidate`, as --list shows it.
  Row ListedRow(const std::string& file, std::vector<std::string> options, int candidate = 0,
                const std::string& printer = "") {
    std::vector<std::string> args = {"--list", file, "--printer", printer.empty() ? Printer() : printer};
    args.insert(args.end(), options.begin(), options.end());
    const std::vector<std::string> out = SplitLines(RunProgram(QuiraBinary(), args, options_).out);
    int row = 0;
    bool inRows = false;
    for (const std::string& line : out) {
      if (line == " pgs    pts    lpp     x%") {
        inRows = true;
        continue;
      }
      if (!inRows) continue;
      ++row;
      const bool marked = line.size() > 3 && line.compare(line.size() - 3, 3, "  *") == 0;
      if (candidate != row && (candidate != 0 || !marked)) continue;
      std::istringstream fields(line);
      Row listed;
      std::string points;
      fields >> listed.pages >> points >> listed.linesPerColumn >> listed.percent;
      return listed;
    }
    return {};
  }

  // The number of rows that --list shows.
  int ListedRows(const std::string& file, std::vector<std::string> options) {
    int rows = 0;
    while (ListedRow(file, options, rows + 1).pages > 0) ++rows;
    return rows;
  }

  int ListedPages(const std::string& file, std::vector<std::string> options) {
    return ListedRow(file, std::move(options)).pages;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir in_;
  TempDir out_;
  std::string folder_;
  RunOptions options_;
};

TEST_F(CliPrintTest, PrintsEveryLineInOrderOnThePagesTheRowSays) {
  const std::string file = in_.Write("report.txt", NumberedLines(300));
  const int pages = ListedPages(file, {});
  ASSERT_GE(pages, 2);
  const ProgramResult result = Print({file});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, folder_ + "/report.txt.pdf\n");
  const std::string pdf = folder_ + "/report.txt.pdf";
  EXPECT_EQ(PdfPageCount(pdf), pages);
  const std::string text = PdfText(pdf);
  std::size_t at = 0;
  for (int i = 1; i <= 300; ++i) {
    at = text.find("line" + std::to_string(10000 + i) + " of the text", at);
    ASSERT_NE(at, std::string::npos) << "line " << i << " missing or out of order";
  }
}

// A text printed to a PDF file asks nothing of CUPS, and the program does not load libcups for it: the
// library, with the TLS, Kerberos and DNS-SD libraries that it brings, took a fifth of the start. (The
// CUPS tests through a private scheduler show that the library is there when a printer needs it.)
TEST_F(CliPrintTest, PrintingToAPdfFileLeavesTheCupsLibraryUnloaded) {
  const std::string file = in_.Write("note.txt", NumberedLines(20));
  options_.env["LD_DEBUG"] = "files";
  const ProgramResult result = Print({file});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, folder_ + "/note.txt.pdf\n");
  // The loader names each library it opens: the trace is there, and libcups is not in it.
  EXPECT_NE(result.err.find("file=libQt6Gui.so.6"), std::string::npos) << result.err.substr(0, 2000);
  EXPECT_EQ(result.err.find("libcups"), std::string::npos);
}

TEST_F(CliPrintTest, TheTitleCarriesDateTimePathAndPageOnEveryPage) {
  const std::string file = in_.Write("titled.txt", NumberedLines(200));
  const int pages = ListedPages(file, {});
  ASSERT_GE(pages, 2);
  ASSERT_EQ(Print({file}).exitStatus, 0);
  const std::vector<PdfWord> words = PdfWords(folder_ + "/titled.txt.pdf");
  for (int page = 1; page <= pages; ++page) {
    std::vector<std::string> title;
    for (const PdfWord& word : TitleWords(words, page)) title.push_back(word.text);
    ASSERT_EQ(title.size(), 4u) << "page " << page;
    EXPECT_TRUE(std::regex_match(title[0], std::regex(R"(\d\d-\d\d-\d\d)"))) << title[0];
    EXPECT_TRUE(std::regex_match(title[1], std::regex(R"(\d\d\.\d\d)"))) << title[1];
    EXPECT_EQ(title[2], file);
    EXPECT_EQ(title[3], std::to_string(page) + "/" + std::to_string(pages));
  }
}

class SeparatorTitleTest : public CliPrintTest, public ::testing::WithParamInterface<const char*> {};

// A file whose name holds a line or paragraph separator is named in the title line with a blank there,
// and the rest of its name and the page's number follow it.
TEST_P(SeparatorTitleTest, TheNameGoesOnAfterTheSeparator) {
  const std::string file = in_.Write(std::string("first") + GetParam() + "second.txt", NumberedLines(200));
  const int pages = ListedPages(file, {});
  ASSERT_GE(pages, 2);
  ASSERT_EQ(Print({file}).exitStatus, 0);
  const std::vector<std::string> pdfs = testing::FilesIn(folder_);
  ASSERT_EQ(pdfs.size(), 1u);
  std::vector<std::string> title;
  for (const PdfWord& word : TitleWords(PdfWords(folder_ + "/" + pdfs[0]), 2)) title.push_back(word.text);
  ASSERT_EQ(title.size(), 5u);
  EXPECT_EQ(title[2], in_.path() + "/first");
  EXPECT_EQ(title[3], "second.txt");
  EXPECT_EQ(title[4], "2/" + std::to_string(pages));
}

INSTANTIATE_TEST_SUITE_P(Separators, SeparatorTitleTest, ::testing::Values("\xE2\x80\xA8", "\xE2\x80\xA9"),
                         [](const auto& info) { return info.index == 0 ? "Line" : "Paragraph"; });

TEST_F(CliPrintTest, AOnePageDocumentHasTheTitleAloneAndNoTitleWithNoTitle) {
  const std::string file = in_.Write("short.txt", NumberedLines(5));
  ASSERT_EQ(Print({file}).exitStatus, 0);
  std::string text = PdfText(folder_ + "/short.txt.pdf");
  EXPECT_NE(text.find(file), std::string::npos);
  EXPECT_EQ(text.find("1/1"), std::string::npos);
  std::filesystem::remove(folder_ + "/short.txt.pdf");
  ASSERT_EQ(Print({file, "--no-title"}).exitStatus, 0);
  text = PdfText(folder_ + "/short.txt.pdf");
  EXPECT_EQ(text.find(file), std::string::npos);
  EXPECT_NE(text.find("line10005"), std::string::npos);
}

// Ordinary prose, whose letters come in the proportions that the average character width is taken by.
constexpr const char* kProse =
    "It was a bright cold day in April, and the clocks were striking the hours;\n"
    "the wind swept little eddies of dust and torn paper into the square,\n"
    "and the people who crossed it kept their heads down against the weather.\n"
    "Nobody looked up at the posters that had been pasted on the walls again,\n"
    "for everyone knew what they said, and everyone had long stopped reading\n"
    "them, as one stops reading the names of the streets in a town one knows.\n";

TEST_F(CliPrintTest, TheFirstCandidatesLongestLineOfProseFillsItsColumn) {
  const std::string file = in_.Write("prose.txt", kProse);
  ASSERT_EQ(Print({file, "--candidate", "1", "--no-title"}).exitStatus, 0);
  const std::vector<PdfWord> words = PdfWords(folder_ + "/prose.txt.pdf");
  double start = 1e9;
  double end = 0;
  for (const PdfWord& word : words) {
    // The longest line is the first; its words share its top edge.
    if (std::abs(word.yMin - words.front().yMin) > 0.5) continue;
    start = std::min(start, word.xMin);
    end = std::max(end, word.xMax);
  }
  // 74 characters and 2 to pad in a column of 2300 dots: 74 / 76 of it at the average width. A line's
  // own letters and stops make it some percent narrower or wider than the average of text; a measure
  // over every glyph of the face would leave it at three quarters.
  const double share = (end - start) / (2300 * 72.0 / 300);
  EXPECT_NEAR(start, PointsOf(100), 1);
  EXPECT_GT(share, 0.88);
  EXPECT_LT(share, 1.0);
}

TEST_F(CliPrintTest, LinesWiderThanTheAverageStayWholeInTheirColumnAndNothingShowsOutsideThePage) {
  // Capital Ws are twice the average wide: the first row is fitted to how wide they print, so all sixty of
  // them fill the column and stay in it. With no top margin the title's bottom edge is the printable area's
  // top edge, so the title is all outside.
  std::string text = std::string(60, 'W') + "\n";
  for (int i = 0; i < 100; ++i) text += "a line " + std::to_string(i) + "\n";
  const std::string file = in_.Write("wide.txt", text);
  ASSERT_EQ(Print({file, "--candidate", "1", "--top-margin", "0"}).exitStatus, 0);
  const std::string pdf = folder_ + "/wide.txt.pdf";
  ASSERT_GE(PdfPageCount(pdf), 2);
  for (int page : {1, 2}) {
    const testing::PdfInk ink = testing::PdfInkOfPage(pdf, page);
    ASSERT_FALSE(ink.empty()) << "page " << page;
    // Letter is 612 x 792 points, printable a quarter inch inside its edges.
    EXPECT_GE(ink.left, 18) << "page " << page;
    EXPECT_GE(ink.top, 18) << "page " << page;
    EXPECT_LE(ink.right, 612 - 18) << "page " << page;
    EXPECT_LE(ink.bottom, 792 - 18) << "page " << page;
  }
  const std::vector<PdfWord> words = PdfWords(pdf);
  const auto ws = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text[0] == 'W'; });
  ASSERT_NE(ws, words.end());
  EXPECT_EQ(ws->text, std::string(60, 'W'));
  EXPECT_LE(ws->xMax, PointsOf(100 + 2300));
  EXPECT_GT(ws->xMax - PointsOf(100), 0.9 * 2300 * 72.0 / 300) << "the Ws fill their column";
}

struct LongTitleCase {
  const char* name;
  std::size_t folderLength;
};

void PrintTo(const LongTitleCase& c, std::ostream* os) {
  *os << c.name;
}

class LongTitleTest : public CliPrintTest, public ::testing::WithParamInterface<LongTitleCase> {};

TEST_P(LongTitleTest, KeepsTheDateTheNameAndThePageOnThePage) {
  std::string folder = in_.path();
  while (folder.size() < GetParam().folderLength) {
    folder += "/a-folder-with-a-long-name";
    std::filesystem::create_directory(folder);
  }
  const std::string file = folder + "/report.txt";
  { std::ofstream(file) << NumberedLines(200); }
  const int pages = ListedPages(file, {});
  ASSERT_GE(pages, 2);
  ASSERT_EQ(Print({file}).exitStatus, 0);
  std::vector<std::string> words;
  for (const PdfWord& word : TitleWords(PdfWords(folder_ + "/report.txt.pdf"), 1)) {
    EXPECT_GE(word.xMin, 18) << word.text;
    words.push_back(word.text);
  }
  ASSERT_EQ(words.size(), 4u);
  EXPECT_TRUE(std::regex_match(words[0], std::regex(R"(\d\d-\d\d-\d\d)"))) << words[0];
  EXPECT_TRUE(std::regex_match(words[1], std::regex(R"(\d\d\.\d\d)"))) << words[1];
  EXPECT_TRUE(words[2].starts_with(in_.path())) << words[2];
  EXPECT_TRUE(words[2].ends_with("\xE2\x80\xA6/report.txt")) << words[2];
  EXPECT_EQ(words[3], "1/" + std::to_string(pages));
}

// One path wider than the page, one longer than the 199 bytes that a title line holds.
INSTANTIATE_TEST_SUITE_P(Paths, LongTitleTest,
                         ::testing::Values(LongTitleCase{"WiderThanThePage", 150},
                                           LongTitleCase{"LongerThanTheLine", 260}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliPrintTest, TheSecondColumnStartsAtTheRightMarginPlusTheColumnWidth) {
  const std::string file = in_.Write("two.txt", NumberedLines(400, ""));
  const int pages = ListedPages(file, {"--columns", "2"});
  ASSERT_GE(pages, 1);
  ASSERT_EQ(Print({file, "--columns", "2"}).exitStatus, 0);
  const std::vector<PdfWord> words = PdfWords(folder_ + "/two.txt.pdf");
  double firstColumn = -1;
  double secondColumn = -1;
  for (const PdfWord& word : words) {
    if (word.page != 1 || word.text.rfind("line", 0) != 0) continue;
    if (firstColumn < 0) firstColumn = word.xMin;
    if (word.xMin > firstColumn + 100) {
      secondColumn = word.xMin;
      break;
    }
  }
  // The column width is (2400 - 100) / 2 = 1150.
  EXPECT_NEAR(firstColumn, PointsOf(100), 1.5);
  EXPECT_NEAR(secondColumn, PointsOf(100 + 1150), 1.5);
}

TEST_F(CliPrintTest, ProportionalTabsPutEachPieceOnItsTabStop) {
  // The widest line is the last, 24 characters narrower than the average, so as wide as its characters
  // with or without proportional tabs; with the 2 pad characters row 0's cell is 2300 / 26 = 88 wide.
  const std::string file = in_.Write(
      "tabs.txt", "Apples  12      red\nAverage 9\n        x = 1;\nab          cd\n" + std::string(24, 'i') + "\n");
  ASSERT_EQ(Print({file, "--proportional-tabs", "--candidate", "1"}).exitStatus, 0);
  const std::vector<PdfWord> words = PdfWords(folder_ + "/tabs.txt.pdf");
  const auto xOf = [&](const std::string& text) {
    for (const PdfWord& word : words) {
      if (word.text == text) return word.xMin;
    }
    return -1.0;
  };
  EXPECT_NEAR(xOf("Apples"), PointsOf(100), 2);
  EXPECT_NEAR(xOf("12"), PointsOf(100 + 8 * 88), 2);
  EXPECT_NEAR(xOf("red"), PointsOf(100 + 16 * 88), 2);
  EXPECT_NEAR(xOf("x"), PointsOf(100 + 8 * 88), 2);
  // Four blanks in the font's own widths lead the second piece of the fourth line.
  EXPECT_GT(xOf("cd"), PointsOf(100 + 8 * 88) + 5);

  // "Average 9" has no cut: it lies as it lies without proportional tabs, and so does nothing else.
  const double nine = xOf("9");
  std::filesystem::remove(folder_ + "/tabs.txt.pdf");
  ASSERT_EQ(Print({file, "--candidate", "1"}).exitStatus, 0);
  const std::vector<PdfWord> plain = PdfWords(folder_ + "/tabs.txt.pdf");
  for (const PdfWord& word : plain) {
    if (word.text == "9") {
      EXPECT_NEAR(word.xMin, nine, 0.5);
    }
    if (word.text == "red") {
      EXPECT_LT(word.xMin, xOf("red") - 20);
    }
  }
}

struct NoFitCase {
  const char* name;
  std::string text;
  std::vector<std::string> options;
  std::string message;
  bool otherFits = true;  // a margin as wide as the page leaves no room for any file
};

void PrintTo(const NoFitCase& c, std::ostream* os) {
  *os << c.name;
}

class NoFitTest : public CliPrintTest, public ::testing::WithParamInterface<NoFitCase> {};

// A file that no candidate can hold is an error of its own, and the files after it still print.
TEST_P(NoFitTest, IsReportedWithItsNumbersAndTheBatchGoesOn) {
  const NoFitCase& c = GetParam();
  const std::string file = in_.Write("nofit.txt", c.text);
  const std::string other = in_.Write("other.txt", "a\nline that fits\n");
  std::vector<std::string> args = {file, other};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const ProgramResult result = Print(args);
  EXPECT_EQ(result.exitStatus, 1);
  const std::vector<std::string> errors = SplitLines(result.err);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "quira10: No layout fits: " + c.message);
  if (c.otherFits) {
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(result.out, folder_ + "/other.txt  (2 of 2).pdf\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"other.txt  (2 of 2).pdf"});
  } else {
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(Files().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, NoFitTest,
                         ::testing::Values(NoFitCase{"TenNarrowLettersWithoutPadding",
                                                     "i\nj\nl\nt\nf\ni\nj\nl\nt\nf",
                                                     {"--pad-chars", "0"},
                                                     "longest line 1 character, 1 column, page 2400 dots wide "
                                                     "(characters taller than the page)"},
                                           NoFitCase{"ALongLineInSixColumns",
                                                     std::string(500, 'x'),
                                                     {"--columns", "6"},
                                                     "longest line 500 characters, 6 columns, page 2400 dots wide "
                                                     "(characters narrower than a dot)"},
                                           NoFitCase{"AMarginAsWideAsThePage",
                                                     "some text",
                                                     {"--right-margin", "8"},
                                                     "longest line 9 characters, 1 column, page 2400 dots wide "
                                                     "(the right margin leaves no width)",
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several files and no mode: the window opens, asks once whether to print them, and on Yes (Enter, its
// default) prints them as several files dropped on it, and stays.
TEST_F(CliPrintTest, SeveralFilesWithoutAModePrintInTheWindowAsADropOnceAskedFor) {
  const VirtualDisplay display;
  if (!display.error().empty()) QUIRA_SKIP_OUTSIDE_CI(display.error());
  const std::string a = in_.Write("a.txt", NumberedLines(10));
  const std::string b = in_.Write("b.txt", NumberedLines(10));
  RunOptions window = options_;
  // As a launcher starts it: standard input holds no text to print.
  window.noInput = true;
  window.env["QT_QPA_PLATFORM"] = "xcb";
  window.env["DISPLAY"] = display.name();
  RunningProgram program(QuiraBinary(), {a, b, "--printer", Printer()}, window);
  // The question is the window made last, over the program's window, and has the focus.
  const bool answered = display.TypeIntoTheLast("Quira 10", 2, "Return");
  const std::vector<std::string> expected = {"a.txt  (1 of 2).pdf", "b.txt  (2 of 2).pdf"};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Done when both files are whole PDFs.
  const auto done = [&] {
    return Files() == expected && PdfPageCount(folder_ + "/" + expected[0]) > 0 &&
           PdfPageCount(folder_ + "/" + expected[1]) > 0;
  };
  while (answered && !done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  program.Signal(SIGTERM);
  const ProgramResult result = program.Wait();
  ASSERT_TRUE(answered) << result.err;
  EXPECT_EQ(Files(), expected) << result.err;
  EXPECT_EQ(PdfPageCount(folder_ + "/b.txt  (2 of 2).pdf"), 1);
}

// A launcher's Print action with no file runs --print alone: where a display is, the window opens on no
// document, prints nothing and ends as a window does (Ctrl+Q); where none is, a usage error, as for a
// script, and nothing waits for an answer.
TEST_F(CliPrintTest, PrintWithoutAFileOpensTheWindowOnADisplay) {
  const VirtualDisplay display;
  if (!display.error().empty()) QUIRA_SKIP_OUTSIDE_CI(display.error());
  RunOptions window = options_;
  // As a launcher starts it: standard input holds no text to print.
  window.noInput = true;
  window.env["QT_QPA_PLATFORM"] = "xcb";
  window.env["DISPLAY"] = display.name();
  RunningProgram program(QuiraBinary(), {"--print", "--printer", Printer()}, window);
  const bool typed = display.TypeIntoTheLast("Quira 10", 1, "ctrl+q");
  if (!typed) program.Signal(SIGTERM);
  const ProgramResult result = program.Wait();
  ASSERT_TRUE(typed) << result.err;
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.find("Usage"), std::string::npos) << result.err;
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(CliPrintTest, PrintWithoutAFileOrADisplayIsAUsageError) {
  RunOptions terminal = options_;
  terminal.noInput = true;
  terminal.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  const ProgramResult result = RunProgram(QuiraBinary(), {"--print", "--printer", Printer()}, terminal);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "quira10: --print takes at least one FILE\nTry 'quira10 --help' for more information.\n");
  // With a file, the same terminal prints it.
  const ProgramResult printed = RunProgram(
      QuiraBinary(), {"--print", in_.Write("notes.txt", NumberedLines(10)), "--printer", Printer()}, terminal);
  EXPECT_EQ(printed.exitStatus, 0) << printed.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"notes.txt.pdf"});
}

// The row of fewest pages of a long text in six columns on a printer of 1200 dots an inch has cells of a
// fifth of a point, less than the toolkit's own resolution gives a pixel: its lines are text all the same.
TEST_F(CliPrintTest, ACandidateOfAFifthOfAPointPrintsItsLinesAsText) {
  std::ofstream(out_.PathOf("win.ini")) << "[Test PDF," << folder_ << "]\nresolution=1200\n";
  const std::string file = in_.Write("tiny.txt", NumberedLines(16000) + "\n" + std::string(229, 'x'));
  const Row tiny = ListedRow(file, {"--columns", "6"}, 4);
  ASSERT_EQ(tiny.pages, 1);
  // At most 12,600 dots of column height over that many lines: a cell of at most 4 dots, 0.24 point.
  ASSERT_GT(tiny.linesPerColumn, 0);
  ASSERT_LE(12600 / tiny.linesPerColumn, 4);
  ASSERT_EQ(Print({file, "--columns", "6", "--candidate", "4"}).exitStatus, 0);
  // pdftotext, reading this page whole, gives up after the first 2,776 of its lines; each column is read
  // on its own: 400 + i x 1533 dots from the printable area's left edge, 0.06 point a dot.
  std::vector<int> lines;
  for (int column = 0; column < 6; ++column) {
    const int left = static_cast<int>(18 + (400 + column * 1533) * 0.06) - 20;
    const std::string text =
        RunProgram("/usr/bin/pdftotext", {"-raw", "-r", "72", "-x", std::to_string(left), "-y", "0", "-W", "90", "-H",
                                          "792", folder_ + "/tiny.txt.pdf", "-"})
            .out;
    for (const std::string& line : SplitLines(text)) {
      if (line.rfind("line", 0) == 0 && line.size() == 21) lines.push_back(std::stoi(line.substr(4, 5)));
    }
  }
  ASSERT_EQ(lines.size(), 16000u);
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], 10001 + static_cast<int>(i)) << i;
}

TEST_F(CliPrintTest, CandidatePrintsWithThatRowOfTheList) {
  const std::string file = in_.Write("rows.txt", NumberedLines(500));
  const Row second = ListedRow(file, {}, 2);
  ASSERT_GE(second.pages, 1);
  ASSERT_EQ(Print({file, "--candidate", "2"}).exitStatus, 0);
  // A row aimed at fewer pages holds ceil(lines / pages) lines a column, and columns of that many lines
  // may bring the text onto fewer pages than the row's aim; the title counts the real pages.
  const int printed = (500 + second.linesPerColumn - 1) / second.linesPerColumn;
  EXPECT_LE(printed, second.pages);
  EXPECT_EQ(PdfPageCount(folder_ + "/rows.txt.pdf"), printed);
  const std::string total = "/" + std::to_string(printed);
  EXPECT_NE(PdfText(folder_ + "/rows.txt.pdf").find(std::to_string(printed) + total), std::string::npos);

  const std::string small = in_.Write("small.txt", NumberedLines(3));
  const ProgramResult result = Print({small, "--candidate", "4"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: small.txt has no candidate 4 (its list has 1)\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"rows.txt.pdf"});
}

TEST_F(CliPrintTest, ABatchNamesEachJobByItsPlaceAndSkipsAFileThatCannotBeOpened) {
  const std::string a = in_.Write("a.txt", NumberedLines(10));
  const std::string c = in_.Write("c.txt", NumberedLines(10));
  const ProgramResult result = Print({a, in_.PathOf("missing.txt"), c});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: File open  (122)\n  " + in_.PathOf("missing.txt") + ": No such file or directory\n");
  EXPECT_EQ(SplitLines(result.out),
            (std::vector<std::string>{folder_ + "/a.txt  (1 of 3).pdf", folder_ + "/c.txt  (3 of 3).pdf"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.txt  (1 of 3).pdf", "c.txt  (3 of 3).pdf"}));
}

struct RefusedCase {
  const char* name;
  std::vector<std::string> args;  // IN names the file of text in the input folder
  int exitStatus;
  std::string err;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedTest : public CliPrintTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing printed is never a success, a read that fails says why, and what was typed is shown as
// visible text: messages compared whole, and no file written.
TEST_P(RefusedTest, SaysWhyAndWritesNothing) {
  const RefusedCase& c = GetParam();
  const std::string empty = in_.Write("empty.txt", "");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg == "IN" ? empty : arg);
  const ProgramResult result = Print(args);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  std::string err = c.err;
  for (std::size_t at; (at = err.find("IN")) != std::string::npos;) err.replace(at, 2, empty);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(Files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTest,
    ::testing::Values(
        RefusedCase{"AnEmptyFile", {"IN"}, 1, "quira10: Nothing to print: empty.txt has no lines\n"},
        RefusedCase{"AFileWhoseReadFails",
                    {"/proc/self/mem"},
                    1,
                    "quira10: File open  (122)\n  /proc/self/mem: Input/output error\n"},
        RefusedCase{"AFaceNameThatWouldActOnTheTerminal",
                    {"IN", "--body-font", "\x1b]0;pwned\a"},
                    2,
                    "quira10: --body-font: no face '\\033]0;pwned\\a' here; 'quira10 --fonts' lists the faces\n"},
        RefusedCase{"ACandidateThatWouldActOnTheTerminal",
                    {"IN", "--candidate", "\x1b[2J"},
                    2,
                    "quira10: --candidate takes a row number from 1 to 5, not '\\033[2J'\nTry 'quira10 --help' for "
                    "more information.\n"},
        RefusedCase{"AnUnknownOptionThatWouldActOnTheTerminal",
                    {"IN", "--\abell"},
                    2,
                    "quira10: unknown option '--\\abell'\nTry 'quira10 --help' for more information.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty file in a batch is skipped, and the files after it still print.
TEST_F(CliPrintTest, AnEmptyFileInABatchIsSkipped) {
  const std::string empty = in_.Write("empty.txt", "");
  const std::string a = in_.Write("a.txt", NumberedLines(3));
  const ProgramResult result = Print({empty, a});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: Nothing to print: empty.txt has no lines\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"a.txt  (2 of 2).pdf"});
}

TEST_F(CliPrintTest, AnUnreachablePrinterShowsItsStatusAndStopsTheBatch) {
  const std::string a = in_.Write("a.txt", NumberedLines(10));
  const ProgramResult result =
      RunProgram(QuiraBinary(), {"--print", a, a, "--printer", "Gone,PDF," + in_.PathOf("missing")}, options_);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "quira10: CreateIC(Printer)  (404)\n  " + in_.PathOf("missing") + ": No such file or directory\n");
}

// A folder on a file system of a few kilobytes, which the first job fills.
class FullDisk {
 public:
  explicit FullDisk(const std::string& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=24k") == 0;
  }
  ~FullDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST_F(CliPrintTest, AFullDiskGives396LeavesNoFileAndStopsTheBatch) {
  FullDisk disk(folder_);
  if (!disk.mounted()) QUIRA_SKIP_OUTSIDE_CI("cannot mount a tmpfs (it needs root)");
  const std::string big = in_.Write("big.txt", NumberedLines(3000, " with a tail that makes the file larger"));
  const std::string next = in_.Write("next.txt", NumberedLines(5));
  const ProgramResult result = Print({big, next});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: Print out of disk space  (396)\n  " + folder_ +
                            "/big.txt  (1 of 2).pdf: No space left on device\n");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(Files().empty());
}

// The phase of a job at which a signal reaches the program.
enum class Phase {
  Started,       // the program runs, its job may not have begun
  FileMade,      // the job's hidden file is there
  PagesWritten,  // pages have gone into it
};

struct SignalCase {
  const char* name;
  int signal;
  Phase phase;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalTest : public CliPrintTest, public ::testing::WithParamInterface<SignalCase> {
 protected:
  // The size of the job's hidden file, or -1 while there is none.
  long HiddenBytes() const {
    for (const std::string& name : Files()) {
      std::error_code error;
      const auto size = std::filesystem::file_size(folder_ + "/" + name, error);
      if (name.starts_with(".quira10-") && !error) return static_cast<long>(size);
    }
    return -1;
  }

  bool WaitFor(const RunningProgram& program, Phase phase) const {
    const std::string exe = "/proc/" + std::to_string(program.pid()) + "/exe";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code error;
      const bool started = std::filesystem::read_symlink(exe, error) == QuiraBinary();
      const long bytes = HiddenBytes();
      if (phase == Phase::Started ? started : phase == Phase::FileMade ? bytes >= 0 : bytes >= 64 * 1024) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_P(SignalTest, LeavesNoFileOfTheJobButAHiddenOneThatTheNextJobRemoves) {
  const SignalCase& c = GetParam();
  const std::string file = in_.Write("long.txt", NumberedLines(16000));
  RunningProgram program(QuiraBinary(), {"--print", file, "--candidate", "1", "--printer", Printer()}, options_);
  ASSERT_TRUE(WaitFor(program, c.phase));
  program.Signal(c.signal);
  const ProgramResult result = program.Wait();
  EXPECT_NE(result.exitStatus, 0);
  for (const std::string& name : Files()) EXPECT_TRUE(name.starts_with(".quira10-")) << name;
  // A killed job cannot clean up after itself: its hidden file stays.
  if (c.signal == SIGKILL && c.phase != Phase::Started) {
    EXPECT_EQ(Files().size(), 1u);
  }
  if (c.signal != SIGKILL && c.phase != Phase::Started) {
    // A job that was told to stop takes its hidden file with it; only Ctrl-C, typed on the terminal, is
    // answered there.
    EXPECT_EQ(result.err, c.signal == SIGINT ? "quira10: interrupted\n" : "");
    // As shells report a program that the signal ended.
    EXPECT_EQ(result.exitStatus, 128 + c.signal);
    EXPECT_TRUE(Files().empty());
  }
  const ProgramResult next = Print({in_.Write("next.txt", "a line\n")});
  ASSERT_EQ(next.exitStatus, 0) << next.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"next.txt.pdf"});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SignalCase{"KillAtTheStart", SIGKILL, Phase::Started},
                                           SignalCase{"KillWithTheFileMade", SIGKILL, Phase::FileMade},
                                           SignalCase{"KillWhilePagesGoOut", SIGKILL, Phase::PagesWritten},
                                           SignalCase{"HangUpAtTheStart", SIGHUP, Phase::Started},
                                           SignalCase{"HangUpWithTheFileMade", SIGHUP, Phase::FileMade},
                                           SignalCase{"HangUpWhilePagesGoOut", SIGHUP, Phase::PagesWritten},
                                           SignalCase{"TerminateWhilePagesGoOut", SIGTERM, Phase::PagesWritten},
                                           // Ctrl-C on the terminal.
                                           SignalCase{"InterruptWithTheFileMade", SIGINT, Phase::FileMade},
                                           SignalCase{"InterruptWhilePagesGoOut", SIGINT, Phase::PagesWritten}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SizeLimitCase {
  const char* name;
  int lines;
  long limit;  // bytes a file may have
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) {
  *os << c.name;
}

class SizeLimitTest : public CliPrintTest, public ::testing::WithParamInterface<SizeLimitCase> {};

// A file size limit (ulimit -f) sends SIGXFSZ with the write that passes it; the write then fails, and
// so does the job, leaving nothing.
TEST_P(SizeLimitTest, FailsTheJobWith399AndLeavesNothing) {
  const SizeLimitCase& c = GetParam();
  const std::string file = in_.Write("limited.txt", NumberedLines(c.lines));
  const ProgramResult result = RunProgram(
      "/usr/bin/prlimit",
      {"--fsize=" + std::to_string(c.limit), QuiraBinary(), "--print", file, "--printer", Printer()}, options_);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "quira10: General Print  (399)\n  " + folder_ + "/limited.txt.pdf: File too large\n");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(Files().empty());
}

// A long job passes the limit while its pages go out, a short one only as the document ends.
INSTANTIATE_TEST_SUITE_P(Jobs, SizeLimitTest,
                         ::testing::Values(SizeLimitCase{"WhilePagesGoOut", 16000, 256 * 1024},
                                           SizeLimitCase{"AsTheDocumentEnds", 5, 4096}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same on a CUPS queue that turns jobs into PDF files.
class CliCupsPrintTest : public CliPrintTest {
 protected:
  void SetUp() override {
    QUIRA_START_PRIVATE_CUPS(cups_, "quira-e2e");
    options_.env["CUPS_SERVER"] = cups_.socket();
  }

  std::vector<std::string> Args(const std::string& file) const {
    return {"--print", file, "--printer", "quira-e2e,CUPS,quira-e2e"};
  }

  // Job ids of the queue that are in the given state ("completed" or "not-completed").
  std::vector<std::string> Jobs(const std::string& which) const {
    std::vector<std::string> jobs;
    for (const std::string& line : SplitLines(cups_.Run("lpstat", {"-W", which, "-o", "quira-e2e"}).out)) {
      if (!line.empty()) jobs.push_back(line.substr(0, line.find(' ')));
    }
    return jobs;
  }

  // Waits until the job of a running program shows on the server.
  bool WaitForJob() const {
    for (int i = 0; i < 200; ++i) {
      if (!Jobs("not-completed").empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  // A job long enough that it is still going out while the test acts on it: 16000 lines in the largest
  // characters, a thousand pages.
  std::vector<std::string> LongJob() {
    std::vector<std::string> args = Args(in_.Write("long.txt", NumberedLines(16000)));
    args.insert(args.end(), {"--candidate", "1"});
    return args;
  }

  // The job was cancelled on the server: nothing of it is left to print, and nothing of it printed.
  void ExpectTheJobCancelled() {
    for (int i = 0; i < 200 && !Jobs("not-completed").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(Jobs("not-completed").empty());
    EXPECT_EQ(Jobs("completed").size(), 1u);
    EXPECT_FALSE(LongDocumentPrinted());
  }

  // Whether cups-pdf made a file of the long document's job: none may come of a job that was stopped.
  static bool LongDocumentPrinted() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string folder = testing::PrivateCups::CupsPdfFolder();
    if (!std::filesystem::is_directory(folder)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().find("long") != std::string::npos) return true;
    }
    return false;
  }

  testing::PrivateCups cups_;
};

TEST_F(CliCupsPrintTest, AJobCompletesWithItsPages) {
  const std::string file = in_.Write("queued.txt", NumberedLines(300));
  const int pages = ListedRow(file, {}, 0, "quira-e2e,CUPS,quira-e2e").pages;
  const ProgramResult result = RunProgram(QuiraBinary(), Args(file), options_);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  ASSERT_EQ(SplitLines(result.out).size(), 1u);
  EXPECT_EQ(result.out.rfind("quira-e2e-", 0), 0u) << result.out;
  bool done = false;
  for (int i = 0; i < 400 && !done; ++i) {
    done = Jobs("completed").size() == 1;
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(done) << cups_.ErrorLog();
  // cups-pdf names its file after the job.
  std::string made;
  for (int i = 0; i < 200 && made.empty(); ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(testing::PrivateCups::CupsPdfFolder())) {
      if (entry.path().filename().string().find("queued") != std::string::npos) made = entry.path();
    }
    if (made.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(PdfPageCount(made), pages);
  std::filesystem::remove(made);
}

TEST_F(CliCupsPrintTest, AJobCancelledOnTheServerGives397) {
  RunningProgram program(QuiraBinary(), LongJob(), options_);
  ASSERT_TRUE(WaitForJob());
  cups_.Run("cancel", {"-a", "quira-e2e"});
  const ProgramResult result = program.Wait();
  EXPECT_EQ(result.err, "quira10: Aborted in Print Manager  (397)\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_FALSE(LongDocumentPrinted());
}

TEST_F(CliCupsPrintTest, AServerStoppedDuringTheJobGives399) {
  RunningProgram program(QuiraBinary(), LongJob(), options_);
  ASSERT_TRUE(WaitForJob());
  cups_.Stop();
  const ProgramResult result = program.Wait();
  // The second line is what libcups last heard, or that it heard nothing.
  const std::vector<std::string> lines = SplitLines(result.err);
  ASSERT_EQ(lines.size(), 2u) << result.err;
  EXPECT_EQ(lines[0], "quira10: General Print  (399)");
  EXPECT_TRUE(lines[1].starts_with("  ") && lines[1].size() > 2) << lines[1];
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(CliCupsPrintTest, AServerStoppedBeforeTheProgramStartsLeavesThePrinterUnreachable) {
  cups_.Stop();
  const ProgramResult result = RunProgram(QuiraBinary(), Args(in_.Write("a.txt", "text")), options_);
  // The stopped scheduler may leave its socket behind, which then refuses the connection.
  const char* why = std::filesystem::exists(cups_.socket()) ? "Connection refused" : "No such file or directory";
  EXPECT_EQ(result.err, "quira10: CreateIC(Printer)  (404)\n  the CUPS server " + cups_.socket() + ": " + why + "\n");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(CliCupsPrintTest, AnInterruptCancelsTheJobOnTheServer) {
  RunningProgram program(QuiraBinary(), LongJob(), options_);
  ASSERT_TRUE(WaitForJob());
  program.Signal(SIGINT);
  const ProgramResult result = program.Wait();
  EXPECT_EQ(result.exitStatus, 128 + SIGINT);
  EXPECT_EQ(result.err, "quira10: interrupted\n");
  ExpectTheJobCancelled();
}

// A server that stops taking the job while it goes out (the connections open then take no more and
// answer a byte a second, while new ones are answered at once): an interrupt still ends the program within about a
// second, and the job is cancelled on the server. The bound allows for the cancel's own deadline, nothing more.
class CliStuckServerTest : public CliCupsPrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliStuckServerTest, AnInterruptEndsTheProgramAndCancelsTheJob) {
  testing::SlowRelay relay(cups_.socket(), std::chrono::milliseconds(1000), testing::SlowRelay::Start::Fast);
  ASSERT_TRUE(relay.listening());
  options_.env["CUPS_SERVER"] = relay.socket();
  RunningProgram program(QuiraBinary(), LongJob(), options_);
  ASSERT_TRUE(WaitForJob());
  relay.StallOpenConnections();
  // Long enough for the program to be held up by the server.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto signalled = std::chrono::steady_clock::now();
  program.Signal(GetParam());
  const ProgramResult result = program.Wait();
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
  EXPECT_EQ(result.exitStatus, 128 + GetParam());
  EXPECT_EQ(result.err, GetParam() == SIGINT ? "quira10: interrupted\n" : "");
  // Checked with the scheduler itself, not through the relay.
  ExpectTheJobCancelled();
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStuckServerTest, ::testing::Values(SIGINT, SIGTERM), [](const auto& info) {
  return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
});

}  // namespace
}  // namespace quira

namespace quira {
namespace {

// On a terminal, a progress line counts the pages, and gives way to the line that names the file.
TEST(CliPrintOnATerminal, ShowsTheProgressAndThenWhereTheFileWent) {
  testing::TempDir dir;
  const std::string file = dir.Write("report.txt", NumberedLines(300));
  std::filesystem::create_directory(dir.PathOf("out"));
  RunOptions options;
  options.env["PAPERSIZE"] = "letter";
  options.env["QUIRA_WININI"] = dir.PathOf("win.ini");
  const std::string command =
      "'" + testing::QuiraBinary() + "' --print '" + file + "' --printer 'T,PDF," + dir.PathOf("out") + "'";
  // script runs the program with a pseudo-terminal as its standard output and error.
  const ProgramResult result = RunProgram("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"}, options);
  ASSERT_EQ(result.exitStatus, 0) << result.out;
  EXPECT_NE(result.out.find("report.txt: printing page 1 of "), std::string::npos) << result.out;
  const std::string last = "\r\033[K" + dir.PathOf("out") + "/report.txt.pdf\r\n";
  EXPECT_NE(result.out.find(last), std::string::npos) << result.out;
}

// A name that would act on the terminal is shown with its control characters escaped, in the progress
// line and in the path of the finished file, on the terminal.
TEST(CliPrintOnATerminal, ControlCharactersInANameAreWrittenAsEscapes) {
  testing::TempDir dir;
  const std::string file = dir.Write("\x1B]0;owned\x07\x1B[2J.txt", NumberedLines(300));
  const std::string out = dir.PathOf("out\x1B[5m");
  std::filesystem::create_directory(out);
  RunOptions options;
  options.env["PAPERSIZE"] = "letter";
  options.env["QUIRA_WININI"] = dir.Write("win.ini", "");
  // The command's quoting cannot hold the escape bytes: the shell takes them from the environment.
  options.env["QUIRA_TEST_FILE"] = file;
  options.env["QUIRA_TEST_PRINTER"] = "T,PDF," + out;
  const std::string command =
      "'" + testing::QuiraBinary() + "' --print \"$QUIRA_TEST_FILE\" --printer \"$QUIRA_TEST_PRINTER\"";
  const ProgramResult result = RunProgram("/usr/bin/script", {"-q", "-e", "-c", command, "/dev/null"}, options);
  ASSERT_EQ(result.exitStatus, 0) << result.out;
  EXPECT_NE(result.out.find("\\033]0;owned\\a\\033[2J.txt: printing page 1 of "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(dir.PathOf("out\\033[5m/_]0;owned_")), std::string::npos) << result.out;
  for (const char* raw : {"\x1B]", "\x1B[2J", "\x1B[5m", "\x07"}) {
    EXPECT_EQ(result.out.find(raw), std::string::npos) << "a raw escape sequence reached the terminal";
  }
}

}  // namespace
}  // namespace quira

namespace quira {
namespace {

// The words of the text lines, without the title's, each with the column it starts in.
struct ColumnWord {
  PdfWord word;
  int column = 0;
};

// Letter at 300 dpi: columns of (2400 - 100) / columns device units from x = 100.
std::vector<ColumnWord> BodyWords(const std::string& pdf, int columns) {
  const double width = (2300 / columns) * 72.0 / 300;
  std::vector<ColumnWord> words;
  for (const PdfWord& word : PdfWords(pdf)) {
    if (word.yMax <= PointsOf(100) + 1) continue;
    const int column = static_cast<int>(std::floor((word.xMin - PointsOf(100) + 0.5) / width));
    words.push_back({word, column});
  }
  return words;
}

struct WideCase {
  const char* name;
  std::string line;  // a line of characters wider than the average of text
};

void PrintTo(const WideCase& c, std::ostream* os) {
  *os << c.name;
}

// A frame's top edge: a corner, thirty rules with a tee among them, a corner, and a word.
std::string BoxDrawing() {
  std::string line = "\xE2\x94\x8C";
  for (int i = 0; i < 30; ++i) line += i == 12 ? "\xE2\x94\xAC" : "\xE2\x94\x80";
  return line + "\xE2\x94\x90 total";
}

class WideTextTest : public CliPrintTest, public ::testing::WithParamInterface<std::tuple<WideCase, int>> {};

// The first row makes the widest line fill its column as the face prints it: no word runs past its
// column or over the next one, the line fills most of the column, and the list's share is the page's.
TEST_P(WideTextTest, StaysInItsColumnAndFillsItAsTheListSays) {
  const auto& [c, columns] = GetParam();
  std::string text;
  for (int i = 0; i < 120 * columns; ++i) text += c.line + " " + std::to_string(i % 10) + "\n";
  const std::string file = in_.Write("wide.txt", text);
  const Row listed = ListedRow(file, {"--columns", std::to_string(columns)}, 1);
  ASSERT_GT(listed.pages, 0);
  ASSERT_EQ(Print({file, "--candidate", "1", "--columns", std::to_string(columns)}).exitStatus, 0);
  const std::string pdf = folder_ + "/wide.txt.pdf";
  ASSERT_EQ(PdfPageCount(pdf), listed.pages);
  const double width = (2300 / columns) * 72.0 / 300;
  const std::vector<ColumnWord> words = BodyWords(pdf, columns);
  ASSERT_FALSE(words.empty());
  double widest = 0;
  std::set<int> columnsUsed;
  for (const ColumnWord& w : words) {
    const double left = PointsOf(100) + w.column * width;
    EXPECT_LE(w.word.xMax, left + width + 0.1) << "'" << w.word.text << "' runs past column " << w.column;
    widest = std::max(widest, (w.word.xMax - left) / width);
    columnsUsed.insert(w.column);
  }
  EXPECT_EQ(static_cast<int>(columnsUsed.size()), columns);
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i].word;
      const PdfWord& b = words[j].word;
      if (a.page != b.page || std::abs(a.yMin - b.yMin) > 0.5) continue;
      const bool apart = a.xMax <= b.xMin + 0.1 || b.xMax <= a.xMin + 0.1;
      EXPECT_TRUE(apart) << "'" << a.text << "' and '" << b.text << "' overlap on page " << a.page;
    }
  }
  // The share counts the two pad characters too, which the line leaves free.
  EXPECT_GT(widest, 0.85);
  EXPECT_LE(widest * 100, listed.percent + 0.5);
  EXPECT_GE(widest * 100, listed.percent - 8);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WideTextTest,
    ::testing::Combine(::testing::Values(WideCase{"Capitals",
                                                  "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AGAIN AND AGAIN"},
                                         WideCase{"Digits", "0123456789 9876543210 5555555555 1234567890 0000000000"},
                                         WideCase{"Cyrillic",
                                                  "\xD0\xA9\xD0\x96\xD0\xA8 \xD0\xAE\xD0\xAF\xD0\x96 "
                                                  "\xD0\xA9\xD0\x96\xD0\xA8 \xD0\xAE\xD0\xAF\xD0\x96 "
                                                  "\xD0\xB6\xD1\x89\xD1\x8E\xD1\x8B\xD0\xBC "
                                                  "\xD0\xA9\xD0\x96\xD0\xA8"},
                                         WideCase{"Chinese",
                                                  "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\x96\x87\xE6\x9C\xAC "
                                                  "\xE6\xAF\x94\xE5\xB9\xB3\xE5\x9D\x87 "
                                                  "\xE5\xAE\xBD\xE5\xBA\xA6\xE5\xAE\xBD"},
                                         WideCase{"BoxDrawing", BoxDrawing()}),
                       ::testing::Values(1, 3)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "In" + std::to_string(std::get<1>(info.param));
    });

// Each script comes out in a face that has it, and text after a character that no face has stays on the
// line where it belongs.
TEST_F(CliPrintTest, EveryScriptIsDrawnAndAMissingCharacterKeepsItsLine) {
  const std::string file =
      in_.Write("scripts.txt",
                "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 hello\n"  // Devanagari
                "\xE0\xAE\xA4\xE0\xAE\xAE\xE0\xAE\xBF\xE0\xAE\xB4\xE0\xAF\x8D tamil\n"
                "\xE0\xA6\xAC\xE0\xA6\xBE\xE0\xA6\x82\xE0\xA6\xB2\xE0\xA6\xBE bengali\n"
                "\xE0\xAA\x97\xE0\xAB\x81\xE0\xAA\x9C\xE0\xAA\xB0\xE0\xAA\xBE\xE0\xAA\xA4\xE0\xAB\x80 gujarati\n"
                "\xE1\x9E\x81\xE1\x9F\x92\xE1\x9E\x98\xE1\x9F\x82\xE1\x9E\x9A khmer\n"
                "\xE0\xB7\x83\xE0\xB7\x92\xE0\xB6\x82\xE0\xB7\x84\xE0\xB6\xBD sinhala\n"
                "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2 thai\n"
                "\xE1\x88\xB0\xE1\x88\x8B\xE1\x88\x9D ethiopic\n"
                "\xEE\x80\x80\xEE\x80\x81 private use, then the rest of the line\n");
  ASSERT_EQ(Print({file, "--candidate", "1"}).exitStatus, 0);
  const std::string pdf = folder_ + "/scripts.txt.pdf";
  const ProgramResult fonts = RunProgram("/usr/bin/pdffonts", {pdf}, {});
  for (const char* script : {"Devanagari", "Tamil", "Bengali", "Gujarati", "Khmer", "Sinhala", "Thai", "Ethiopic"}) {
    EXPECT_NE(fonts.out.find(script), std::string::npos) << "no face for " << script << " in\n" << fonts.out;
  }
  const std::vector<PdfWord> words = PdfWords(pdf);
  const double columnEnd = PointsOf(2400);
  int found = 0;
  for (const PdfWord& word : words) {
    if (word.text == "line") {
      ++found;
      EXPECT_LT(word.xMax, columnEnd);
    }
    for (const char* latin : {"hello", "tamil", "bengali", "gujarati", "khmer", "sinhala", "thai", "ethiopic"}) {
      if (word.text != latin) continue;
      ++found;
      EXPECT_LT(word.xMax, columnEnd) << word.text;
      // After a word of its script, never pushed along its line by characters that take room unseen.
      EXPECT_LT(word.xMin, PointsOf(100 + 1150)) << word.text << " is pushed along its line";
    }
  }
  EXPECT_EQ(found, 9);
  // The two characters that no face has show as boxes at the start of the last line.
  const testing::PdfInk ink = testing::PdfInkOfPage(pdf, 1);
  EXPECT_LE(ink.left, static_cast<int>(PointsOf(100)) + 2);
}

// The faces that stand in for the body face's missing scripts are taken in its style.
TEST_F(CliPrintTest, OtherScriptsTakeTheBodyFacesStyle) {
  const std::string file = in_.Write("bold.txt",
                                     "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4"
                                     "\xA4\xE0\xA5\x87 \xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2 bold\n");
  ASSERT_EQ(Print({file, "--body-style", "bold"}).exitStatus, 0);
  const ProgramResult fonts = RunProgram("/usr/bin/pdffonts", {folder_ + "/bold.txt.pdf"}, {});
  for (const char* face : {"LiberationSans-Bold", "Devanagari-Bold", "Thai-Bold"}) {
    EXPECT_NE(fonts.out.find(face), std::string::npos) << face << " is not in\n" << fonts.out;
  }
}

// Every row's page count is the number of pages that its PDF has, also where the row aimed at more.
TEST_F(CliPrintTest, EveryRowPrintsThePagesItLists) {
  std::string text;
  for (int i = 1; i <= 1500; ++i) text += "short " + std::to_string(i) + "\n";
  const std::string file = in_.Write("short.txt", text);
  const int rows = ListedRows(file, {"--columns", "2"});
  ASSERT_EQ(rows, 5);
  for (int k = 1; k <= rows; ++k) {
    const Row listed = ListedRow(file, {"--columns", "2"}, k);
    ASSERT_EQ(Print({file, "--columns", "2", "--candidate", std::to_string(k)}).exitStatus, 0);
    const std::string pdf = folder_ + "/short.txt.pdf";
    EXPECT_EQ(PdfPageCount(pdf), listed.pages) << "row " << k;
    std::filesystem::remove(pdf);
  }
}

// Tabs that expand to far more than the file's bytes: all fifty lines of ten fields print.
TEST_F(CliPrintTest, ASmallTabSeparatedTablePrintsWhole) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::to_string(i + 1) + (i % 10 == 9 ? "\n" : "\t");
  const std::string file = in_.Write("n.tsv", text);
  const ProgramResult result = Print({file});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string printed = PdfText(folder_ + "/n.tsv.pdf");
  for (const char* field : {"1", "250", "491", "500"}) {
    EXPECT_TRUE(std::regex_search(printed, std::regex(std::string("\\b") + field + "\\b"))) << field;
  }
}

struct ScriptCase {
  const char* name;
  const char* line;
  // Whether poppler reads the line's words in their order and as they are written; a right-to-left run
  // it hands back word by word, each word whole but its letters reversed.
  bool inOrder;
  // Whether each glyph stands for one character, so that the structure's own text is the line's.
  bool oneToOne;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptTest : public CliPrintTest, public ::testing::WithParamInterface<ScriptCase> {};

std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Reversed(const std::string& word) {
  std::u32string letters = QString::fromStdString(word).toStdU32String();
  std::reverse(letters.begin(), letters.end());
  return QString::fromStdU32String(letters).toStdString();
}

// A line of every script the page draws reads back from the PDF as it was written: a viewer's copy and
// search find it whole, in its own letters, never in presentation forms. The file is sound and tagged:
// its structure holds the document's lines, a paragraph each in their order, and not the title.
TEST_P(ScriptTest, ReadsBackAsWrittenAndIsTagged) {
  const ScriptCase& c = GetParam();
  const std::string file = in_.Write("script.txt", std::string(c.line) + "\nthe last line");
  const ProgramResult result = Print({file});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::string pdf = folder_ + "/script.txt.pdf";
  EXPECT_EQ(RunProgram("/usr/bin/qpdf", {"--check", pdf}).exitStatus, 0);
  const std::string info = RunProgram("/usr/bin/pdfinfo", {pdf}).out;
  EXPECT_NE(info.find("Tagged:          yes\n"), std::string::npos) << info;
  const std::string text = RunProgram("/usr/bin/pdftotext", {pdf, "-"}).out;
  if (c.inOrder) {
    EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
  } else {
    for (const std::string& word : WordsOf(c.line)) {
      EXPECT_TRUE(text.find(word) != std::string::npos || text.find(Reversed(word)) != std::string::npos)
          << word << " in " << text;
    }
  }
  for (const char32_t u : QString::fromStdString(text).toStdU32String()) {
    EXPECT_FALSE((u >= 0xFB50 && u < 0xFE00) || (u >= 0xFE70 && u < 0xFF00)) << "a presentation form in " << text;
  }
  EXPECT_NE(text.find("the last line\n"), std::string::npos) << text;
  // The structure: the document, and a paragraph for each of the two lines, the title none. A paragraph's
  // text is the glyphs' own, a string for each of its marked sequences (a line goes on in another after a
  // span that says what its glyphs stand for), without the blanks, which are gaps.
  const std::string listing = RunProgram("/usr/bin/pdfinfo", {"-struct-text", pdf}).out;
  const std::vector<std::string> tree = SplitLines(listing);
  ASSERT_FALSE(tree.empty());
  EXPECT_EQ(tree[0], "Document") << listing;
  std::vector<std::string> paragraphs;
  for (std::size_t k = 1; k < tree.size(); ++k) {
    if (tree[k] == "  P (block)") {
      paragraphs.emplace_back();
      continue;
    }
    ASSERT_FALSE(paragraphs.empty()) << listing;
    ASSERT_TRUE(tree[k].starts_with("    \"") && tree[k].ends_with("\"")) << listing;
    paragraphs.back() += tree[k].substr(5, tree[k].size() - 6);
  }
  ASSERT_EQ(paragraphs.size(), 2u) << listing;
  EXPECT_FALSE(paragraphs[0].empty()) << listing;
  EXPECT_EQ(paragraphs[1], "thelastline");
  std::string joined;
  for (const std::string& word : WordsOf(c.line)) joined += word;
  if (c.oneToOne) {
    EXPECT_EQ(paragraphs[0], joined) << listing;
  }
  EXPECT_EQ(listing.find("script.txt"), std::string::npos) << listing;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest,
                         ::testing::Values(ScriptCase{"Devanagari", "Hindi: विफल मिली हिन्दी क्षत्रिय", true, false},
                                           ScriptCase{"Bengali", "Bengali: বাংলা ভাষা কিছু", true, false},
                                           ScriptCase{"Tamil", "Tamil: தமிழ் மொழி கொண்டு", true, false},
                                           ScriptCase{"Arabic", "Arabic: مرحبا بالعالم العربي", false, false},
                                           ScriptCase{"Hebrew", "Hebrew: שלום עולם עברית", false, false},
                                           ScriptCase{"Thai", "Thai: ที่นี่ภาษาไทย", true, false},
                                           ScriptCase{"Chinese", "Chinese: 中文文本测试", true, true},
                                           ScriptCase{"Japanese", "Japanese: 日本語のテキスト、カタカナ", true, true},
                                           ScriptCase{"Korean", "Korean: 한국어 텍스트", true, true},
                                           ScriptCase{"Cyrillic", "Cyrillic: Съешь же ещё этих булок", true, true},
                                           ScriptCase{"Greek", "Greek: Ωμέγα και άλφα", true, true},
                                           ScriptCase{"Latin", "Latin: Grüße déjà vu naïve œuvre", true, true},
                                           ScriptCase{"Mixed", "Mixed: abc שלום 123 مرحبا xyz ∙ end", false, false},
                                           ScriptCase{"OneGlyphForTwoCharacters", "Dots: a·b c∙d e∙f g·h", true, false},
                                           ScriptCase{"KeycapsBeforeDigits", "Keycaps: 1⃣23 and 4⃣56 end", true, true},
                                           ScriptCase{"EmojiWithModifiersAndKeycaps",
                                                      "Emoji: 👍🏽 👩‍💻 1️⃣ #️⃣ 2⃣ done", true,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LanguageCase {
  const char* locale;
  const char* language;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << c.locale;
}

class LanguageTest : public CliPrintTest, public ::testing::WithParamInterface<LanguageCase> {};

// The document is in the desktop's language, which the catalog and the metadata name.
TEST_P(LanguageTest, TheDocumentIsInTheDesktopsLanguage) {
  const LanguageCase& c = GetParam();
  options_.unsetEnv = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"};
  options_.env["LANG"] = c.locale;
  const std::string file = in_.Write("words.txt", "a line of words");
  ASSERT_EQ(Print({file}).exitStatus, 0);
  const std::string pdf = folder_ + "/words.txt.pdf";
  const std::string plain = out_.PathOf("plain.pdf");
  ASSERT_EQ(RunProgram("/usr/bin/qpdf", {"--qdf", "--object-streams=disable", pdf, plain}).exitStatus, 0);
  const std::string catalog = testing::ReadFile(plain);
  EXPECT_NE(catalog.find(std::string("/Lang (") + c.language + ")"), std::string::npos);
  const std::string meta = RunProgram("/usr/bin/pdfinfo", {"-meta", pdf}).out;
  EXPECT_NE(meta.find(std::string("<dc:language><rdf:Bag><rdf:li>") + c.language + "</rdf:li>"), std::string::npos)
      << meta;
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest,
                         ::testing::Values(LanguageCase{"de_DE.UTF-8", "de"}, LanguageCase{"fr_CA.UTF-8", "fr-CA"},
                                           LanguageCase{"pt_PT.UTF-8", "pt-PT"}),
                         [](const auto& info) {
                           std::string name = info.param.language;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace quira
