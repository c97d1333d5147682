// The command line and the kept settings: what the window kept is what --list shows, options typed win,
// a file that cannot be read is a line on standard error and no error, and nothing is ever written.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunProgram;
using testing::TempDir;

// The ten layout keys as Layout Page's OK keeps them, with columns and the tab size of the test's own.
std::string Layout(const std::string& columns, const std::string& tabSize = "8") {
  return "[layout]\ncolumns=" + columns + "\ntab-size=" + tabSize +
         "\nright-margin=0.333333\ntop-margin=0.333333\nproportional-tabs=false\nlead-spaces=2\npad-chars=2\n"
         "min-points=10.080000\ntitle-points=14.400000\ntitle=true\n";
}

class CliSettingsTest : public ::testing::Test {
 protected:
  CliSettingsTest() {
    std::string text;
    for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + " of a listing that is long enough\n";
    document_ = dir_.Write("notes.txt", text);
    std::filesystem::create_directories(dir_.PathOf("out"));
    std::filesystem::create_directories(dir_.PathOf("config/quira10"));
    dir_.Write("win.ini", "[windows]\ndevice=Profile PDF,PDF," + dir_.PathOf("out") + "\n");
    options_.env["QUIRA_WININI"] = dir_.PathOf("win.ini");
    options_.env["XDG_CONFIG_HOME"] = dir_.PathOf("config");
    options_.env["HOME"] = dir_.path();
    options_.env["PAPERSIZE"] = "letter";
    options_.env["CUPS_SERVER"] = dir_.PathOf("no-scheduler.sock");
  }

  std::string SettingsPath() const { return dir_.PathOf("config/quira10/quira10.conf"); }
  void Keep(const std::string& text) { dir_.Write("config/quira10/quira10.conf", text); }

  ProgramResult List(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--list", document_, "--verbose"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(QuiraBinary(), args, options_);
  }

  TempDir dir_;
  std::string document_;
  testing::RunOptions options_;
};

struct KeptCase {
  const char* name;
  std::string kept;                 // the settings file
  std::vector<std::string> typed;   // options given with it
  std::vector<std::string> sameAs;  // what gives the same listing with --no-settings
};

void PrintTo(const KeptCase& c, std::ostream* os) {
  *os << c.name;
}

class CliKeptListing : public CliSettingsTest, public ::testing::WithParamInterface<KeptCase> {};

