#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunProgram;
using testing::SplitLines;
using testing::TempDir;

struct ListCase {
  const char* name;
  std::string bytes;
  // Counted in characters after loading: tabs are expanded, carriage returns are gone, and 511 is
  // the most a line can hold.
  int maxLength;
  // Text that ends in a line feed counts one more, empty line after it, so "\n" alone is 2 lines,
  // while an empty file has 0.
  int lines;
  const char* error;  // the line on standard error, or nullptr
};

// googletest finds this by argument-dependent lookup and shows the case's name in its messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class ListTest : public ::testing::TestWithParam<ListCase> {
 protected:
  // googletest builds a new fixture object for each case, so no case sees the doc.txt of another.
  TempDir dir;
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The document's four lines are checked even when an error is expected: a file that is too long is
// still listed with what was loaded, alongside the message and status 1.
TEST_P(ListTest, PrintsTitleNameLongestLineAndLineCount) {
  const ListCase& c = GetParam();
  const std::string file = dir.Write("doc.txt", c.bytes);
  const ProgramResult result = RunProgram(QuiraBinary(), {"--list", file, "--printer", "Test,PDF," + dir.path()});
  const std::vector<std::string> out = SplitLines(result.out);
  // The document's lines lead; the panel and the candidates follow them.
  ASSERT_GE(out.size(), 4u) << result.out << result.err;
  EXPECT_TRUE(std::regex_match(out[0], std::regex(R"(\d\d-\d\d-\d\d \d\d\.\d\d  .*)"))) << out[0];
  // The date and time take 14 characters and two spaces follow them, so the path starts at index
  // 16.
  EXPECT_EQ(out[0].substr(16), file);
  EXPECT_EQ(out[1], "doc.txt");
  EXPECT_EQ(out[2], std::to_string(c.maxLength) + " Maxlen");
  EXPECT_EQ(out[3], std::to_string(c.lines) + " Lines");
  if (c.error == nullptr) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
  } else {
    EXPECT_EQ(result.err, std::string(c.error) + "\n");
    EXPECT_EQ(result.exitStatus, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListTest,
    ::testing::Values(
        ListCase{"CrLf", "one\r\ntwo\r\nthree\r\n", 5, 4, nullptr},
        ListCase{"CrInsideLines", "ab\rcd\ref\n", 6, 2, nullptr},
        ListCase{"CtrlZ",
                 std::string("short\nlonger line\x1A"
                             "much longer hidden text\n"),
                 11, 2, nullptr},
        ListCase{"NulBytes", std::string("abc\0defghij\nxy", 14), 3, 2, nullptr},
        ListCase{"Exactly511", std::string(511, 'a') + "\n", 511, 3, nullptr},
        ListCase{"Line600", std::string(600, 'b'), 511, 2, nullptr},
        ListCase{"TabsAtSeveralColumns", "a\tb\n1234567\tc\n12345678\td\n", 17, 4, nullptr},
        // The tabs take the line past 511 columns at its 64th x: the rest of it goes on in a line of its own.
        ListCase{"TabsPast511", Repeat("x\t", 100) + "\n" + std::string(400, 'p') + "\n", 505, 4, nullptr},
        // Expansion makes this line five times its bytes; the whole file still loads.
        ListCase{"TabsFarPastTheFilesBytes", "\t\t\tx\n", 25, 2, nullptr},
        ListCase{"Utf8", "gr\xC3\xBC\xC3\x9F dich\n\xE2\x82\xAC\n", 9, 3, nullptr},
        ListCase{"Windows1252", "gr\xFC\xDF dich\n", 9, 2, nullptr}, ListCase{"Empty", "", 0, 0, nullptr},
        ListCase{"OnlyALineFeed", "\n", 0, 2, nullptr},
        ListCase{"FiveHundredEmptyCrLfLines", Repeat("\r\n", 500), 0, 501, nullptr},
        ListCase{"OneCharacterLinesToTheLimit", Repeat("a\n", 16381) + "a", 1, 16382, nullptr},
        // 17,000 lines and the empty one after the last line feed: both numbers are said.
        ListCase{"MoreThan16382Lines", Repeat("0123456789\n", 17000), 10, 16382,
                 "quira10: Global strings full  (206)\n  doc.txt has 17,001 lines; at most 16,382 can be loaded"},
        ListCase{"Binary",
                 std::string("\x7F"
                             "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0",
                             24),
                 7, 1, nullptr}),
    [](const auto& info) { return info.param.name; });

// The leading "./" must vanish as well: the expected path is the directory joined directly to the
// name.
TEST(ListPaths, ARelativeFileIsMadeAbsolute) {
  TempDir dir;
  dir.Write("notes.txt", "hello\n");
  testing::RunOptions options;
  // Sets the directory of the child process, against which it resolves "./notes.txt"; the test's
  // own directory stays as it is.
  options.workingDirectory = dir.path();
  const ProgramResult result =
      RunProgram(QuiraBinary(), {"--list", "./notes.txt", "--printer", "Test,PDF," + dir.path()}, options);
  const std::vector<std::string> out = SplitLines(result.out);
  ASSERT_GE(out.size(), 4u) << result.err;
  EXPECT_EQ(out[0].substr(16), dir.path() + "/notes.txt");
  EXPECT_EQ(out[1], "notes.txt");
}

TEST(ListNames, ControlCharactersInANameAreWrittenAsEscapes) {
  TempDir dir;
  // A name that would set the terminal's title and clear its screen, and a line feed that would split
  // the listing.
  const std::string name = "\x1B]0;owned\x07\x1B[2J\nx.txt";
  const std::string file = dir.Write(name, "hello\n");
  const ProgramResult result = RunProgram(QuiraBinary(), {"--list", file, "--printer", "Test,PDF," + dir.path()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> out = SplitLines(result.out);
  ASSERT_GE(out.size(), 4u);
  const std::string shown = "\\033]0;owned\\a\\033[2J\\nx.txt";
  EXPECT_EQ(out[0].substr(16), dir.path() + "/" + shown);
  EXPECT_EQ(out[1], shown);
  EXPECT_EQ(out[2], "5 Maxlen");
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(result.out.find('\x07'), std::string::npos);

  // And so in a message about it.
  const std::string missing = dir.PathOf("\x1B[2Jgone.txt");
  const ProgramResult failed = RunProgram(QuiraBinary(), {"--list", missing, "--printer", "Test,PDF," + dir.path()});
  EXPECT_EQ(failed.err,
            "quira10: File open  (122)\n  " + dir.path() + "/\\033[2Jgone.txt: No such file or directory\n");
}

struct UnopenableCase {
  // Either a keyword (missing, directory, fifo) that the test turns into a path in its temporary
  // directory, which does not exist yet when the table is built, or a real path used as it stands.
  const char* path;
  const char* why;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
  *os << c.path;
}

class ListUnopenableTest : public ::testing::TestWithParam<UnopenableCase> {};

// The message is the box's; the line under it says which file and why.
TEST_P(ListUnopenableTest, Reports122WithThePathAndTheReasonAndExits1) {
  TempDir dir;
  std::string path = GetParam().path;
  if (path == "missing") path = dir.PathOf("missing.txt");
  if (path == "directory") path = dir.path();
  if (path == "fifo") {
    path = dir.PathOf("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  }
  const ProgramResult result = RunProgram(QuiraBinary(), {"--list", path, "--printer", "Test,PDF," + dir.path()});
  EXPECT_EQ(result.err, "quira10: File open  (122)\n  " + path + ": " + GetParam().why + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exitStatus, 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, ListUnopenableTest,
                         ::testing::Values(UnopenableCase{"missing", "No such file or directory"},
                                           UnopenableCase{"directory", "a folder, not a file"},
                                           UnopenableCase{"fifo", "not a regular file"},
                                           UnopenableCase{"/dev/zero", "not a regular file"}),
                         [](const auto& info) {
                           // googletest accepts only letters, digits and underscores in a test
                           // name, so a path with slashes is called "device". Names must also be
                           // unique, so a second absolute path in the table would need another
                           // name.
                           return std::string(info.param.path[0] == '/' ? "device" : info.param.path);
                         });

struct UsageCase {
  std::vector<std::string> args;
  int status;
  // An empty string matches any output, so those cases leave standard output unchecked.
  const char* outStart;  // what standard output starts with
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, ExitsWithItsStatus) {
  // Standard input holds no text, which a missing FILE would stand for.
  testing::RunOptions noInput;
  // Without this, {"--list"} alone could take its text from standard input and would not be the
  // usage error expected here.
  noInput.noInput = true;
  const ProgramResult result = RunProgram(QuiraBinary(), GetParam().args, noInput);
  EXPECT_EQ(result.exitStatus, GetParam().status) << result.err;
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(result.out.rfind(GetParam().outStart, 0), 0u) << result.out;
  if (GetParam().status == 2) {
    EXPECT_NE(result.err.find("--help"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Args, UsageTest,
                         ::testing::Values(UsageCase{{"--help"}, 0, "Usage: quira10"},
                                           UsageCase{{"--version"}, 0, "quira10 (Quira 10) "},
                                           UsageCase{{"--list"}, 2, ""}, UsageCase{{"--list", "a", "b"}, 2, ""},
                                           UsageCase{{"--frobnicate"}, 2, ""},
                                           UsageCase{{"--help", "--list", "x"}, 2, ""}));

TEST(Fonts, ListsTheFacesOfTextSortedWithTheWindowsNamesTheirTwinsStandFor) {
  const ProgramResult result = RunProgram(QuiraBinary(), {"--fonts"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> faces = SplitLines(result.out);
  // Both kinds of name must be present: the Windows names, such as Arial, and the installed faces
  // under their own names, such as Liberation Sans.
  for (const char* face : {"Arial", "Courier New", "Times New Roman", "Liberation Sans", "Liberation Serif"}) {
    EXPECT_NE(std::find(faces.begin(), faces.end(), face), faces.end()) << face;
  }
  // The faces of symbols write no text.
  EXPECT_EQ(std::find(faces.begin(), faces.end(), "Standard Symbols PS"), faces.end());
  // The order ignores case, so two names that differ only in case may stand either way round.
  EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return std::tolower(x) < std::tolower(y); });
  }));
}

TEST(Fonts, AChosenBodyFaceIsMeasuredAndGivesItsOwnRows) {
  TempDir dir;
  const std::string file = dir.Write("doc.txt", std::string(80, 'x') + "\n");
  // Kept apart from args so that the same command can run again at the end without the font
  // options.
  const std::vector<std::string> base = {"--list", file, "--verbose", "--printer", "Test,PDF," + dir.path()};
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--body-font", "courier new", "--body-style", "bold", "--title-font", "DejaVu Serif"});
  const ProgramResult chosen = RunProgram(QuiraBinary(), args);
  ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
  const std::vector<std::string> lines = SplitLines(chosen.out);
  // Index 8 is the highest read below: three verbose lines come first, then the document's four,
  // so the panel with the title face and the body face starts at index 7.
  ASSERT_GE(lines.size(), 9u);
  // The face takes the system's spelling; the panel names both faces.
  EXPECT_EQ(lines[2], "body font: Courier New height100 100 width100 53");
  EXPECT_EQ(lines[7], "DejaVu Serif");
  EXPECT_EQ(lines[8], "Courier New");
  // The last line of a listing is a candidate row. The chosen face is 53 wide at height 100, a
  // different width from the default face, so the same document must give a different row.
  EXPECT_NE(SplitLines(RunProgram(QuiraBinary(), base).out).back(), lines.back());
}

struct FaceErrorCase {
  const char* name;
  std::vector<std::string> options;
  // Looked for anywhere in standard error, so the program's prefix and its hint about help need
  // not be repeated in the table.
  const char* message;
};

void PrintTo(const FaceErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class FaceErrorTest : public ::testing::TestWithParam<FaceErrorCase> {};

// Empty standard output shows that the bad choice stops the run before anything is listed with
// some other face.
TEST_P(FaceErrorTest, IsAUsageErrorNeverAFallback) {
  TempDir dir;
  std::vector<std::string> args = {"--list", dir.Write("doc.txt", "text\n"), "--printer", "Test,PDF," + dir.path()};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramResult result = RunProgram(QuiraBinary(), args);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FaceErrorTest,
    ::testing::Values(FaceErrorCase{"AFaceThatIsNotThere",
                                    {"--body-font", "No Such Face"},
                                    "--body-font: no face 'No Such Face' here; 'quira10 --fonts' lists the faces"},
                      FaceErrorCase{"AStyleTheFaceLacks",
                                    {"--title-font", "Z003", "--title-style", "bold"},
                                    "--title-style: the face 'Z003' has no bold style"},
                      FaceErrorCase{"NoSuchStyle",
                                    {"--body-style", "heavy"},
                                    "--body-style takes regular, bold, italic or bold-italic, not 'heavy'"}),
    [](const auto& info) { return std::string(info.param.name); });

// What scripts read stays the same in every language the window speaks: the listing and its words, the
// faces, and the codes and words of a failure.
// The German and French locales, made into a folder of the test's own (LOCPATH) from the C library's
// sources, so that the test does not depend on which locales the machine happens to have generated.
struct MadeLocales {
  std::string error;  // why they could not be made; empty when they were
};

MadeLocales MakeLocales(const std::string& folder) {
  for (const char* locale : {"de_DE", "fr_FR"}) {
    const ProgramResult made =
        RunProgram("/usr/bin/localedef", {"-i", locale, "-f", "UTF-8", folder + "/" + locale + ".UTF-8"});
    if (made.exitStatus != 0) return {std::string("localedef ") + locale + ": " + made.err};
  }
  return {};
}

// The command line speaks the C locale whatever the user's is: the listing, the fonts and the messages with
// their reasons are the same in German and French, each line in one language.
TEST(ListLanguages, TheListingIsTheSameInGermanAndFrenchAsInTheCLocale) {
  TempDir dir;
  const std::string locales = dir.PathOf("locales");
  std::filesystem::create_directory(locales);
  if (const MadeLocales made = MakeLocales(locales); !made.error.empty()) {
    if (std::getenv("CI") != nullptr) FAIL() << made.error;
    GTEST_SKIP() << "the locales cannot be made here (scripts/setup installs locales): " << made.error;
  }
  const std::string file = dir.Write("notes.txt", Repeat("a line of the notes\tand a tab\n", 40));
  const std::string missing = dir.PathOf("missing.txt");
  const auto environment = [&](const std::string& language) {
    testing::RunOptions options;
    options.env = {{"LANG", language}, {"LC_ALL", language}, {"LANGUAGE", language.substr(0, 2)}, {"LOCPATH", locales}};
    return options;
  };
  // The locales are live: another program's reasons are translated in them.
  for (const auto& [language, reason] : {std::pair<std::string, std::string>{"de_DE.UTF-8", "Datei oder Verzeichnis"},
                                         {"fr_FR.UTF-8", "Aucun fichier"}}) {
    const ProgramResult cat = RunProgram("/bin/cat", {missing}, environment(language));
    ASSERT_NE(cat.err.find(reason), std::string::npos) << language << ": " << cat.err;
  }
  const auto run = [&](const std::string& language, const std::vector<std::string>& args) {
    return RunProgram(QuiraBinary(), args, environment(language));
  };
  const std::vector<std::vector<std::string>> commands = {
      {"--list", file, "--printer", "Test,PDF," + dir.path()},
      {"--fonts"},
      {"--list", missing, "--printer", "Test,PDF," + dir.path()},
  };
  for (const std::vector<std::string>& args : commands) {
    const ProgramResult plain = run("C", args);
    ASSERT_FALSE(plain.out.empty() && plain.err.empty()) << args[0];
    for (const char* language : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
      const ProgramResult translated = run(language, args);
      EXPECT_EQ(translated.exitStatus, plain.exitStatus) << language << " " << args[0];
      // The first line of a listing names the minute it was made, which may have turned between the runs.
      std::vector<std::string> expected = SplitLines(plain.out);
      std::vector<std::string> got = SplitLines(translated.out);
      if (args[0] == "--list" && !expected.empty() && !got.empty()) {
        expected.front() = expected.front().substr(std::min<std::size_t>(16, expected.front().size()));
        got.front() = got.front().substr(std::min<std::size_t>(16, got.front().size()));
      }
      EXPECT_EQ(got, expected) << language;
      EXPECT_EQ(translated.err, plain.err) << language;
    }
  }
}

}  // namespace
}  // namespace quira
