#include "store/expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

namespace quira {
namespace {

struct Case {
  const char* name;
  int tabSize;
  std::string in;
  std::string out;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ExpandTabsTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandTabsTest, ExpandsToTheNextStopAndTrimsTrailingBlanks) {
  const Case& c = GetParam();
  char out[kLineBufferSize];
  const std::int16_t n = ExpandTabs(out, c.in.c_str(), c.tabSize);
  EXPECT_EQ(std::string(out), c.out);
  EXPECT_EQ(n, static_cast<std::int16_t>(c.out.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ExpandTabsTest,
    ::testing::Values(Case{"LetterTabLetter", 8, "a\tb", "a       b"},
                      Case{"TabAtColumnEight", 8, "12345678\tx", "12345678        x"},
                      Case{"BlanksAndTabsOnly", 8, " \t  \t ", ""}, Case{"LeadingBlanksStay", 8, "   x", "   x"},
                      Case{"TabSizeFour", 4, "\tx\ty", "    x   y"}, Case{"TabSizeOne", 1, "a\tb", "a b"},
                      Case{"TrailingBlanksOnly", 8, "ab   ", "ab"},
                      Case{"OtherControlsTakeAColumn", 8, "\x01\tz", std::string("\x01       z")},
                      Case{"Utf8CountsCharacters", 8, "\xC3\xA9\xC3\xA9\tx", "\xC3\xA9\xC3\xA9      x"},
                      Case{"Windows1252CountsBytes", 8, "\xE9\xE9\tx", "\xE9\xE9      x"},
                      // The whole line decides: a run that would be valid UTF-8 alone counts bytes too.
                      Case{"AnInvalidLineCountsBytesInEveryRun", 4, "\xC3\xA9\t\xFF\tx", "\xC3\xA9  \xFF   x"},
                      Case{"OnlyTrailingBlanksGo", 8, "a \t", "a"}),
    [](const auto& info) { return info.param.name; });

TEST(ExpandTabs, ALineThatExpandsPast511IsCutAt511) {
  // 300 tabs at size 8 would make 2400 blanks before the x.
  const std::string in = std::string(300, '\t') + "x" + std::string(200, 'y');
  char out[kLineBufferSize + 16];
  std::memset(out, '#', sizeof out);
  ExpandTabs(out, in.c_str(), 8);
  // All blanks, so trimmed away, and nothing was written past the 512-byte buffer.
  EXPECT_STREQ(out, "");
  for (std::size_t i = kLineBufferSize; i < sizeof out; ++i) ASSERT_EQ(out[i], '#');
}

TEST(ExpandTabs, ACutNeverFallsInsideAUtf8Sequence) {
  // 500 letters, a tab to column 504, then two-byte characters: 504 + 3 x 2 = 510 bytes fit, the fourth
  // would end at byte 512.
  std::string text = std::string(500, 'a') + "\t";
  for (int i = 0; i < 10; ++i) text += "\xC3\xA9";
  char out[kLineBufferSize];
  const std::int16_t n = ExpandTabs(out, text.c_str(), 8);
  EXPECT_EQ(n, 510);
  EXPECT_TRUE(platform::IsValidUtf8(out, static_cast<std::size_t>(n)));
  EXPECT_EQ(std::string(out), std::string(500, 'a') + "    " + "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(ExpandTabs, A511CharacterLineWithoutTabsIsKeptWhole) {
  const std::string in(511, 'q');
  char out[kLineBufferSize];
  EXPECT_EQ(ExpandTabs(out, in.c_str(), 8), 511);
  EXPECT_EQ(std::string(out), in);
}

// Tab expansion as the rule says it, one character at a time: the model that the expansion by runs of
// bytes must agree with on every line.
std::string ExpandedOneByOne(const std::string& in, int tabSize) {
  const bool utf8 = platform::IsValidUtf8(in.data(), in.size());
  const std::size_t limit = kLineBufferSize - 1;
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] == '\t') {
      std::size_t blanks = static_cast<std::size_t>(tabSize) - column % static_cast<std::size_t>(tabSize);
      blanks = std::min(blanks, limit - out.size());
      out.append(blanks, ' ');
      column += blanks;
      ++i;
      if (out.size() == limit) break;
      continue;
    }
    const std::size_t length =
        utf8 ? static_cast<std::size_t>(platform::Utf8SequenceLength(static_cast<unsigned char>(in[i]))) : 1;
    if (out.size() + length > limit) break;
    out.append(in, i, length);
    i += length;
    ++column;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(ExpandTabs, AgreesWithTheRuleOnLinesOfEveryKind) {
  // Letters, blanks, tabs, two- and three-byte characters and, in some lines, a Windows-1252 byte, in
  // lines of up to 511 bytes, with tab sizes from 1 to 60.
  const std::vector<std::string> pieces = {"a", "Zq", " ", "  ", "\t", "\t\t", "\xC3\xA9", "\xE2\x94\x82"};
  std::mt19937 random(13);
  for (int line = 0; line < 3000; ++line) {
    const std::size_t length = random() % 512;
    std::string in;
    while (in.size() < length) in += pieces[random() % pieces.size()];
    while (in.size() > 511 || (!in.empty() && platform::IsUtf8Continuation(static_cast<unsigned char>(in.back())) &&
                               !platform::IsValidUtf8(in.data(), in.size()))) {
      in.pop_back();
    }
    if (line % 7 == 0 && !in.empty()) in[random() % in.size()] = '\xE9';
    const int tabSize = 1 + static_cast<int>(random() % 60);
    char out[kLineBufferSize];
    const std::int16_t n = ExpandTabs(out, in.c_str(), tabSize);
    const std::string expected = ExpandedOneByOne(in, tabSize);
    ASSERT_EQ(std::string(out), expected) << "line " << line << ", tab size " << tabSize;
    ASSERT_EQ(n, static_cast<std::int16_t>(expected.size()));
  }
}

}  // namespace
}  // namespace quira