// Each kept choice shows in the listing just as the option that stands for it does.
TEST_P(CliKeptListing, ListsWhatTheOptionsOfTheSameChoicesList) {
  Keep(GetParam().kept);
  std::vector<std::string> expectedArgs = GetParam().sameAs;
  expectedArgs.push_back("--no-settings");
  const ProgramResult expected = List(expectedArgs);
  const ProgramResult none = List({"--no-settings"});
  const ProgramResult listed = List(GetParam().typed);
  ASSERT_EQ(expected.exitStatus, 0) << expected.err;
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.out, expected.out);
  // And the choice changes what is listed, or the comparison would prove nothing.
  EXPECT_NE(listed.out, none.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliKeptListing,
    ::testing::Values(KeptCase{"TheLayout", Layout("2", "4"), {}, {"--columns", "2", "--tab-size", "4"}},
                      KeptCase{"ALayoutOutOfRangeIsClamped", Layout("9"), {}, {"--columns", "6"}},
                      KeptCase{"ATypedFieldWinsAndTheRestIsKept",
                               Layout("2", "4"),
                               {"--tab-size", "3"},
                               {"--columns", "2", "--tab-size", "3"}},
                      KeptCase{"TheBodyFont",
                               "[body-font]\nface=courier new\nstyle=bold\n",
                               {},
                               {"--body-font", "Courier New", "--body-style", "bold"}},
                      KeptCase{"ATypedStyleGoesWithTheKeptFace",
                               "[body-font]\nface=Courier New\nstyle=bold\n",
                               {"--body-style", "italic"},
                               {"--body-font", "Courier New", "--body-style", "italic"}},
                      KeptCase{"ATypedFaceWinsOverTheKeptOne",
                               "[body-font]\nface=Courier New\nstyle=bold\n" + Layout("2"),
                               {"--body-font", "Times New Roman"},
                               {"--body-font", "Times New Roman", "--columns", "2"}},
                      KeptCase{"TheTitleFont",
                               "[title-font]\nface=Arial\nstyle=bold-italic\n",
                               {},
                               {"--title-font", "Arial", "--title-style", "bold-italic"}}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A face that is no longer installed is dropped rather than printed as another under its name.
TEST_F(CliSettingsTest, AKeptFaceThatIsGoneIsDropped) {
  Keep("[body-font]\nface=No Such Face Here\nstyle=bold\n");
  const ProgramResult listed = List();
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  EXPECT_EQ(listed.out, List({"--no-settings"}).out);
}

// The printer kept from Setup Printer wins over the profile's, with the paper and orientation kept with
// it; one that is gone leaves the profile's; one named on the command line wins over both.
TEST_F(CliSettingsTest, TheKeptPrinterWinsOverTheProfileUnlessItIsGone) {
  const std::string kept = dir_.PathOf("kept");
  std::filesystem::create_directories(kept);
  Keep("[printer]\ndevice=Kept PDF\ndriver=PDF\nport=" + kept +
       "\npaper=a5\norientation=landscape\nresolution=600\nfolder=" + kept + "\n");
  const std::vector<std::string> lines = testing::SplitLines(List().out);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "printer: Kept PDF,PDF," + kept);
  // A5 on its side at 600 dpi, a quarter inch inside the sheet: 8.27 by 5.83 inches.
  EXPECT_EQ(lines[1], "page: 4661 x 3196 at 600 dpi");

  const std::vector<std::string> named = testing::SplitLines(List({"--printer", "Named,PDF," + kept}).out);
  EXPECT_EQ(named.at(0), "printer: Named,PDF," + kept);
  EXPECT_EQ(named.at(1), "page: 2400 x 3150 at 300 dpi");

  std::filesystem::remove(kept);
  const ProgramResult gone = List();
  EXPECT_EQ(gone.exitStatus, 0) << gone.err;
  EXPECT_EQ(testing::SplitLines(gone.out).at(0), "printer: Profile PDF,PDF," + dir_.PathOf("out"));
}

// A CUPS queue kept with its paper turned: the queue's own media name, the orientation its driver took; a
// queue deleted since leaves the profile's printer.
TEST_F(CliSettingsTest, AKeptCupsQueueIsUsedWithItsSettingsUntilItIsDeleted) {
  testing::PrivateCups cups;
  QUIRA_START_PRIVATE_CUPS(cups, "lab-queue");
  options_.env["CUPS_SERVER"] = cups.socket();
  const std::string mode = "\npaper=iso_a4_210x297mm\norientation=landscape\nresolution=300\n";
  Keep("[printer]\ndevice=lab-queue\ndriver=CUPS\nport=lab-queue" + mode);
  const ProgramResult kept = List();
  EXPECT_EQ(kept.exitStatus, 0) << kept.err;
  std::vector<std::string> lines = testing::SplitLines(kept.out);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "printer: lab-queue,CUPS,lab-queue");
  // A4 on its side, edge to edge as the queue prints it.
  EXPECT_EQ(lines[1], "page: 3508 x 2479 at 300 dpi");

  Keep("[printer]\ndevice=gone-queue\ndriver=CUPS\nport=gone-queue" + mode);
  const ProgramResult gone = List();
  EXPECT_EQ(gone.exitStatus, 0) << gone.err;
  lines = testing::SplitLines(gone.out);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "printer: Profile PDF,PDF," + dir_.PathOf("out"));
  EXPECT_EQ(lines[1], "page: 2400 x 3150 at 300 dpi");
}

