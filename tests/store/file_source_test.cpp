#include "store/file_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/session.h"
#include "fit/layout_settings.h"
#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "store/clipboard_source.h"
#include "store/document.h"
#include "store/expand.h"
#include "support/print_state.h"
#include "support/reported.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::TempDir;

std::vector<std::string> LinesOf(const LineStore& store) {
  std::vector<std::string> lines;
  for (int i = 1; i <= store.LineCount(); ++i) lines.emplace_back(store.Line(static_cast<std::uint16_t>(i)));
  return lines;
}

struct ReadCase {
  const char* name;
  // A std::string, as some cases hold NULs inside the text and pass their length explicitly.
  std::string bytes;
  std::vector<std::string> lines;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

// Loads files of a folder of its own, with the default tab size, and lets the document go at the end.
class FileSourceTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  void TearDown() override { session.documents.Close(); }
  TempDir dir;
  int tabSize() const { return session.settings.tabSize; }
};

// Adds WithParamInterface and not TestWithParam, since FileSourceTest already derives from Test
// and a second Test base would be ambiguous.
class FileReadingTest : public FileSourceTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FileReadingTest, GivesTheLinesThatTextModeReadingGives) {
  const ReadCase& c = GetParam();
  const std::string path = dir.Write("text.txt", c.bytes);
  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(LinesOf(*store), c.lines);
  EXPECT_TRUE(messages.messages().empty());
}

// 511 bytes are what a 512-byte line buffer holds beside its NUL.
const std::string k511(511, 'm');
const std::string k600(600, 'n');

// A line of exactly 511 bytes fills its piece before the line feed is seen, so the next read meets
// that line feed first and gives an empty line. At a full piece, the first bytes of a cut UTF-8
// sequence move to the next one: after 509 letters, two bytes of the three-byte character fit, and
// both go back. The lone byte E9 also looks like the start of a sequence, but the x after it does
// not continue one, so it stays.
INSTANTIATE_TEST_SUITE_P(
    Files, FileReadingTest,
    ::testing::Values(
        ReadCase{"LastLineFeedGivesAnEmptyLastLine", "a\nb\n", {"a", "b", ""}},
        ReadCase{"NoLastLineFeed", "a\nb", {"a", "b"}},
        ReadCase{"CarriageReturnLineFeedPairs", "a\r\nb\r\n", {"a", "b", ""}},
        ReadCase{"CarriageReturnInsideALineIsDropped", "a\rb\n", {"ab", ""}},
        ReadCase{"CtrlZEndsTheText",
                 std::string("ab\x1A"
                             "cd\nef"),
                 {"ab"}},
        ReadCase{"CtrlZAtTheStartLeavesOneEmptyLine",
                 std::string("\x1A"
                             "text"),
                 {""}},
        ReadCase{"ALineOf600IsTwoPieces", k600 + "\nz", {std::string(511, 'n'), std::string(89, 'n'), "z"}},
        ReadCase{"ALineOfExactly511IsFollowedByAnEmptyLine", k511 + "\nz", {k511, "", "z"}},
        ReadCase{"And511AtTheEndGivesTheEmptyLastLineToo", k511 + "\n", {k511, "", ""}},
        ReadCase{"ANulCutsItsLine", std::string("ab\0cd\nx", 7), {"ab", "x"}},
        ReadCase{"TabsAreExpandedAtLoading", "abcdef\tyz\n\tz", {"abcdef  yz", "        z"}},
        ReadCase{"AUtf8SequenceIsNeverSplit",
                 std::string(510, 'a') + "\xC3\xA9" + "b",
                 {std::string(510, 'a'),
                  "\xC3\xA9"
                  "b"}},
        ReadCase{"AThreeByteSequenceIsNeverSplit",
                 std::string(509, 'a') + "\xE2\x82\xAC" + "b",
                 {std::string(509, 'a'),
                  "\xE2\x82\xAC"
                  "b"}},
        ReadCase{"AWindows1252ByteAtTheLimitStaysInItsPiece",
                 std::string(510, 'a') + "\xE9" + "x",
                 {std::string(510, 'a') + "\xE9", "x"}},
        ReadCase{"BinaryBytesAreKeptAsTheyAre", std::string("\x01\x02\xFF\xFE\n", 5), {"\x01\x02\xFF\xFE", ""}}),
    [](const auto& info) { return info.param.name; });

