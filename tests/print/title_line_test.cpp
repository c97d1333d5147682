#include "print/title_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/text_encoding.h"

namespace quira {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";
// 52 characters: 16 for the date and its two blanks, 26 for the folders and 10 for /notes.txt. The
// suffix "  2/3" adds 5.
const std::string kTitle = "26-12-21 23.39  /home/ann/projects/reports/notes.txt";

struct TitleCase {
  const char* name;
  std::string title;
  // The page is 2 in every case; a total of 1 leaves the number out.
  int pages;
  std::size_t columns;  // how many characters the line has room for
  std::string expected;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.name;
}

class TitleLineTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleLineTest, KeepsThePageTheNameAndTheDateLongest) {
  const TitleCase& c = GetParam();
  const std::string line = ComposeTitleLine(c.title, 2, c.pages, [&](std::string_view text) {
    return platform::CountColumns(text.data(), text.size()) <= c.columns;
  });
  EXPECT_EQ(line, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, TitleLineTest,
    ::testing::Values(
        TitleCase{"AllFits", kTitle, 3, 57, kTitle + "  2/3"}, TitleCase{"OnePageHasNoNumber", kTitle, 1, 52, kTitle},
        TitleCase{"TheFoldersLoseTheirEnd", kTitle, 3, 50,
                  "26-12-21 23.39  /home/ann/projects" + std::string(kEllipsis) + "/notes.txt  2/3"},
        TitleCase{"NoFolderLeft", kTitle, 3, 32, "26-12-21 23.39  " + std::string(kEllipsis) + "/notes.txt  2/3"},
        TitleCase{"TheDateGoesBeforeTheName", kTitle, 3, 31, std::string(kEllipsis) + "/notes.txt  2/3"},
        TitleCase{"TheNameKeepsItsEnd", kTitle, 3, 12, std::string(kEllipsis) + "es.txt  2/3"},
        TitleCase{"OnlyThePageNumber", kTitle, 3, 6, "2/3"}, TitleCase{"NothingFitsAtAll", kTitle, 3, 0, "2/3"},
        TitleCase{"APastedTitleKeepsClip", "Mon Mar  4 09:15:00 2024  \\clip", 3, 18,
                  std::string(kEllipsis) + "\\clip  2/3"},
        // A backslash is a character of a Linux name, not a folder's end.
        TitleCase{"ABackslashIsPartOfTheName", "26-12-21 23.39  /home/ann/back\\slash.txt", 3, 37,
                  "26-12-21 23.39  " + std::string(kEllipsis) + "/back\\slash.txt  2/3"},
        TitleCase{"ATitleWithoutAPathKeepsItsEnd", "a title of its own", 3, 12, std::string(kEllipsis) + "ts own  2/3"},
        // Characters, not bytes: the cut falls between two-byte letters.
        TitleCase{"UnicodeIsCutBetweenCharacters", "26-12-21 23.39  /h\xC3\xA9\xC3\xA9\xC3\xA9/n.txt", 1, 26,
                  "26-12-21 23.39  /h\xC3\xA9" + std::string(kEllipsis) + "/n.txt"},
        // A title that is not UTF-8 takes the ellipsis of its own code page.
        TitleCase{"Windows1252HasItsOwnEllipsis", "26-12-21 23.39  /caf\xE9s/et/plus/n.txt", 1, 30,
                  "26-12-21 23.39  /caf\xE9s/\x85/n.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ellipsis counts as one character of the room: 8 columns keep 7 letters, and a middle cut at
// 9 keeps 4 on each side. Text that isn't valid UTF-8 gets the single byte \x85, so the result
// stays in one encoding.
TEST(ShortenText, CutsAtTheEndOrInTheMiddleBetweenCharacters) {
  const auto within = [](std::size_t columns) {
    return [columns](std::string_view text) { return platform::CountColumns(text.data(), text.size()) <= columns; };
  };
  EXPECT_EQ(ShortenText("Times New Roman", Cut::End, within(15)), "Times New Roman");
  EXPECT_EQ(ShortenText("Times New Roman", Cut::End, within(8)), "Times N" + std::string(kEllipsis));
  EXPECT_EQ(ShortenText("a-long-report.txt", Cut::Middle, within(9)), "a-lo" + std::string(kEllipsis) + ".txt");
  EXPECT_EQ(ShortenText("caf\xC3\xA9s.txt", Cut::End, within(5)), "caf\xC3\xA9" + std::string(kEllipsis));
  EXPECT_EQ(ShortenText("caf\xE9s.txt", Cut::End, within(5)), "caf\xE9\x85");
  // Where not even one character fits beside it, the ellipsis alone is left.
  EXPECT_EQ(ShortenText("Arial", Cut::End, within(0)), std::string(kEllipsis));
}

// The predicate accepts everything, so the byte limit alone forces the cut. The 21 bytes at each
// end are kept, which leaves 157 of the 300 folder letters in a line of 199.
TEST(TitleLineBytes, ALongPathKeepsTheLineTo199BytesWhateverTheWidth) {
  const std::string folders = "/srv/" + std::string(300, 'd');
  const std::string line =
      ComposeTitleLine("26-12-21 23.39  " + folders + "/report.txt", 12, 40, [](std::string_view) { return true; });
  EXPECT_EQ(line.size(), kTitleLineBytes);
  EXPECT_EQ(line.substr(0, 21), "26-12-21 23.39  /srv/");
  EXPECT_EQ(line.substr(line.size() - 21), std::string(kEllipsis) + "/report.txt  12/40");

  const std::string utf8 = std::string(196, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // 204 bytes, no path
  const std::string cut = ComposeTitleLine(utf8, 1, 1, [](std::string_view) { return true; });
  // At most, not exactly: dropping whole characters may end below the limit. Without a path the
  // start is given up, so the four two-byte letters at the end survive.
  EXPECT_LE(cut.size(), kTitleLineBytes);
  EXPECT_TRUE(platform::IsValidUtf8(cut.data(), cut.size()));
  EXPECT_EQ(cut.substr(cut.size() - 8), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace quira
