#include "store/line_store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/session.h"
#include "fit/layout_settings.h"
#include "platform/heap.h"
#include "platform/message_box.h"
#include "print/text_renderer.h"
#include "support/print_state.h"
#include "support/scripted_source.h"

namespace quira {
namespace {

using platform::HeapOp;
using testing::ScriptedSource;

class LineStoreTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  void TearDown() override { platform::ClearHeapFailures(); }

  std::vector<std::string> Texts(const LineStore& store) {
    std::vector<std::string> lines;
    for (int i = 1; i <= store.LineCount(); ++i) lines.emplace_back(store.Line(static_cast<std::uint16_t>(i)));
    return lines;
  }

  TextRenderer& renderer = session.renderer();
};

TEST_F(LineStoreTest, HoldsTheTitleAndEveryLineByNumber) {
  ScriptedSource source(1000, "93-05-17 14.02  /text/readme.txt", {"first", "second", "third"});
  LineStore store(source, renderer, messages);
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
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.TextBlockSize(), 9u + 16u);
  EXPECT_EQ(store.IndexBlockSize(), (2u + 3u) * 4u);
  EXPECT_EQ(store.capacity(), 2);
}

TEST_F(LineStoreTest, MaxLengthCountsCharactersAfterExpansionAndTrimming) {
  ScriptedSource source(1000, "T", {"ab   ", "a\tb", "caf\xC3\xA9 au lait", ""});
  LineStore store(source, renderer, messages);
  // "a", seven blanks, "b" is the longest: 9 characters; the UTF-8 line has 12 characters in 13 bytes.
  EXPECT_EQ(store.maxLength(), 12);
  EXPECT_STREQ(store.Line(1), "ab");
  EXPECT_STREQ(store.Line(2), "a       b");
}

TEST_F(LineStoreTest, WithNoLinesMaxLengthIsZero) {
  ScriptedSource source(1000, "T", {});
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.LineCount(), 0);
  EXPECT_EQ(store.maxLength(), 0);
}

TEST_F(LineStoreTest, AnEmptySourceIsAnEmptyDocument) {
  ScriptedSource source(0, "00-01-01 00.00  /empty", {"never read"});
  LineStore store(source, renderer, messages);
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
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 0);
  ASSERT_EQ(store.LineCount(), 3);
  EXPECT_EQ(store.Line(0), title);
  EXPECT_EQ(store.Line(3), longest);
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
  LineStore store(source, renderer, messages);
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

TEST_F(LineStoreTest, ANulOnTheBlocksLastByteIsStoredAndNoLineGoesPastTheBlock) {
  // Size 1 gives room for two lines of 511 bytes plus the title's 2: 1026 bytes. Two such lines put the
  // second's NUL on the block's last byte. A source that gives more lines than its size allows is refused
  // by the index before any of them could run past the block.
  const std::string longest(511, 'y');
  {
    ScriptedSource source(1, "T", {longest, longest});
    LineStore store(source, renderer, messages);
    EXPECT_EQ(store.lastError(), 0);
    EXPECT_EQ(store.LineCount(), 2);
  }
  ScriptedSource source(1, "T", {"kept", longest, std::string(507, 'y')});
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 206);
  EXPECT_EQ(store.LineCount(), 2);
  EXPECT_STREQ(store.Line(1), "kept");
  EXPECT_EQ(store.TextBlockSize(), 1026u);  // cut short: not trimmed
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
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.LineCount(), c.linesKept);
  EXPECT_EQ(store.lastError(), c.error);
  if (c.error == 206) {
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "Global strings full  (206)");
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

TEST_F(LineStoreTest, AFullIndexLeavesBothBlocksUntrimmed) {
  ScriptedSource source(32768, "T", std::vector<std::string>(16383, ""));
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 206);
  // The title, 512 bytes for each of the 16382 lines, and a line's room for each of 128 boundaries.
  EXPECT_EQ(store.TextBlockSize(), 2u + 16382u * 512u + 128u * 512u);
  EXPECT_EQ(store.IndexBlockSize(), 65536u);
}