TEST_F(FileSourceTest, LengthCountsEveryByteOfTheFile) {
  const std::string path = dir.Write("z.txt", std::string("a\r\nb\x1A"
                                                          "garbage after",
                                                          18));
  FileSource source(path.c_str());
  ASSERT_FALSE(source.failed());
  // Five bytes up to and including the Ctrl-Z and 13 after it: the size counts the carriage return
  // and the tail that reading leaves out.
  EXPECT_EQ(source.Size(), 18);
}

TEST_F(FileSourceTest, ReadLineStatesFollowTheStream) {
  const std::string path = dir.Write("s.txt", "x\n");
  FileSource source(path.c_str());
  char buf[512];
  // The result is the line's length without its line feed.
  EXPECT_EQ(source.ReadLine(buf, 512), 1);
  EXPECT_STREQ(buf, "x");
  // The line feed was found, so neither the end nor a failure is flagged yet.
  EXPECT_EQ(source.state(), 0);
  // The read that finds nothing after the last line feed gives an empty line and ends the file.
  EXPECT_EQ(source.ReadLine(buf, 512), 0);
  EXPECT_EQ(source.state(), FileSource::kEof | FileSource::kFail);
  // A negative result means no more lines, which sets it apart from the 0 of an empty line;
  // reading loops stop on it.
  EXPECT_LT(source.ReadLine(buf, 512), 0);
}

TEST_F(FileSourceTest, TheTitleIsTheTimeStampAndThePathAsGiven) {
  const std::string path = dir.Write("Read Me.TXT", "text");
  std::tm local{};
  local.tm_year = 93;
  local.tm_mon = 4;
  local.tm_mday = 17;
  local.tm_hour = 14;
  local.tm_min = 2;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);

  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(std::string(store->Line(0)), "93-05-17 14.02  " + path);
  EXPECT_STREQ(store->DocumentName(), "Read Me.TXT");
}

// On Linux a backslash is a character of a name: the document is named by what follows the last '/'.
TEST_F(FileSourceTest, TheNameIsWhatFollowsTheLastSlash) {
  const std::string path = dir.Write("back\\slash.txt", "text");
  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  ASSERT_NE(session.document(), nullptr);
  EXPECT_STREQ(session.document()->DocumentName(), "back\\slash.txt");
}

TEST_F(FileSourceTest, AnEmptyFileIsAnEmptyDocument) {
  const std::string path = dir.Write("empty.txt", "");
  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_EQ(store->maxLength(), 0);
  EXPECT_NE(std::string(store->Line(0)).find(path), std::string::npos);
  EXPECT_TRUE(messages.messages().empty());
}

// The lines of a file as a plain reading of all its bytes gives them.
std::vector<std::string> LinesReadWhole(const std::string& path) {
  std::vector<std::string> lines;
  // Binary mode keeps the bytes as they are, so this reading shares no text-mode rule with the
  // code under test.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  if (in.eof()) lines.push_back(line);  // the last line, even an empty one after the last line feed
  return lines;
}

