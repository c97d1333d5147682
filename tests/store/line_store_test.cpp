#include "store/line_store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/session.h"
#include "fit/layout_settings.h"
#include "platform/message_box.h"
#include "store/expand.h"
#include "support/failing_memory.h"
#include "support/print_state.h"
#include "support/reported.h"
#include "support/scripted_source.h"

namespace quira {
namespace {

using testing::FailingMemory;
using testing::ScriptedSource;

class LineStoreTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  std::vector<std::string> Texts(const LineStore& store) {
    std::vector<std::string> lines;
    for (int i = 1; i <= store.LineCount(); ++i) lines.emplace_back(store.Line(static_cast<std::uint16_t>(i)));
    return lines;
  }

  // Lines expand as a load of the session expands them: with its tab size in force.
  TabExpander Tabs() const { return TabExpander(session.settings.tabSize); }
};

TEST_F(LineStoreTest, HoldsTheTitleAndEveryLineByNumber) {
  ScriptedSource source(1000, "93-05-17 14.02  /text/readme.txt", {"first", "second", "third"});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.LineCount(), 3);
  EXPECT_STREQ(store.Line(0), "93-05-17 14.02  /text/readme.txt");
  EXPECT_STREQ(store.Line(1), "first");
  EXPECT_STREQ(store.Line(3), "third");
  EXPECT_EQ(store.Line(4), nullptr);
  EXPECT_EQ(store.Line(65535), nullptr);
  EXPECT_STREQ(store.DocumentName(), "readme.txt");
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LineStoreTest, ACompleteLoadIsTrimmedToItsUsedSize) {
  // Title "T" (2 bytes), then "ab" and "cde" with their NULs: 9 bytes used.
  ScriptedSource source(500, "T", {"ab", "cde"});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.TextBytesHeld(), 9u);
  EXPECT_EQ(store.IndexBytesHeld(), 3u * 4u);
  EXPECT_EQ(store.capacity(), 2);
}

TEST_F(LineStoreTest, MaxLengthCountsCharactersAfterExpansionAndTrimming) {
  ScriptedSource source(1000, "T", {"ab   ", "a\tb", "caf\xC3\xA9 au lait", ""});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  // "a", seven blanks, "b" is the longest: 9 characters; the UTF-8 line has 12 characters in 13 bytes.
  EXPECT_EQ(store.maxLength(), 12);
  EXPECT_STREQ(store.Line(1), "ab");
  EXPECT_STREQ(store.Line(2), "a       b");
}

TEST_F(LineStoreTest, WithNoLinesMaxLengthIsZero) {
  ScriptedSource source(1000, "T", {});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.LineCount(), 0);
  EXPECT_EQ(store.maxLength(), 0);
}

TEST_F(LineStoreTest, AnEmptySourceIsAnEmptyDocument) {
  ScriptedSource source(0, "00-01-01 00.00  /empty", {"never read"});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.LineCount(), 0);
  EXPECT_STREQ(store.Line(0), "00-01-01 00.00  /empty");
  EXPECT_EQ(source.linesRead(), 0u);
}

TEST_F(LineStoreTest, TheTitleHasRoomOfItsOwnInATinySource) {
  // Two bytes give room for three lines of 511 bytes; a long title on top of them must not take theirs.
  const std::string title = "21-12-26 10.00  /a/very/long/path/to/a/file/that/holds/one/letter.txt";
  const std::string longest(511, 'x');
  ScriptedSource source(2, title, {longest, longest, longest});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  ASSERT_EQ(store.LineCount(), 3);
  EXPECT_EQ(store.Line(0), title);
  EXPECT_EQ(store.Line(3), longest);
}

TEST_F(LineStoreTest, ATitleLongerThanAPieceKeepsItsLinesAfterIt) {
  const std::string title(70000, 't');
  ScriptedSource source(1000, title, {"a", "b"});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.Line(0), title);
  EXPECT_STREQ(store.Line(1), "a");
  EXPECT_STREQ(store.Line(2), "b");
  EXPECT_EQ(store.EntryOffset(1), 70001u);
}

struct BoundaryCase {
  int filler;  // length of the line ahead of the one under test
  int length;  // length of the line under test
  std::uint32_t expectedStart;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) {
  *os << "filler " << c.filler << ", line " << c.length << " -> " << c.expectedStart;
}

