#include "app/options.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/layout_form.h"

namespace quira {
namespace {

TEST(Options, ListTakesItsFileAndTheLayoutOptionsAsTyped) {
  // A long option takes its value either after an equals sign or as the next argument, and both
  // spellings are mixed here.
  const Options options = ParseOptions({"--list", "notes.txt", "--verbose", "--printer", "A,PDF,/tmp", "--columns=3",
                                        "--right-margin", ".5", "--no-title", "--proportional-tabs"});
  EXPECT_EQ(options.mode, Mode::List);
  EXPECT_EQ(options.files, std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(options.verbose);
  EXPECT_EQ(options.printer, "A,PDF,/tmp");
  EXPECT_EQ(options.layout.columns, "3");
  EXPECT_EQ(options.layout.rightMargin, ".5");
  EXPECT_EQ(options.layout.printTitle, false);
  EXPECT_EQ(options.layout.proportionalTabs, true);
  // An option that was not given stays unset, which tells it apart from one given a value. The
  // given ones are kept as text, so columns is "3" and not a number.
  EXPECT_FALSE(options.layout.tabSize);
}

TEST(Options, WrapAndFormFeedsAreCheckBoxesOfTheLayout) {
  EXPECT_FALSE(ParseOptions({"--list", "a"}).layout.wrapLines);
  EXPECT_FALSE(ParseOptions({"--list", "a"}).layout.formFeeds);
  EXPECT_EQ(ParseOptions({"--list", "a", "--wrap"}).layout.wrapLines, true);
  EXPECT_EQ(ParseOptions({"--list", "a", "--wrap", "--no-wrap"}).layout.wrapLines, false);
  EXPECT_EQ(ParseOptions({"--print", "a", "--no-form-feeds"}).layout.formFeeds, false);
  EXPECT_EQ(ParseOptions({"a", "--form-feeds"}).layout.formFeeds, true);
  EXPECT_THROW(ParseOptions({"--list", "a", "--wrap=yes"}), UsageError);
  // The two change the page: a layout with them read as Layout Page reads it.
  LayoutEdits edits;
  edits.wrapLines = true;
  edits.formFeeds = false;
  const LayoutSettings settings = EditLayout(LayoutSettings{}, edits, 300);
  EXPECT_EQ(settings.wrapLines, 1);
  EXPECT_EQ(settings.formFeeds, 0);
}

TEST(Options, LineNumbersAreACheckBoxOfTheLayoutAndATitleTextIsOneLine) {
  EXPECT_FALSE(ParseOptions({"--list", "a"}).layout.lineNumbers);
  EXPECT_EQ(ParseOptions({"--print", "a", "--line-numbers"}).layout.lineNumbers, true);
  EXPECT_EQ(ParseOptions({"a", "--line-numbers", "--no-line-numbers"}).layout.lineNumbers, false);
  EXPECT_FALSE(ParseOptions({"--list", "a"}).titleText);
  EXPECT_EQ(ParseOptions({"--list", "a", "--title-text",
                          "Weekly \xC3\xBC"
                          "bersicht"})
                .titleText,
            "Weekly \xC3\xBC"
            "bersicht");
  EXPECT_EQ(ParseOptions({"--list", "a", "--title-text="}).titleText, "");
  for (const char* text : {"two\nlines", "a\tb", "esc\x1B[2J", "del\x7F"}) {
    EXPECT_THROW(ParseOptions({"--list", "a", "--title-text", text}), UsageError) << text;
  }
  EXPECT_THROW(ParseOptions({"--list", "a", "--title-text"}), UsageError);
}

TEST(Options, FitPagesChoosesTheColumnsUnlessTheyAreGiven) {
  EXPECT_FALSE(ParseOptions({"--list", "a", "--fit-pages", "2"}).columnsGiven);
  EXPECT_TRUE(ParseOptions({"--list", "a", "--fit-pages", "2", "--columns", "3"}).columnsGiven);
}

TEST(Options, NoSettingsGoesWithEveryModeAndTakesNoValue) {
  EXPECT_FALSE(ParseOptions({"--list", "a"}).noSettings);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--list", "a", "--no-settings"},
        std::vector<std::string>{"--no-settings", "--print", "a"}, std::vector<std::string>{"a", "--no-settings"}}) {
    EXPECT_TRUE(ParseOptions(args).noSettings) << args.front();
  }
  EXPECT_THROW(ParseOptions({"--list", "a", "--no-settings=yes"}), UsageError);
}

TEST(Options, PrintTakesSeveralFilesAndACandidate) {
  // Files and options may be mixed, and "--" ends the options, so "--c" after it is a file name.
  const Options options = ParseOptions({"--print", "a", "b", "--candidate", "3", "--", "--c"});
  EXPECT_EQ(options.mode, Mode::Print);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a", "b", "--c"}));
  EXPECT_EQ(options.candidate, 3);
}

TEST(Options, WithoutAModeTheWindowOpensOnAtMostOneFile) {
  EXPECT_EQ(ParseOptions({}).mode, Mode::Window);
  EXPECT_TRUE(ParseOptions({}).files.empty());
  const Options options = ParseOptions({"notes.txt", "--columns", "2", "--printer", "A,PDF,/tmp"});
  EXPECT_EQ(options.mode, Mode::Window);
  EXPECT_EQ(options.files, std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(options.layout.columns, "2");
  EXPECT_EQ(options.printer, "A,PDF,/tmp");
}

TEST(Options, PrintWithoutAFileOpensTheWindowWhereOneCanShow) {
  // The second argument says that a window can show. Without it the same kind of command line is a
  // usage error, as the table of refused arguments below expects.
  const Options options = ParseOptions({"--print", "--columns", "2"}, true);
  EXPECT_EQ(options.mode, Mode::Window);
  EXPECT_TRUE(options.files.empty());
  EXPECT_EQ(options.layout.columns, "2");
  // With a file it prints, display or not.
  EXPECT_EQ(ParseOptions({"--print", "a"}, true).mode, Mode::Print);
  EXPECT_EQ(ParseOptions({"--print", "a"}, false).mode, Mode::Print);
}

// The missing file is reported before the misplaced --verbose, since "--print a --verbose" fails
// with another message. Either option is enough to keep --print from turning into the window.
TEST(Options, PrintWithoutAFileAndWithWhatOnlyPrintingTakesIsRefusedEvenWhereAWindowCanShow) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--print", "--candidate", "2"}, std::vector<std::string>{"--print", "--verbose"}}) {
    try {
      ParseOptions(args, true);
      // ADD_FAILURE lets the loop go on to the next arguments, where FAIL would leave the test.
      ADD_FAILURE() << args.back() << " accepted";
    } catch (const UsageError& error) {
      EXPECT_STREQ(error.what(), "--print takes at least one FILE");
    }
  }
}