// Files of /proc report a size of 0 and are made as they are read; these hold still while a test runs.
class ProcFileTest : public FileSourceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProcFileTest, IsReadToItsEndThoughItsSizeReadsAs0) {
  struct stat st {};
  ASSERT_EQ(::stat(GetParam(), &st), 0);
  ASSERT_EQ(st.st_size, 0);
  EXPECT_EQ(testing::Reported(messages, LoadFile(GetParam(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  const std::vector<std::string> lines = LinesReadWhole(GetParam());
  ASSERT_GE(lines.size(), 2u);
  std::vector<std::string> expected;
  for (const std::string& line : lines) expected.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  EXPECT_EQ(LinesOf(*store), expected);
  EXPECT_TRUE(messages.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ProcFileTest, ::testing::Values("/proc/version", "/proc/self/limits"),
                         [](const auto& info) {
                           // Test names may hold just letters, digits and underscores, so
                           // "/proc/version" becomes "_proc_version".
                           std::string name = info.param;
                           for (char& c : name) {
                             // The cast matters because isalnum is undefined for negative values
                             // other than EOF, which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Text mode and the reading of lines as the rule says them, one byte at a time: the model that the
// reading by runs of bytes must agree with.
std::vector<std::string> LinesOneByOne(const std::string& bytes) {
  // Carriage returns go before lines are measured, so the limit of 511 counts just the bytes that
  // are kept.
  std::string text;
  for (const char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The loop ends when a piece runs into the end of the text, not when the last byte is used up.
  // Text that ends in a line feed, or in a full piece of 511 bytes, therefore gives one more,
  // empty line.
  for (bool ended = false; !ended;) {
    std::string piece;
    // Stays true just when the piece fills up without meeting a line feed or the end of the text.
    bool atLimit = true;
    while (piece.size() < 511) {
      if (at == text.size()) {
        ended = true;
        atLimit = false;
        break;
      }
      const char c = text[at++];
      if (c == '\n') {
        atLimit = false;
        break;
      }
      piece += c;
    }
    if (atLimit) {
      // k is the distance of the examined byte from the piece's end. Three steps are enough, as a
      // cut sequence of four bytes leaves at most three behind; k below the size keeps at least
      // one byte in the piece, so reading always moves on.
      for (std::size_t k = 1; k <= 3 && k < piece.size(); ++k) {
        const auto byte = static_cast<unsigned char>(piece[piece.size() - k]);
        if (platform::IsUtf8Continuation(byte)) continue;
        // A sequence counts as cut when its first byte asks for more than the k bytes present and
        // the next byte of the text continues it. With C3 last in the piece and A9 next, the
        // length 2 exceeds k = 1, so one byte goes back.
        if (static_cast<std::size_t>(platform::Utf8SequenceLength(byte)) > k && at < text.size() &&
            platform::IsUtf8Continuation(static_cast<unsigned char>(text[at]))) {
          at -= k;
          piece.resize(piece.size() - k);
        }
        // The first byte from the end that is not a continuation byte settles the matter, whether
        // or not anything moved.
        break;
      }
    }
    // The cut at a NUL comes last, so the bytes behind it still count toward the 511 and are not
    // carried into the next line. Without a NUL, npos keeps the whole piece.
    lines.push_back(piece.substr(0, piece.find('\0')));
  }
  return lines;
}

TEST_F(FileSourceTest, ReadingAgreesWithTextModeOneByteAtATime) {
  // Lines short and past 511 bytes, carriage returns alone and before line feeds, NULs, UTF-8 sequences
  // of two to four bytes that a limit can cut, over more than one buffer's worth; some files end in a
  // Ctrl-Z, some in a line feed, some in neither.
  const std::vector<std::string> pieces = {"a",
                                           "word ",
                                           "\n",
                                           "\r\n",
                                           "\r",
                                           std::string(1, '\0'),
                                           "\xC3\xA9",
                                           "\xE2\x94\x82",
                                           "\xF0\x9F\x98\x80",
                                           std::string(300, 'x')};
  // A fixed seed makes the same files on each run, so a failure can be repeated from its file
  // number.
  std::mt19937 random(13);
  for (int file = 0; file < 12; ++file) {
    std::string bytes;
    // At least one byte, as the model gives one empty line for an empty text; the empty file has a
    // test of its own.
    const std::size_t size = 1 + random() % 200000;
    while (bytes.size() < size) bytes += pieces[random() % pieces.size()];
    // Remainder 1 adds a Ctrl-Z with a tail that must not appear, remainder 2 a line feed, and
    // remainder 0 leaves the end to chance.
    if (file % 3 == 1) bytes += "\x1A after the end";
    if (file % 3 == 2) bytes += "\n";
    const std::string path = dir.Write("model.txt", bytes);
    // Reads without the filter, since the model neither expands tabs nor trims the blank that
    // "word " can leave at a line's end.
    FileSource source(path.c_str());
    ASSERT_FALSE(source.failed());
    std::vector<std::string> lines;
    char buf[kLineBufferSize];
    for (std::int16_t n; (n = source.ReadLine(buf, kLineBufferSize)) >= 0;) {
      // Holds for lines with a NUL as well: the returned length is that of the cut line.
      ASSERT_EQ(static_cast<std::size_t>(n), std::strlen(buf));
      lines.emplace_back(buf, static_cast<std::size_t>(n));
    }
    ASSERT_EQ(lines, LinesOneByOne(bytes)) << "file " << file << " of " << bytes.size() << " bytes";
  }
}

TEST_F(FileSourceTest, FilesOfShortLinesHoldEveryLineUpToTheLimit) {
  // 500 empty CR LF lines and the empty one after them; 16,382 lines of one character in 32,763 bytes,
  // whose index a size of twice their bytes would have cut three lines short.
  struct Case {
    std::string bytes;
    int lines;
  };
  std::string oneCharacter;
  for (int i = 0; i < 16382; ++i) oneCharacter += i == 0 ? "a" : "\na";
  std::string crlf;
  for (int i = 0; i < 500; ++i) crlf += "\r\n";
  for (const Case& c : {Case{crlf, 501}, Case{oneCharacter, 16382}}) {
    const std::string path = dir.Write("short-lines.txt", c.bytes);
    EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
    std::shared_ptr<const LineStore> store = session.document();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->LineCount(), c.lines);
  }
  EXPECT_TRUE(messages.messages().empty());
}

// A line longer than a line may be is kept in pieces, each marked as going on in the next with the blanks
// that its end lost to trimming, so that the pieces can be joined back: whether the file cut it, or its
// tabs expanded it past 511 columns (whose rest used to be lost). A file and the clipboard cut alike.
struct CutCase {
  const char* name;
  std::string line;  // one line of the text, ended by a line feed
  std::vector<std::string> pieces;
  std::vector<int> blanksAtCut;  // for each piece; -1 where it does not go on
};

void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class CutLineTest : public FileSourceTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutLineTest, IsKeptInPiecesMarkedAsGoingOn) {
  const CutCase& c = GetParam();
  // A file's final line feed makes an empty last line after the pieces, which goes on in nothing.
  const auto check = [&](const LineStore& store, std::size_t extraLines, const char* source) {
    std::vector<std::string> lines = LinesOf(store);
    ASSERT_EQ(lines.size(), c.pieces.size() + extraLines) << source;
    lines.resize(c.pieces.size());
    EXPECT_EQ(lines, c.pieces) << source;
    for (std::size_t i = 0; i < c.pieces.size() + extraLines; ++i) {
      const auto line = static_cast<std::uint16_t>(i + 1);
      const int blanks = i < c.pieces.size() ? c.blanksAtCut[i] : -1;
      EXPECT_EQ(store.BlanksAtCut(line), blanks) << source << ", piece " << line;
      EXPECT_EQ(store.GoesOnInNext(line), blanks >= 0) << source << ", piece " << line;
    }
    EXPECT_EQ(store.HasCutLines(), c.pieces.size() > 1) << source;
  };
  const std::string path = dir.Write("cut.txt", c.line + "\n");
  ASSERT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  check(*session.document(), 1, "file");
  ClipboardSource clipboard(c.line.c_str(), c.line.size() + 1, 0);
  const LineStore pasted(clipboard, TabExpander(tabSize()));
  testing::Reported(messages, pasted.problem());
  check(pasted, 0, "clipboard");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CutLineTest,
    ::testing::Values(
        CutCase{"Short", "a short line", {"a short line"}, {-1}},
        CutCase{"Exactly512", std::string(512, 'x'), {std::string(511, 'x'), "x"}, {0, -1}},
        CutCase{"CutInsideAWord", std::string(600, 'w'), {std::string(511, 'w'), std::string(89, 'w')}, {0, -1}},
        // The cut falls after three blanks: the piece loses them to trimming.
        CutCase{"CutAfterBlanks",
                std::string(508, 'a') + "   " + "word   " + std::string(20, 'b'),
                {std::string(508, 'a'), "word   " + std::string(20, 'b')},
                {3, -1}},
        CutCase{"TwoCuts",
                std::string(1100, 'm'),
                {std::string(511, 'm'), std::string(511, 'm'), std::string(78, 'm')},
                {0, 0, -1}},
        // 100 tabs after letters take 800 columns: the 64th tab reaches column 511.
        CutCase{"TabsPast511",
                [] {
                  std::string line;
                  for (int i = 0; i < 100; ++i) line += "x\t";
                  return line + "END";
                }(),
                {[] {
                   std::string piece;
                   for (int i = 0; i < 63; ++i) piece += "x       ";
                   return piece + "x";
                 }(),
                 [] {
                   std::string piece;
                   for (int i = 0; i < 36; ++i) piece += "x       ";
                   return piece + "END";
                 }()},
                {7, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines that numbers stand for are the source's: the pieces of a line cut by the store are one line,
// and the empty line after the text's last line break is none.
TEST_F(FileSourceTest, TheLinesThatNumbersStandForAreTheSourcesLines) {
  const std::string text = "first\n" + std::string(1100, 'm') + "\nthird\n\nfifth\n";
  const std::string path = dir.Write("numbered.txt", text);
  ASSERT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  const LineStore& store = *session.document();
  // first, three pieces of m, third, an empty line, fifth, and the empty line after the last break.
  ASSERT_EQ(store.LineCount(), 8);
  const std::vector<int> sourceLines = {1, 2, 2, 2, 3, 4, 5, 6};
  const std::vector<bool> numbered = {true, true, false, false, true, true, true, false};
  for (std::uint16_t i = 1; i <= 8; ++i) {
    EXPECT_EQ(store.SourceLineOf(i), sourceLines[i - 1u]) << "line " << i;
    EXPECT_EQ(store.StartsNumberedLine(i), numbered[i - 1u]) << "line " << i;
  }
  EXPECT_FALSE(store.StartsNumberedLine(0));
  EXPECT_FALSE(store.StartsNumberedLine(9));
  EXPECT_EQ(store.SourceLineCount(), 6);
  EXPECT_EQ(store.NumberedLineCount(), 5);
  // Without a final line break the last line is a line of the text, empty or not.
  ClipboardSource clipboard("one\rtwo", 8, 0);
  const LineStore pasted(clipboard, TabExpander(tabSize()));
  EXPECT_EQ(pasted.NumberedLineCount(), 2);
  EXPECT_TRUE(pasted.StartsNumberedLine(2));
}

TEST_F(FileSourceTest, AFileOfMoreThan16382LinesKeepsTheFirst16382) {
  std::string bytes;
  for (int i = 1; i <= 20000; ++i) bytes += "line " + std::to_string(i) + "\n";
  const std::string path = dir.Write("long.txt", bytes);
  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 206);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LineCount(), 16382);
  EXPECT_STREQ(store->Line(16382), "line 16382");
}

// What seq 1 500 | paste with ten fields a line writes: 50 lines of short numbers between tabs.
std::string TenFieldTable() {
  std::string bytes;
  // 1392 digits and one separator after each of the 500 numbers make 1892 bytes.
  for (int n = 1; n <= 500; ++n) bytes += std::to_string(n) + (n % 10 == 0 ? "\n" : "\t");
  return bytes;
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The letters, each at the start of a tab stop of width columns.
std::string SpacedLetters(const std::string& letters, int width) {
  std::string out;
  for (const char letter : letters) {
    // Adds width - 1 blanks before each letter after the first. At width 60 the eighth letter
    // stands at column 420, counted from 0, so the line is 421 long.
    if (!out.empty()) out.resize(out.size() + static_cast<std::size_t>(width) - 1, ' ');
    out += letter;
  }
  return out;
}

struct TabCase {
  const char* name;
  std::string bytes;
  int tabSize;
  int lines;  // the empty line after the last line feed included
  int maxLength;
  // The line before the empty last one, with its tabs already expanded.
  std::string lastTextLine;
};

void PrintTo(const TabCase& c, std::ostream* os) {
  *os << c.name;
}

class ExpandedFileTest : public FileSourceTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(ExpandedFileTest, LoadsWholeThoughItsTabsExpandFarPastTwiceItsBytes) {
  const TabCase& c = GetParam();
  session.settings.tabSize = static_cast<std::int16_t>(c.tabSize);
  const std::string path = dir.Write("table.tsv", c.bytes);
  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->LineCount(), c.lines);
  EXPECT_EQ(store->maxLength(), c.maxLength);
  EXPECT_EQ(store->Line(static_cast<std::uint16_t>(c.lines - 1)), c.lastTextLine);
  EXPECT_STREQ(store->Line(static_cast<std::uint16_t>(c.lines)), "");
  EXPECT_TRUE(messages.messages().empty());
}

// In the table, nine fields of 8 columns and a last number of three digits make 75. Nine lines end
// in a two-digit number and take 74, the other 41 take 75; with 51 NULs that gives the 3792 bytes.
INSTANTIATE_TEST_SUITE_P(Files, ExpandedFileTest,
                         ::testing::Values(
                             // 1892 bytes that are stored in 3792, with their NULs.
                             TabCase{"TenShortFieldsALine", TenFieldTable(), 8, 51, 75,
                                     "491     492     493     494     495     496     497     498     499     500"},
                             // 16 bytes a line that are stored in 422.
                             TabCase{"LettersAWideTabApart", Repeated("a\tb\tc\td\te\tf\tg\th\n", 40), 60, 41, 421,
                                     SpacedLetters("abcdefgh", 60)}),
                         [](const auto& info) { return info.param.name; });

// The values index the names in PrintTo, so both lists must keep the same order. A new kind also
// needs a case in PathFor and a place in the list of values below.
enum class NotAFile { Missing, Directory, Fifo, Device, Unreadable };

void PrintTo(NotAFile kind, std::ostream* os) {
  static const char* const kNames[] = {"missing", "directory", "fifo", "device", "unreadable"};
  *os << kNames[static_cast<int>(kind)];
}

class UnopenableTest : public FileSourceTest, public ::testing::WithParamInterface<NotAFile> {
 protected:
  // Creates what the kind needs in the test's folder and returns its path; for a missing file it
  // just forms a name.
  std::string PathFor(NotAFile kind) {
    switch (kind) {
      case NotAFile::Missing:
        return dir.PathOf("no-such-file.txt");
      case NotAFile::Directory:
        return dir.path();
      case NotAFile::Fifo: {
        const std::string fifo = dir.PathOf("fifo");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a string.
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        return fifo;
      }
      case NotAFile::Device:
        // Opens without trouble and yields zeros without end, so a load that judged by opening
        // alone would not be stopped here.
        return "/dev/zero";
      case NotAFile::Unreadable: {
        // Written first, while the mode still allows it; then all permissions are taken away.
        const std::string path = dir.Write("secret.txt", "hidden");
        ::chmod(path.c_str(), 0);
        return path;
      }
    }
    // Each enumerator returns above; this gives the function a value for any other number cast to
    // the enum.
    return {};
  }
};

TEST_P(UnopenableTest, Gives122AtOnceAndKeepsTheCurrentDocument) {
  if (GetParam() == NotAFile::Unreadable && ::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string good = dir.Write("good.txt", "kept\n");
  ASSERT_EQ(testing::Reported(messages, LoadFile(good.c_str(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> before = session.document();
  messages.clear();

  const std::string path = PathFor(GetParam());
  // A FIFO without a writer would block an open that waits for one; the test's timeout catches that.
  EXPECT_EQ(testing::Reported(messages, LoadFile(path.c_str(), tabSize(), session.documents)), 122);
  EXPECT_EQ(session.document(), before);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "File open  (122)");
  EXPECT_EQ(messages.messages()[0].caption, "ERROR");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnopenableTest,
                         ::testing::Values(NotAFile::Missing, NotAFile::Directory, NotAFile::Fifo, NotAFile::Device,
                                           NotAFile::Unreadable));

// A file past what a document can be read from is refused before the current document goes, with its
// path and size, as a file that cannot be opened is.
TEST_F(FileSourceTest, ATooLargeFileIsRefusedWithItsSizeAndTheCurrentDocumentStays) {
  const std::string good = dir.Write("good.txt", "kept\n");
  ASSERT_EQ(testing::Reported(messages, LoadFile(good.c_str(), tabSize(), session.documents)), 0);
  const std::shared_ptr<const LineStore> before = session.document();
  messages.clear();
  const std::string huge = dir.Write("huge.txt", "");
  ASSERT_EQ(::truncate(huge.c_str(), 2147483648LL), 0) << "a sparse file of 2 GiB";
  EXPECT_EQ(testing::Reported(messages, LoadFile(huge.c_str(), tabSize(), session.documents)), 202);
  EXPECT_EQ(session.document(), before);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "GlobalAlloc failed  (202)");
  EXPECT_EQ(messages.messages()[0].detail,
            huge + ": 2147483648 bytes, too large to load (a text file of at most 2 GiB)");
}

}  // namespace
}  // namespace quira
