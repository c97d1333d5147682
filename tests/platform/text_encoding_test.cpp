#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace quira::platform {
namespace {

// Bytes as a C string literal writes them, so that a case's name says what it holds.
std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

// A whole sequence counts as one column, and each byte that belongs to none counts as one too. So
// "caf\xC3\xA9" has five bytes and four columns, while the cut "\xC3" has one.
struct Case {
  std::string bytes;
  bool valid;
  std::size_t columns;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << Escaped(c.bytes) << '"';
}

class TextEncodingTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextEncodingTest, ValidityAndColumns) {
  const Case& c = GetParam();
  EXPECT_EQ(IsValidUtf8(c.bytes.data(), c.bytes.size()), c.valid);
  EXPECT_EQ(CountColumns(c.bytes.data(), c.bytes.size()), c.columns);
}

// In "1234567\xE2\x82\xAC 12345678" the euro sign starts at the eighth byte and crosses into the
// next word; 7 + 1 + 1 + 8 gives 17 columns. The cases with a bad byte at the ninth, sixteenth or
// seventeenth place do the same for errors at the edges.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextEncodingTest,
    ::testing::Values(Case{"", true, 0}, Case{"plain", true, 5}, Case{"caf\xC3\xA9", true, 4},  // é in UTF-8
                      Case{"\xE2\x82\xAC 5", true, 3},                                          // the euro sign
                      Case{"\xF0\x9F\x98\x80", true, 1},   // a character past the BMP
                      Case{"caf\xE9", false, 4},           // é in Windows-1252
                      Case{"\xC3", false, 1},              // a cut sequence
                      Case{"\xC0\xAF", false, 2},          // an overlong slash
                      Case{"\xED\xA0\x80", false, 3},      // a surrogate
                      Case{"\xF4\x90\x80\x80", false, 4},  // past U+10FFFF
                      Case{"a\x80z", false, 3},            // a stray continuation byte
                      // Past the first eight and sixteen bytes, which are read as words
                      Case{"12345678caf\xC3\xA9", true, 12}, Case{"123456789012345\xC3", false, 16},
                      Case{"1234567890123456\xE9xyz", false, 20}, Case{"1234567\xE2\x82\xAC 12345678", true, 17},
                      Case{"12345678\x80", false, 9}));

struct VisibleCase {
  std::string bytes;
  std::string shown;
};

void PrintTo(const VisibleCase& c, std::ostream* os) {
  *os << '"' << Escaped(c.bytes) << '"';
}

class VisibleTextTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTextTest, WritesWhatATerminalWouldActOnAsEscapes) {
  EXPECT_EQ(VisibleText(GetParam().bytes), GetParam().shown);
}

// Controls without a short form become three octal digits: 0x9B is \233. Three digits keep a
// following "2J" apart from the number. Some literals are split because a C++ hex escape would
// otherwise take the next characters as more digits, and the string with a zero byte needs its
// length given. A backslash stays single, so the result is for reading and cannot be decoded back
// reliably.
INSTANTIATE_TEST_SUITE_P(Names, VisibleTextTest,
                         ::testing::Values(VisibleCase{"notes.txt", "notes.txt"}, VisibleCase{"a b  c", "a b  c"},
                                           VisibleCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                                                       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                                           // A title and a clearing of the screen.
                                           VisibleCase{"\x1B]0;owned\x07\x1B[2J.txt", "\\033]0;owned\\a\\033[2J.txt"},
                                           VisibleCase{"\t\n\r\b\f\v", "\\t\\n\\r\\b\\f\\v"},
                                           VisibleCase{std::string("a\0b", 3), "a\\000b"}, VisibleCase{"\x7F", "\\177"},
                                           VisibleCase{"back\\slash \\x2C", "back\\slash \\x2C"},
                                           // C1 controls: CSI in UTF-8, and NEL.
                                           VisibleCase{"\xC2\x9B"
                                                       "2J \xC2\x85",
                                                       "\\302\\2332J \\302\\205"},
                                           VisibleCase{"\xC2\xA0", "\xC2\xA0"},
                                           // Bytes that are no part of UTF-8, one at a time.
                                           VisibleCase{"caf\xE9", "caf\\351"},
                                           VisibleCase{"\x9B"
                                                       "2J",
                                                       "\\2332J"},
                                           VisibleCase{"\xC2"
                                                       "A",
                                                       "\\302A"},
                                           VisibleCase{"\xE2\x82", "\\342\\202"}));

struct PortCase {
  std::string written;  // as the entry holds it
  std::string bytes;    // what it stands for
};

void PrintTo(const PortCase& c, std::ostream* os) {
  *os << '"' << Escaped(c.written) << '"';
}

class PortEscapeTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortEscapeTest, EscapesStandForTheirBytesAndEverythingElseForItself) {
  EXPECT_EQ(DecodePortEscapes(GetParam().written), GetParam().bytes);
}

// Decoding goes over the text once: in "a\x5Cx20b" the escape gives a backslash, and the x20 after
// it stays text instead of becoming a blank. The hex digits may be of either case, but the x must
// be small.
INSTANTIATE_TEST_SUITE_P(Ports, PortEscapeTest,
                         ::testing::Values(PortCase{"/srv/My\\x20Files", "/srv/My Files"},
                                           PortCase{"co\\x2cmma\\x2C", "co,mma,"}, PortCase{"a\\x5Cx20b", "a\\x20b"},
                                           // A backslash that starts no escape is a backslash.
                                           PortCase{"back\\slash", "back\\slash"}, PortCase{"\\x2", "\\x2"},
                                           PortCase{"\\xG0", "\\xG0"}, PortCase{"end\\", "end\\"},
                                           PortCase{"\\X20", "\\X20"}));