// What a job asks of the printer, the way lp and lpr spell it where they have a spelling.
TEST(Options, PrintTakesTheJobsOptionsInTheirShortAndLongForms) {
  // Short options take their value attached, as in -n3, or as the next argument, as in -P lab.
  // "long" is a short name for the long-edge binding.
  const Options options = ParseOptions({"--print", "a", "-n3", "--sides", "long", "--page-range", "7, 1-3", "-dlab",
                                        "--paper=A4", "--landscape", "-q", "--fit-pages", "2"});
  EXPECT_EQ(options.job.copies, 3);
  EXPECT_EQ(options.job.sides, platform::Sides::TwoSidedLongEdge);
  // Page ranges are put in ascending order and lose their spaces, so "7, 1-3" becomes "1-3,7".
  EXPECT_EQ(options.job.pageRanges, "1-3,7");
  EXPECT_EQ(options.queue, "lab");
  EXPECT_EQ(options.paper, "A4");
  EXPECT_EQ(options.orientation, platform::Orientation::Landscape);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.fitPages, 2);
  const Options other =
      ParseOptions({"--print", "a", "--copies", "2", "--sides=two-sided-short-edge", "-P", "lab", "--portrait"});
  EXPECT_EQ(other.job.copies, 2);
  EXPECT_EQ(other.job.sides, platform::Sides::TwoSidedShortEdge);
  // -d and -P both fill the queue, the first being the spelling of lp and the second that of lpr.
  EXPECT_EQ(other.queue, "lab");
  EXPECT_EQ(other.orientation, platform::Orientation::Portrait);
  EXPECT_EQ(ParseOptions({"--print", "a", "-o", "out.pdf"}).job.outputFile, "out.pdf");
  EXPECT_EQ(ParseOptions({"--print", "a", "--output=-"}).job.outputFile, "-");
  EXPECT_EQ(ParseOptions({"--list", "a", "--format", "json"}).format, ListFormat::Json);
  EXPECT_EQ(ParseOptions({"--list", "a", "--format=tsv"}).format, ListFormat::Tsv);
}