class SixtyFourKTest : public LineStoreTest, public ::testing::WithParamInterface<BoundaryCase> {};

// Title "T" takes 2 bytes and 127 lines of 511 characters 512 each, so the filler starts at 65026 and the
// line under test at 65027 + filler.
TEST_P(SixtyFourKTest, ALineThatWouldReachThePiecesLastByteStartsAtTheNextPiece) {
  const BoundaryCase& c = GetParam();
  std::vector<std::string> lines(127, std::string(511, 'a'));
  lines.push_back(std::string(static_cast<std::size_t>(c.filler), 'f'));
  lines.push_back(std::string(static_cast<std::size_t>(c.length), 'x'));
  lines.push_back("after");
  ScriptedSource source(100000, "T", lines);
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  ASSERT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.EntryOffset(128), 65026u);
  EXPECT_EQ(store.EntryOffset(129), c.expectedStart);
  EXPECT_EQ(store.Line(129), std::string(static_cast<std::size_t>(c.length), 'x'));
  EXPECT_STREQ(store.Line(130), "after");
}

INSTANTIATE_TEST_SUITE_P(Offsets, SixtyFourKTest,
                         ::testing::Values(BoundaryCase{300, 207, 65327},  // o + L = 65534: stays
                                           BoundaryCase{300, 208, 65536},  // o + L = 65535: moves
                                           BoundaryCase{300, 400, 65536},  // would cross: moves
                                           BoundaryCase{507, 0, 65534},    // an empty line on the last byte
                                           BoundaryCase{508, 0, 65536}));  // o = 65535: moves

TEST_F(LineStoreTest, ASourceOfOneByteHoldsTwoOfTheLongestLinesAndNoMore) {
  // A source gives at most one line more than it has bytes; one that gives more is cut at that many.
  const std::string longest(511, 'y');
  {
    ScriptedSource source(1, "T", {longest, longest});
    LineStore store(source, Tabs());
    testing::Reported(messages, store.problem());
    EXPECT_EQ(store.lastError(), 0);
    EXPECT_EQ(store.LineCount(), 2);
  }
  ScriptedSource source(1, "T", {"kept", longest, std::string(507, 'y')});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 206);
  EXPECT_EQ(store.LineCount(), 2);
  EXPECT_STREQ(store.Line(1), "kept");
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "Global strings full  (206)");
}

struct CapacityCase {
  std::int64_t size;
  int linesOffered;
  int linesKept;
  std::int16_t error;
};

void PrintTo(const CapacityCase& c, std::ostream* os) {
  *os << "size " << c.size << ", " << c.linesOffered << " lines offered";
}

class CapacityTest : public LineStoreTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, TheIndexHoldsWhatItsSizeAllows) {
  const CapacityCase& c = GetParam();
  ScriptedSource source(c.size, "T", std::vector<std::string>(static_cast<std::size_t>(c.linesOffered), ""));
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.LineCount(), c.linesKept);
  EXPECT_EQ(store.lastError(), c.error);
  // A source cut short is counted to its end: the message and the store tell both numbers.
  EXPECT_EQ(store.sourceLineCount(), c.error == 206 ? c.linesOffered : 0);
  if (c.error == 206) {
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Global strings full  (206)");
    std::string offered = std::to_string(c.linesOffered);
    std::string kept = std::to_string(c.linesKept);
    for (std::string* count : {&offered, &kept}) {
      for (int at = static_cast<int>(count->size()) - 3; at > 0; at -= 3) count->insert(at, ",");
    }
    // Every line offered is empty, the one refused last among them: as a file's last line is empty only
    // after its final line feed, the message says that that is the one too many.
    const std::string last =
        c.linesOffered == c.linesKept + 1 ? ", the last the empty one after its final line feed" : "";
    EXPECT_EQ(messages.messages()[0].detail,
              "the text has " + offered + " lines" + last + "; at most " + kept + " can be loaded");
  }
}