TEST(PortEscapes, WhatIsEscapedComesBackWholeAndHoldsNothingTheEntryOrAProfileLineSplitsAt) {
  // The name "back\x20slash" holds the four characters of an escape as plain text, so it comes
  // back whole only if its backslash is escaped too.
  const std::string names[] = {"/srv/My Files", "a,b",  "back\\x20slash", std::string("tab\tnew\nline\x7F\x01", 14),
                               "caf\xC3\xA9",   "\\x2C"};
  for (const std::string& name : names) {
    const std::string port = EscapePortBytes(name);
    EXPECT_EQ(DecodePortEscapes(port), name) << port;
    // The bytes searched for are the separators and controls that must not appear raw in an entry.
    EXPECT_EQ(port.find_first_of(std::string(" ,\t\n\r\x7F\x01", 7)), std::string::npos) << port;
  }
  // The backslash itself becomes \x5C; the blank and the comma become \x20 and \x2C, with capital
  // digits.
  EXPECT_EQ(EscapePortBytes("/x/My Files,\\"), "/x/My\\x20Files\\x2C\\x5C");
}

TEST(RightToLeft, IsTheScriptsWrittenSoAndTheMarksThatMakeText) {
  struct Case {
    std::string text;
    bool rightToLeft;
  };
  for (const Case& c :
       {Case{"plain ASCII", false}, Case{"caf\xC3\xA9 \xE2\x82\xAC", false}, Case{"\xD7\x98 teth", true},  // Hebrew
        Case{"beh \xD8\xA8", true},                                                                        // Arabic
        Case{"\xDC\x90", true},                                                                            // Syriac
        Case{"\xEF\xBA\x8F", true},  // an Arabic presentation form
        Case{"a\xE2\x80\x8F"
             "b",
             true},                   // the right-to-left mark
        Case{"\xE0\xA4\x95", false},  // Devanagari
        Case{"\xD7\x98\xFF", false},  // not UTF-8: Windows-1252 has none
        Case{"", false}}) {
    EXPECT_EQ(platform::HasRightToLeft(c.text.data(), c.text.size()), c.rightToLeft) << c.text;
  }
}

TEST(Windows1252, MapsTheHighControlsRangeAndLeavesLatin1) {
  EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Windows1252ToUnicode(0x93), U'\u201C');
  // Windows-1252 assigns no character to 0x81, so it maps to the control of the same number.
  EXPECT_EQ(Windows1252ToUnicode(0x81), U'\u0081');
  EXPECT_EQ(Windows1252ToUnicode(0xE9), U'\u00E9');
  EXPECT_EQ(Windows1252ToUnicode('A'), U'A');
}

TEST(Utf8, EachCodePointTakesTheSequenceOfItsRange) {
  struct Encoded {
    char32_t c;
    std::string bytes;
  };
  for (const Encoded& e :
       {Encoded{U'A', "A"}, Encoded{0x7F, "\x7F"}, Encoded{0x80, "\xC2\x80"}, Encoded{0xE9, "\xC3\xA9"},
        Encoded{0x7FF, "\xDF\xBF"}, Encoded{0x800, "\xE0\xA0\x80"}, Encoded{0x20AC, "\xE2\x82\xAC"},
        Encoded{0xFFFF, "\xEF\xBF\xBF"}, Encoded{0x10000, "\xF0\x90\x80\x80"}, Encoded{0x1F600, "\xF0\x9F\x98\x80"},
        Encoded{0x10FFFF, "\xF4\x8F\xBF\xBF"}}) {
    std::string out = "x";
    AppendUtf8(e.c, out);
    EXPECT_EQ(out, "x" + e.bytes) << static_cast<unsigned long>(e.c);
  }
}

struct Utf8Case {
  const char* name;
  std::string text;
  std::string utf8;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
  *os << c.name;
}

class AsUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(AsUtf8Test, KeepsUtf8AndReadsAnyOtherTextAsWindows1252) {
  EXPECT_EQ(AsUtf8(GetParam().text), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AsUtf8Test,
    ::testing::Values(Utf8Case{"Empty", "", ""}, Utf8Case{"Ascii", "plain\ttext", "plain\ttext"},
                      Utf8Case{"Utf8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
                      Utf8Case{"Latin1", "caf\xE9", "caf\xC3\xA9"}, Utf8Case{"EuroSign", "\x80 5", "\xE2\x82\xAC 5"},
                      Utf8Case{"CurlyQuotes", "\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
                      Utf8Case{"UndefinedBytes", "\x81\x9D", "\xC2\x81\xC2\x9D"},
                      // One byte that is no UTF-8 makes every byte of the text a Windows-1252 character.
                      Utf8Case{"Mixed", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EveryWindows1252ByteBecomesOneCharacter) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string utf8 = AsUtf8(std::string(1, static_cast<char>(byte)));
    EXPECT_TRUE(IsValidUtf8(utf8.data(), utf8.size())) << byte;
    EXPECT_EQ(CountColumns(utf8.data(), utf8.size()), 1u) << byte;
  }
}

}  // namespace
}  // namespace quira::platform