TEST_F(LineStoreTest, AFullIndexThatCompletesTrimsWithoutGrowingIt) {
  ScriptedSource source(32768, "T", std::vector<std::string>(16382, "z"));
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 0);
  EXPECT_EQ(store.IndexBlockSize(), 65536u);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LineStoreTest, AFullIndexOfTheLongestLinesFitsWithTheRoomSkippedAtEveryBoundary) {
  // Each 64 KB piece holds 127 such lines and skips up to 512 bytes: the most text the block can be
  // asked for, a few bytes short of its end.
  const std::string longest(511, 'w');
  ScriptedSource source(32768, "T", std::vector<std::string>(16382, longest));
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 0);
  ASSERT_EQ(store.LineCount(), 16382);
  EXPECT_EQ(store.Line(16382), longest);
  EXPECT_EQ(store.EntryOffset(16382), 128u * 65536u + 125u * 512u);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LineStoreTest, ExpansionUsesTheTabSizeInForceAtLoading) {
  session.settings.tabSize = 4;
  ScriptedSource source(1000, "T", {"\tx\ty"});
  LineStore store(source, renderer, messages);
  EXPECT_STREQ(store.Line(1), "    x   y");
}

struct HeapFailureCase {
  HeapOp op;
  int nth;
  std::int16_t error;
  bool hasTitle;
  bool textTrimmed;
};

void PrintTo(const HeapFailureCase& c, std::ostream* os) {
  static const char* const kOps[] = {"alloc", "lock", "realloc"};
  *os << kOps[static_cast<int>(c.op)] << " call " << c.nth << " fails";
}

class HeapFailureTest : public LineStoreTest, public ::testing::WithParamInterface<HeapFailureCase> {};

TEST_P(HeapFailureTest, AFailedBlockIsReportedAndTheStoreStaysSafe) {
  const HeapFailureCase& c = GetParam();
  const std::size_t blocksBefore = platform::LiveBlockCount();
  platform::FailNthHeapCall(c.op, c.nth);
  {
    ScriptedSource source(500, "T /x/name.txt", {"one", "two"});
    LineStore store(source, renderer, messages);
    EXPECT_EQ(store.lastError(), c.error);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "ERROR");
    if (c.hasTitle) {
      // 204: the whole document is there.
      EXPECT_EQ(store.LineCount(), 2);
      EXPECT_STREQ(store.Line(2), "two");
      EXPECT_STREQ(store.DocumentName(), "name.txt");
      // Untrimmed, the block has the title, 512 bytes for each of the 501 lines that 500 bytes can give,
      // and a line's room at each of the three 64 KB boundaries that so much text could pass.
      EXPECT_EQ(store.TextBlockSize(), c.textTrimmed ? 14u + 8u + 16u : 14u + 501u * 512u + 3u * 512u);
    } else {
      EXPECT_EQ(store.LineCount(), 0);
      EXPECT_EQ(store.Line(0), nullptr);
      EXPECT_EQ(store.Line(1), nullptr);
      EXPECT_STREQ(store.DocumentName(), "");
      EXPECT_EQ(store.maxLength(), 0);
    }
  }
  EXPECT_EQ(platform::LiveBlockCount(), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Failures, HeapFailureTest,
                         ::testing::Values(HeapFailureCase{HeapOp::Alloc, 1, 202, false, false},
                                           HeapFailureCase{HeapOp::Alloc, 2, 202, false, false},
                                           HeapFailureCase{HeapOp::Lock, 1, 203, false, false},
                                           HeapFailureCase{HeapOp::Lock, 2, 203, false, false},
                                           HeapFailureCase{HeapOp::ReAlloc, 1, 204, true, false},
                                           HeapFailureCase{HeapOp::ReAlloc, 2, 204, true, true}));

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
  platform::FailNthHeapCall(HeapOp::Alloc, 1);
  HugeSource source;
  LineStore store(source, renderer, messages);
  EXPECT_EQ(store.lastError(), 202);
  EXPECT_EQ(store.LineCount(), 0);
  // The armed failure is still waiting: no allocation was asked for.
  const platform::BlockHandle probe = platform::GlobalAlloc(8);
  EXPECT_EQ(probe, 0u);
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
  LineStore store(source, renderer, messages);
  EXPECT_STREQ(store.DocumentName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Titles, DocumentNameTest,
                         ::testing::Values(NameCase{"93-05-17 14.02  c:\\text\\readme.txt", "readme.txt"},
                                           NameCase{"21-12-26 09.15  /home/ann/notes.txt", "notes.txt"},
                                           NameCase{"Mon Jan 04 09:05:03 1993  \\clip", "clip"},
                                           NameCase{"21-12-26 09.15  /home/ann/odd\\name", "name"},
                                           NameCase{"21-12-26 09.15  /home/ann/", ""}, NameCase{"no separator", ""}));

}  // namespace
}  // namespace quira