// A source gives at most one line more than it has bytes, and a document holds at most 16382 lines: the
// index holds what the source can give up to that limit, and a source that gives more fills it.
INSTANTIATE_TEST_SUITE_P(Sizes, CapacityTest,
                         ::testing::Values(CapacityCase{1000, 1001, 1001, 0},  // a line a byte and one more
                                           CapacityCase{1000, 1002, 1001, 206},
                                           CapacityCase{32763, 16382, 16382, 0},  // 16,382 one-character lines
                                           CapacityCase{32768, 16382, 16382, 0}, CapacityCase{32768, 16383, 16382, 206},
                                           CapacityCase{1000000, 20000, 16382, 206}, CapacityCase{0, 1, 0, 0},
                                           CapacityCase{3, 4, 4, 0}, CapacityCase{3, 5, 4, 206}));

TEST_F(LineStoreTest, AFullIndexHoldsNoMoreThanItsLinesAndThePieceTheyFill) {
  // The title and 16382 empty lines fill 16384 bytes of the first piece; the load is cut short, so the
  // piece keeps its room, and the index never had more than the title and the lines.
  ScriptedSource source(32768, "T", std::vector<std::string>(16383, ""));
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 206);
  EXPECT_EQ(store.TextBytesHeld(), LineStore::kPiece);
  EXPECT_EQ(store.IndexBytesHeld(), 16383u * 4u);
}

TEST_F(LineStoreTest, AFullIndexThatCompletesIsTrimmedToItsLines) {
  ScriptedSource source(32768, "T", std::vector<std::string>(16382, "z"));
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.TextBytesHeld(), 2u + 16382u * 2u);
  EXPECT_EQ(store.IndexBytesHeld(), 16383u * 4u);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LineStoreTest, AFullIndexOfTheLongestLinesFitsWithTheRoomSkippedAtEveryBoundary) {
  // Each 64 KB piece holds 127 such lines and skips up to 512 bytes: the most text the block can be
  // asked for, a few bytes short of its end.
  const std::string longest(511, 'w');
  ScriptedSource source(32768, "T", std::vector<std::string>(16382, longest));
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 0);
  ASSERT_EQ(store.LineCount(), 16382);
  EXPECT_EQ(store.Line(16382), longest);
  EXPECT_EQ(store.EntryOffset(16382), 128u * 65536u + 125u * 512u);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LineStoreTest, ExpansionUsesTheTabSizeInForceAtLoading) {
  session.settings.tabSize = 4;
  ScriptedSource source(1000, "T", {"\tx\ty"});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_STREQ(store.Line(1), "    x   y");
}

struct MemoryFailureCase {
  int nth;  // the request refused, in the order the store makes them
  std::int16_t error;
  bool whole;
  std::size_t textBytes;
};

void PrintTo(const MemoryFailureCase& c, std::ostream* os) {
  *os << "request " << c.nth << " refused";
}

class MemoryFailureTest : public LineStoreTest, public ::testing::WithParamInterface<MemoryFailureCase> {};

TEST_P(MemoryFailureTest, ARefusedRequestIsReportedAndTheStoreStaysSafe) {
  const MemoryFailureCase& c = GetParam();
  FailingMemory memory;
  memory.FailRequest(c.nth);
  {
    ScriptedSource source(500, "T /x/name.txt", {"one", "two"});
    LineStore store(source, Tabs(), &memory);
    testing::Reported(messages, store.problem());
    EXPECT_FALSE(memory.armed());
    EXPECT_EQ(store.lastError(), c.error);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "ERROR");
    if (c.whole) {
      // 204: the whole document is there, only not trimmed.
      EXPECT_EQ(store.LineCount(), 2);
      EXPECT_STREQ(store.Line(2), "two");
      EXPECT_STREQ(store.DocumentName(), "name.txt");
      EXPECT_EQ(store.TextBytesHeld(), c.textBytes);
    } else {
      EXPECT_EQ(store.LineCount(), 0);
      EXPECT_EQ(store.Line(0), nullptr);
      EXPECT_EQ(store.Line(1), nullptr);
      EXPECT_STREQ(store.DocumentName(), "");
      EXPECT_EQ(store.maxLength(), 0);
    }
  }
  EXPECT_EQ(memory.blocksHeld(), 0u);
}

// The store asks for the index, the list of pieces and the first piece, and on completion for the
// trimmed text and the trimmed index. The text is the title's 14 bytes and the lines' 8.
INSTANTIATE_TEST_SUITE_P(Failures, MemoryFailureTest,
                         ::testing::Values(MemoryFailureCase{1, 202, false, 0}, MemoryFailureCase{2, 202, false, 0},
                                           MemoryFailureCase{3, 202, false, 0},
                                           MemoryFailureCase{4, 204, true, LineStore::kPiece},
                                           MemoryFailureCase{5, 204, true, 14u + 8u}));