TEST_F(CliSettingsTest, NoSettingsListsAsIfNoneWereKept) {
  const ProgramResult nothingKept = List();
  Keep(Layout("3") + "[body-font]\nface=Courier New\n");
  EXPECT_NE(List().out, nothingKept.out);
  EXPECT_EQ(List({"--no-settings"}).out, nothingKept.out);
}

struct BrokenCase {
  const char* name;
  std::string bytes;  // empty: a folder in the file's place
  const char* reason;
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class CliBrokenSettings : public CliSettingsTest, public ::testing::WithParamInterface<BrokenCase> {};

// A file that cannot be read is said once on standard error and then ignored: no error, and the listing
// is the one of no settings.
TEST_P(CliBrokenSettings, IsOneLineOnStandardErrorAndIgnored) {
  const ProgramResult nothingKept = List();
  if (GetParam().bytes.empty()) {
    std::filesystem::create_directory(SettingsPath());
  } else {
    Keep(GetParam().bytes);
  }
  const ProgramResult listed = List();
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.out, nothingKept.out);
  EXPECT_EQ(listed.err, "quira10: the settings file " + SettingsPath() + " cannot be read (" + GetParam().reason +
                            "); it is ignored\n");
  // A print goes on as well.
  const ProgramResult printed = RunProgram(QuiraBinary(), {"--print", document_}, options_);
  EXPECT_EQ(printed.exitStatus, 0) << printed.err;
  EXPECT_EQ(printed.out, dir_.PathOf("out/notes.txt.pdf") + "\n");
  if (!GetParam().bytes.empty()) {
    EXPECT_EQ(testing::ReadFile(SettingsPath()), GetParam().bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliBrokenSettings,
                         ::testing::Values(BrokenCase{"Garbage", "\x89PNG\r\n\x1a\n not settings",
                                                      "it is not UTF-8 text, it is no settings file"},
                                           BrokenCase{"AFolderInItsPlace", "", "a folder, not a file"},
                                           BrokenCase{"ALetter", Layout("2") + "Dear Ann,\n",
                                                      "line 12 is no setting, it is no settings file"}),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

struct LineCase {
  const char* name;
  std::string kept;                 // the settings file
  std::vector<std::string> sameAs;  // what gives the same listing with --no-settings
  std::string err;                  // standard error, "{file}" standing for the file's path
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class CliSettingsLines : public CliSettingsTest, public ::testing::WithParamInterface<LineCase> {};

// A file that can be read but for some of its lines: what can be read is used, a key that is missing
// takes its default, and each line that cannot be read is said once on standard error; the file stays
// as it was.
TEST_P(CliSettingsLines, UsesWhatCanBeReadAndSaysEachLineThatCannot) {
  Keep(GetParam().kept);
  std::vector<std::string> expectedArgs = GetParam().sameAs;
  expectedArgs.push_back("--no-settings");
  const ProgramResult expected = List(expectedArgs);
  const ProgramResult listed = List();
  ASSERT_EQ(expected.exitStatus, 0) << expected.err;
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.out, expected.out);
  EXPECT_NE(listed.out, List({"--no-settings"}).out);
  std::string err = GetParam().err;
  for (std::size_t at = err.find("{file}"); at != std::string::npos; at = err.find("{file}", at)) {
    err.replace(at, 6, SettingsPath());
  }
  EXPECT_EQ(listed.err, err);
  EXPECT_EQ(testing::ReadFile(SettingsPath()), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSettingsLines,
    ::testing::Values(
        LineCase{"APartialLayout", "[layout]\ncolumns=2\ntab-size=4\n", {"--columns", "2", "--tab-size", "4"}, ""},
        LineCase{
            "AVariantOfQtsOwn",
            "[body-font]\nface=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xe\\xff\\xff\\xff\\xff\\xff\\xff)\n" + Layout("2"),
            {"--columns", "2"},
            "quira10: the settings file {file} cannot be read at line 2 (a value in Qt's own form, @Variant); the "
            "line is ignored\n"},
        LineCase{"AByteArrayBesideCommentsAndAnotherProgramsSection",
                 "; kept by hand\n[other]\nkey=@ByteArray(abc)\n\n[layout]\n; three\ncolumns=3\n",
                 {"--columns", "3"},
                 "quira10: the settings file {file} cannot be read at line 3 (a value in Qt's own form, @ByteArray); "
                 "the line is ignored\n"},
        LineCase{
            "ATornLineAndAnother",
            Layout("2") + "[body-font]\nstyle=@Invalid()\nface=\"Courier",
            {"--columns", "2"},
            "quira10: the settings file {file} cannot be read at line 13 (a value in Qt's own form, @Invalid); the "
            "line is ignored\nquira10: the settings file {file} cannot be read at line 14 (its quotes are not "
            "closed); the line is ignored\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(CliSettingsTest, AFileThatTheUserMayNotReadIsIgnoredWithTheSystemsReason) {
  if (::geteuid() != 0) QUIRA_SKIP_OUTSIDE_CI("running as another user than the file's needs root");
  constexpr uid_t kOtherUser = 54322;
  ASSERT_EQ(::getpwuid(kOtherUser), nullptr);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  Keep(Layout("2"));
  ASSERT_EQ(::chmod(SettingsPath().c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir_.PathOf("out").c_str(), 0777), 0);
  options_.user = kOtherUser;
  const ProgramResult listed = List();
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.err,
            "quira10: the settings file " + SettingsPath() + " cannot be read (Permission denied); it is ignored\n");
}

// Scripts run the command line with whatever the window kept: it reads, and never writes, not even a
// file that is not there yet.
TEST_F(CliSettingsTest, TheCommandLineNeverWritesTheSettings) {
  ASSERT_EQ(RunProgram(QuiraBinary(), {"--print", document_, "--columns", "2"}, options_).exitStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  const std::string kept = Layout("3") + "[recent]\n1=/srv/a.txt\n";
  Keep(kept);
  ::chmod(SettingsPath().c_str(), 0444);
  const auto before = std::filesystem::last_write_time(SettingsPath());
  EXPECT_EQ(List({"--columns", "2"}).exitStatus, 0);
  EXPECT_EQ(RunProgram(QuiraBinary(), {"--print", document_, "--columns", "2"}, options_).exitStatus, 0);
  EXPECT_EQ(testing::ReadFile(SettingsPath()), kept);
  EXPECT_EQ(std::filesystem::last_write_time(SettingsPath()), before);
  EXPECT_EQ(std::filesystem::directory_iterator(dir_.PathOf("config/quira10"))->path().filename(), "quira10.conf");
}

// The program's own start: the window keeps the file it opened, and with --no-settings keeps nothing.
TEST_F(CliSettingsTest, TheWindowKeepsTheFileItOpensUnlessRunWithNoSettings) {
  options_.env["QT_QPA_PLATFORM"] = "offscreen";
  const auto kept = [this] {
    return std::filesystem::exists(SettingsPath()) &&
           testing::ReadFile(SettingsPath()).find("1=" + document_) != std::string::npos;
  };
  const auto started = std::chrono::steady_clock::now();
  testing::RunningProgram keeping(QuiraBinary(), {document_}, options_);
  while (!kept() && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto took = std::chrono::steady_clock::now() - started;
  keeping.Signal(SIGTERM);
  EXPECT_EQ(keeping.Wait().exitStatus, 128 + SIGTERM);
  ASSERT_TRUE(kept());

  std::filesystem::remove(SettingsPath());
  testing::RunningProgram notKeeping(QuiraBinary(), {document_, "--no-settings"}, options_);
  // Three times as long as the file took to come before, and a second at the least.
  std::this_thread::sleep_for(std::max<std::chrono::steady_clock::duration>(3 * took, std::chrono::seconds(1)));
  notKeeping.Signal(SIGTERM);
  const ProgramResult ended = notKeeping.Wait();
  EXPECT_EQ(ended.exitStatus, 128 + SIGTERM) << ended.err;
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

}  // namespace
}  // namespace quira
