#include "store/clipboard_source.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/session.h"
#include "platform/clipboard.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/print_state.h"
#include "support/source_lines.h"

namespace quira {
namespace {

// The lines that the source gives for a block, read as the store reads them.
std::vector<std::string> LinesOf(const std::string& block) {
  // The size takes in the NUL that follows the string's bytes, so even an empty block is handed
  // over as one byte with its terminator.
  ClipboardSource source(block.data(), block.size() + 1, 0);
  return testing::LinesOf(source);
}

struct BlockCase {
  const char* name;
  std::string block;
  std::vector<std::string> lines;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

class ClipboardLinesTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ClipboardLinesTest, EndAtCarriageReturnsAndSkipALineFeedAfterThem) {
  EXPECT_EQ(LinesOf(GetParam().block), GetParam().lines);
}

// A line of 511 bytes before a carriage return gives no empty line after it, unlike the same line
// read from a file. In the character case, 510 letters and the first byte of the pair would fill
// the piece; that byte moves on, leaving pieces of 510 and 3 bytes.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ClipboardLinesTest,
    ::testing::Values(
        BlockCase{"TwoLinesEndingInPairs", "abc\r\ndef\r\n", {"abc", "def"}},
        BlockCase{"TwoLinesTheLastWithoutItsEnd", "abc\r\ndef", {"abc", "def"}},
        BlockCase{"ACarriageReturnAloneEndsALine", "x\ry", {"x", "y"}},
        BlockCase{"ALineFeedAloneStaysInTheLine", "x\ny\r", {"x\ny"}}, BlockCase{"AnEmptyBlockHasNoLine", "", {}},
        BlockCase{
            "ALongLineComesInPiecesOf511", std::string(600, 'a') + "\r", {std::string(511, 'a'), std::string(89, 'a')}},
        BlockCase{"ALineOf511IsOneLine", std::string(511, 'b') + "\r\nc", {std::string(511, 'b'), "c"}},
        // The two bytes of an e with an acute accent would straddle the piece's end: both begin the next.
        BlockCase{
            "NoPieceEndsInsideACharacter", std::string(510, 'a') + "\xC3\xA9z\r", {std::string(510, 'a'), "\xC3\xA9z"}},
        // A character that the line's end breaks off is no character to hand on: the line stays whole.
        BlockCase{"ABrokenCharacterAtAFullPiecesEndStays",
                  std::string(510, 'a') + "\xC3\r\nz",
                  {std::string(510, 'a') + "\xC3", "z"}},
        BlockCase{"TheTextEndsAtItsFirstNul", std::string("ab\r\ncd\0ef", 10), {"ab", "cd"}},
        BlockCase{"EmptyLinesStay", "\r\n\r\nx", {"", "", "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line feed gains a carriage return just where none stands before it, so existing pairs are not
// doubled, and a carriage return alone passes unchanged.
TEST(ClipboardBlock, EndsEveryLineWithTheCarriageReturnAndLineFeedPair) {
  EXPECT_EQ(platform::ClipboardBlock("a\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(platform::ClipboardBlock("a\r\nb"), "a\r\nb");
  EXPECT_EQ(platform::ClipboardBlock("a\rb"), "a\rb");
  EXPECT_EQ(platform::ClipboardBlock("\n\n"), "\r\n\r\n");
}

TEST(ClipboardTitle, IsTheTimeOfThePasteWithTwoDigitDaysAndClip) {
  // Years count from 1900 and months from 0, so 93, 0 and 4 mean 4 January 1993. The weekday is
  // set by hand because nothing here derives it from the date.
  std::tm monday{};
  monday.tm_year = 93;
  monday.tm_mon = 0;
  monday.tm_mday = 4;
  monday.tm_wday = 1;
  monday.tm_hour = 9;
  monday.tm_min = 5;
  monday.tm_sec = 3;
  EXPECT_EQ(ClipboardTitle(monday), "Mon Jan 04 09:05:03 1993  \\clip");
  // The stamp takes 24 characters, the two blanks 2 and the name with its backslash 5: 31 in all.
  EXPECT_EQ(ClipboardTitle(monday).size(), 31u);
}

// A clipboard that offers what the test says, and that can lose its text between offering and giving.
class FakeClipboard final : public platform::Clipboard {
 public:
  bool HasText() override { return offered; }
  std::optional<std::string> TakeText() override { return text; }
  bool offered = false;
  // Empty until a test sets it, which stands for a clipboard that fails to give its text.
  std::optional<std::string> text;
};

class PasteOverTest : public ::testing::Test {
 protected:
  PasteOverTest() { state_.Load({"the old document"}, "93-05-17 14.02  /text/old.txt"); }
  std::shared_ptr<const LineStore> Document() { return state_.session().document(); }

  // Declared before state_, whose setup stores this object's address: members are destroyed in
  // reverse order, so the clipboard outlives the state that points to it.
  FakeClipboard clipboard_;
  testing::PrintState state_{testing::kNoPrinter, [this](platform::Platform& p) { p.clipboard = &clipboard_; }};
  platform::MessageRecorder& messages_ = state_.messages();
};

TEST_F(PasteOverTest, TextBecomesTheDocumentNamedClip) {
  clipboard_.offered = true;
  clipboard_.text = "first line\r\nsecond\r\n";
  EXPECT_TRUE(PasteOver(state_.session(), 0));
  ASSERT_NE(Document(), nullptr);
  EXPECT_STREQ(Document()->DocumentName(), "clip");
  // The pair after "second" ends that line and opens no third one.
  EXPECT_EQ(Document()->LineCount(), 2);
  EXPECT_STREQ(Document()->Line(2), "second");
  EXPECT_TRUE(std::string(Document()->Line(0)).ends_with("  \\clip"));
  EXPECT_TRUE(messages_.messages().empty());
}

// The paste expands its tabs as a file's load does, with the tab size in force when it is pasted.
TEST_F(PasteOverTest, TabsExpandWithTheTabSizeInForce) {
  clipboard_.offered = true;
  clipboard_.text = "\tx\ty \r\n";
  for (const auto& [tabSize, expanded] :
       {std::pair{4, "    x   y"}, std::pair{2, "  x y"}, std::pair{8, "        x       y"}}) {
    state_.settings().tabSize = static_cast<std::int16_t>(tabSize);
    EXPECT_TRUE(PasteOver(state_.session(), 0));
    ASSERT_NE(Document(), nullptr);
    EXPECT_STREQ(Document()->Line(1), expanded) << "tab size " << tabSize;
  }
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(PasteOverTest, WithoutTextNothingHappensAndNothingIsShown) {
  EXPECT_FALSE(PasteOver(state_.session(), 0));
  EXPECT_STREQ(Document()->DocumentName(), "old.txt");
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(PasteOverTest, TextOfferedAndNotGivenShows105AndKeepsTheDocument) {
  // With text left empty, HasText says yes and TakeText then gives nothing.
  clipboard_.offered = true;
  EXPECT_FALSE(PasteOver(state_.session(), 0));
  ASSERT_EQ(messages_.messages().size(), 1u);
  EXPECT_EQ(messages_.messages()[0].text, "GetClipboardData()  (105)");
  EXPECT_STREQ(Document()->DocumentName(), "old.txt");
}

TEST_F(PasteOverTest, APasteBeyondTheStoresLimitsKeepsWhatItRead) {
  clipboard_.offered = true;
  std::string block;
  for (int i = 0; i < 20000; ++i) block += "line " + std::to_string(i) + "\r\n";
  clipboard_.text = block;
  // The result is true although 206 is shown, because a document cut at the limit still replaces
  // the old one.
  EXPECT_TRUE(PasteOver(state_.session(), 0));
  ASSERT_EQ(messages_.messages().size(), 1u);
  EXPECT_EQ(messages_.messages()[0].text, "Global strings full  (206)");
  EXPECT_EQ(Document()->LineCount(), 16382);
  EXPECT_STREQ(Document()->Line(16382), "line 16381");
}

}  // namespace
}  // namespace quira