TEST_F(LineStoreTest, TextThatCannotGrowKeepsTheLinesBeforeIt) {
  // Title "T" and 127 lines of 511 characters fill the first piece up to 65026; the next such line needs a
  // second piece, the fourth request, which is refused.
  FailingMemory memory;
  memory.FailRequest(4);
  {
    std::vector<std::string> lines(129, std::string(511, 'a'));
    lines[126] = std::string(511, 'b');
    ScriptedSource source(100000, "T", lines);
    LineStore store(source, Tabs(), &memory);
    testing::Reported(messages, store.problem());
    EXPECT_FALSE(memory.armed());
    EXPECT_EQ(store.lastError(), 207);
    ASSERT_EQ(store.LineCount(), 127);
    EXPECT_EQ(store.Line(127), std::string(511, 'b'));
    EXPECT_EQ(store.Line(128), nullptr);
    EXPECT_EQ(store.maxLength(), 511);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Global strings overflow  (207)");
  }
  EXPECT_EQ(memory.blocksHeld(), 0u);
}

TEST_F(LineStoreTest, LinesPastTheFirstPieceAreReachedInTheirOwn) {
  // Three pieces' worth of lines, each line telling its number: a piece found by the wrong offset shows.
  std::vector<std::string> lines;
  for (int i = 1; i <= 400; ++i) lines.push_back(std::to_string(i) + std::string(500, '.'));
  FailingMemory memory;
  {
    ScriptedSource source(400 * 502, "T", lines);
    LineStore store(source, Tabs(), &memory);
    testing::Reported(messages, store.problem());
    ASSERT_EQ(store.lastError(), 0);
    ASSERT_EQ(store.LineCount(), 400);
    for (std::uint16_t i = 1; i <= 400; ++i) ASSERT_EQ(store.Line(i), lines[i - 1u]) << i;
    EXPECT_GT(store.EntryOffset(400), 2u * LineStore::kPiece);
    // Every piece but the last is held whole, and the last up to the end of the text.
    EXPECT_EQ(store.TextBytesHeld(), store.EntryOffset(401));
  }
  EXPECT_EQ(memory.blocksHeld(), 0u);
}

class HugeSource final : public LineSource {
 public:
  std::int64_t Size() override { return std::int64_t{1} << 31; }
  std::int16_t ReadLine(char*, std::int16_t) override { return -1; }
  void Rewind() override {}
  std::size_t TitleSize() override { return 2; }
  char* WriteTitle(char* dst, std::size_t) override {
    dst[0] = 'T';
    dst[1] = '\0';
    return dst + 2;
  }
};

TEST_F(LineStoreTest, ASourceTooLargeForThe32BitSizeGives202WithoutTryingToAllocate) {
  FailingMemory memory;
  HugeSource source;
  LineStore store(source, Tabs(), &memory);
  testing::Reported(messages, store.problem());
  EXPECT_EQ(store.lastError(), 202);
  EXPECT_EQ(store.LineCount(), 0);
  EXPECT_EQ(memory.requests(), 0u);
}

struct NameCase {
  const char* title;
  const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.title;
}

class DocumentNameTest : public LineStoreTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DocumentNameTest, IsTheTextAfterTheLastSeparator) {
  ScriptedSource source(1000, GetParam().title, {});
  LineStore store(source, Tabs());
  testing::Reported(messages, store.problem());
  EXPECT_STREQ(store.DocumentName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Titles, DocumentNameTest,
                         ::testing::Values(NameCase{"93-05-17 14.02  c:\\text\\readme.txt", "readme.txt"},
                                           NameCase{"21-12-26 09.15  /home/ann/notes.txt", "notes.txt"},
                                           NameCase{"Mon Jan 04 09:05:03 1993  \\clip", "clip"},
                                           NameCase{"21-12-26 09.15  /home/ann/odd\\name", "odd\\name"},
                                           NameCase{"21-12-26 09.15  /home/ann/", ""}, NameCase{"no separator", ""}));

}  // namespace
}  // namespace quira