// Without a FILE, --list and --print read standard input when it holds text; -o - stays the output.
TEST(Options, NoFileWithTextOnStandardInputIsStandardInput) {
  for (const char* mode : {"--list", "--print"}) {
    // "-" in files stands for standard input. It is filled in only when no FILE was named, as the
    // next check shows.
    EXPECT_EQ(ParseOptions({mode}, true, true).files, std::vector<std::string>{"-"}) << mode;
    EXPECT_EQ(ParseOptions({mode, "a"}, true, true).files, std::vector<std::string>{"a"}) << mode;
  }
  // The dash here belongs to -o and does not count as a FILE; the one in files comes from the text
  // waiting on standard input.
  const Options printed = ParseOptions({"--print", "-o", "-"}, false, true);
  EXPECT_EQ(printed.mode, Mode::Print);
  EXPECT_EQ(printed.files, std::vector<std::string>{"-"});
  EXPECT_EQ(printed.job.outputFile, "-");
  // Text on standard input opens no window for --print, and the window itself never reads it.
  EXPECT_EQ(ParseOptions({"--print"}, true, true).mode, Mode::Print);
  EXPECT_TRUE(ParseOptions({}, true, true).files.empty());
  // Without text there, --print alone is the window's, with a job's options a usage error.
  EXPECT_EQ(ParseOptions({"--print"}, true, false).mode, Mode::Window);
  EXPECT_THROW(ParseOptions({"--print", "-n", "2"}, true, false), UsageError);
}

// Holds the variables that are set, so a name missing from the map is an unset variable.
struct DisplayCase {
  std::map<std::string, std::string> environment;
  bool canShow;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
  for (const auto& [name, value] : c.environment) *os << name << "=" << value << " ";
  *os << (c.canShow ? "shows" : "does not show");
}

class CanShowWindowTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(CanShowWindowTest, ReadsTheDisplayFromTheEnvironment) {
  const std::map<std::string, std::string>& environment = GetParam().environment;
  // Behaves like getenv, with null for an unset variable and a pointer to the text otherwise. The
  // pointers stay valid because the map belongs to the test parameter, which outlives the call.
  const auto variable = [&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(CanShowWindow(variable), GetParam().canShow);
}

// One non-empty variable of the three is enough. An empty DISPLAY or WAYLAND_DISPLAY counts as if
// it were not set.
INSTANTIATE_TEST_SUITE_P(Environments, CanShowWindowTest,
                         ::testing::Values(DisplayCase{{}, false}, DisplayCase{{{"DISPLAY", ":0"}}, true},
                                           DisplayCase{{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                                           DisplayCase{{{"QT_QPA_PLATFORM", "offscreen"}}, true},
                                           DisplayCase{{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
                                           DisplayCase{{{"HOME", "/root"}, {"TERM", "xterm"}}, false}));

// The message has to match the whole text of the error, so rewording one in the parser means
// changing it here too.
struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class OptionsUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(OptionsUsageTest, AreRefusedWithAReason) {
  try {
    // Passes neither flag, so the defaults apply: "--print" alone is refused here and does not
    // open a window.
    ParseOptions(GetParam().args);
    FAIL() << "accepted";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// 0 and 6 lie just outside the accepted rows 1 to 5, and "2x" is refused as a whole where the
// layout fields would read or clamp it. The first case names no mode, so --candidate is refused
// for the window as well as for --list.
INSTANTIATE_TEST_SUITE_P(
    Args, OptionsUsageTest,
    ::testing::Values(
        UsageCase{{"a", "--candidate", "2"}, "--candidate goes with --print"},
        UsageCase{{"--list"}, "--list takes exactly one FILE"},
        UsageCase{{"--print"}, "--print takes at least one FILE"},
        UsageCase{{"--list", "a", "--print"}, "--print cannot be combined with another mode"},
        UsageCase{{"--print", "a", "--candidate", "0"}, "--candidate takes a row number from 1 to 5, not '0'"},
        UsageCase{{"--print", "a", "--candidate", "6"}, "--candidate takes a row number from 1 to 5, not '6'"},
        UsageCase{{"--print", "a", "--candidate", "2x"}, "--candidate takes a row number from 1 to 5, not '2x'"},
        UsageCase{{"--list", "a", "--candidate", "2"}, "--candidate goes with --print"},
        UsageCase{{"--print", "a", "--verbose"}, "--verbose goes with --list"},
        UsageCase{{"--list", "a", "--columns"}, "--columns needs a value"},
        UsageCase{{"--list", "a", "--title=yes"}, "--title takes no value"},
        UsageCase{{"--list", "a", "--colour"}, "unknown option '--colour'"},
        UsageCase{{"--version", "x"}, "unexpected argument 'x'"}));

}  // namespace
}  // namespace quira
