#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/silent_server.h"
#include "support/slow_relay.h"
#include "support/temp_dir.h"

// The printer that --list --verbose reports: from the profile, from --printer, or the default device
// that the program answers itself, with the page metrics of its driver.
namespace quira {
namespace {

using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunOptions;
using testing::RunProgram;
using testing::SplitLines;
using testing::TempDir;

class CliPrinterTest : public ::testing::Test {
 protected:
  CliPrinterTest() {
    document_ = dir_.Write("notes.txt", "one\ntwo\n");
    options_.env["QUIRA_WININI"] = dir_.PathOf("win.ini");
    std::filesystem::create_directory(dir_.PathOf("home"));
    options_.env["HOME"] = dir_.PathOf("home");
    options_.env["PAPERSIZE"] = "letter";
    // No CUPS server, unless a test starts one.
    options_.env["CUPS_SERVER"] = dir_.PathOf("no-scheduler.sock");
    options_.unsetEnv = {"LPDEST", "PRINTER", "XDG_CONFIG_HOME"};
  }

  void Profile(const std::string& text) { dir_.Write("win.ini", text); }

  ProgramResult List(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--list", document_, "--verbose"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(QuiraBinary(), args, options_);
  }

  // The three lines that --verbose adds.
  static std::vector<std::string> Verbose(const ProgramResult& result) {
    std::vector<std::string> lines = SplitLines(result.out);
    if (lines.size() > 3) lines.resize(3);
    return lines;
  }

  TempDir dir_;
  std::string document_;
  RunOptions options_;
};

struct PageCase {
  const char* paper;
  const char* section;  // the printer's own lines of the profile
  const char* page;
};

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.paper << " '" << c.section << "'";
}

class CliPageTest : public CliPrinterTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CliPageTest, TheProfilesPrinterGivesItsPage) {
  const PageCase& c = GetParam();
  options_.env["PAPERSIZE"] = c.paper;
  const std::string entry = "Office PDF,PDF," + dir_.path();
  Profile("[windows]\ndevice=" + entry + "\n\n[" + entry.substr(0, 11) + dir_.path() + "]\n" + c.section + "\n");
  const ProgramResult result = List();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Verbose(result),
            (std::vector<std::string>{"printer: " + entry, c.page, "body font: Arial height100 100 width100 40"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, CliPageTest,
                         ::testing::Values(PageCase{"letter", "", "page: 2400 x 3150 at 300 dpi"},
                                           PageCase{"a4", "", "page: 2330 x 3358 at 300 dpi"},
                                           PageCase{"letter", "resolution=600", "page: 4800 x 6300 at 600 dpi"},
                                           PageCase{"a4", "resolution=600", "page: 4661 x 6716 at 600 dpi"},
                                           PageCase{"a4", "paper=letter\norientation=landscape",
                                                    "page: 3150 x 2400 at 300 dpi"}));

// A resolution that the printer offers but that the sheet is too large for at 16-bit lengths prints at the
// default one, and says so; with --paper choosing a sheet that takes it, nothing is said.
TEST_F(CliPrinterTest, AResolutionTooFineForTheSheetIsSaid) {
  const std::string entry = "Office PDF,PDF," + dir_.path();
  Profile("[windows]\ndevice=" + entry + "\n\n[" + entry.substr(0, 11) + dir_.path() +
          "]\npaper=a0\nresolution=1200\n");
  const ProgramResult result = List();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "quira10: resolution=1200 of [Office PDF," + dir_.path() +
                            "] is too fine for a0 (its lengths would pass 32,767 dots); printing at 300 dpi\n");
  EXPECT_EQ(Verbose(result)[1], "page: 9783 x 13893 at 300 dpi");
  const ProgramResult chosen = List({"--paper", "a4"});
  EXPECT_EQ(chosen.exitStatus, 0) << chosen.err;
  EXPECT_EQ(chosen.err, "");
}

class CliBrokenEntryTest : public CliPrinterTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CliBrokenEntryTest, Gives405AtStartAndTheListingGoesOn) {
  Profile("[windows]\ndevice=" + GetParam() + "\n");
  const ProgramResult result = List();
  const std::string where = "device= of [windows] in " + dir_.PathOf("win.ini");
  EXPECT_EQ(result.err,
            "quira10: GetProfileString(device=)  (405)\n  " + where +
                (GetParam().empty() ? " is missing or empty" : " \"" + GetParam() + "\" lacks device, driver or port") +
                "\n");
  EXPECT_EQ(result.exitStatus, 1);
  const std::vector<std::string> verbose = Verbose(result);
  ASSERT_EQ(verbose.size(), 3u) << result.out;
  EXPECT_EQ(verbose[0], "printer: " + GetParam());
  // No printer was read: the page is the initial one.
  EXPECT_EQ(verbose[1], "page: 0 x 0 at 300 dpi");
  EXPECT_NE(result.out.find("\n3 Lines\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Entries, CliBrokenEntryTest,
                         ::testing::Values("", "Plain,PLAIN", ",PLAIN,LPT1:", "only a name", ", ,"));

TEST_F(CliPrinterTest, AnUnreachablePrinterIsNoErrorUntilItPrints) {
  Profile("[windows]\ndevice=Gone,PDF," + dir_.PathOf("missing") + "\n");
  const ProgramResult result = List();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Verbose(result)[1], "page: 0 x 0 at 300 dpi");
}

TEST_F(CliPrinterTest, PrinterStandsInPlaceOfTheProfilesEntry) {
  Profile("[windows]\ndevice=Office PDF,PDF," + dir_.path() + "\n");
  const ProgramResult result = List({"--printer", "Other, pdf, " + dir_.path()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Verbose(result)[0], "printer: Other, pdf, " + dir_.path());
  EXPECT_EQ(Verbose(result)[1], "page: 2400 x 3150 at 300 dpi");

  const ProgramResult broken = List({"--printer", "Other"});
  EXPECT_EQ(broken.err,
            "quira10: GetProfileString(device=)  (405)\n  --printer \"Other\" lacks device, driver or port\n");
  EXPECT_EQ(broken.exitStatus, 1);
}

TEST_F(CliPrinterTest, WithoutAnEntryOrACupsServerThePdfPrinterIsTheDefault) {
  Profile("[windows]\nload=\n");
  const ProgramResult result = List();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Verbose(result)[0], "printer: PDF files,PDF,DOCUMENTS:");
  EXPECT_EQ(Verbose(result)[1], "page: 2400 x 3150 at 300 dpi");
  // Listing prints nothing, so it makes no documents folder either.
  EXPECT_FALSE(std::filesystem::exists(dir_.PathOf("home/Documents")));
}

TEST_F(CliPrinterTest, WithoutAnEntryTheCupsDefaultDestinationIsThePrinter) {
  // No profile at all: the default one, which nobody has written.
  options_.env.erase("QUIRA_WININI");
  options_.unsetEnv.push_back("QUIRA_WININI");
  testing::PrivateCups cups;
  QUIRA_START_PRIVATE_CUPS(cups, "lab-queue");
  options_.env["CUPS_SERVER"] = cups.socket();
  const ProgramResult result = List();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  const std::vector<std::string> verbose = Verbose(result);
  ASSERT_EQ(verbose.size(), 3u);
  EXPECT_EQ(verbose[0], "printer: lab-queue,CUPS,lab-queue");
  // The queue's own default paper, A4 of 595 x 842 points edge to edge, not the built-in printer's
  // Letter page.
  EXPECT_EQ(verbose[1], "page: 2479 x 3508 at 300 dpi");
}

TEST_F(CliPrinterTest, ADefaultDestinationWithACommaInItsNameIsReadAndPrintedOn) {
  options_.env.erase("QUIRA_WININI");
  options_.unsetEnv.push_back("QUIRA_WININI");
  testing::PrivateCups cups;
  QUIRA_START_PRIVATE_CUPS(cups, "co,mma");
  options_.env["CUPS_SERVER"] = cups.socket();
  const ProgramResult listed = List();
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  const std::vector<std::string> verbose = Verbose(listed);
  ASSERT_EQ(verbose.size(), 3u);
  EXPECT_EQ(verbose[0], "printer: co\\x2Cmma,CUPS,co\\x2Cmma");
  EXPECT_EQ(verbose[1], "page: 2479 x 3508 at 300 dpi");

  const ProgramResult printed = RunProgram(QuiraBinary(), {"--print", document_}, options_);
  EXPECT_EQ(printed.exitStatus, 0) << printed.err;
  EXPECT_EQ(printed.out.rfind("co,mma-", 0), 0u) << printed.out;
}

// A server that takes connections and never answers holds the start up for a few seconds of our own
// waits; the bound only tells that from the minutes of libcups' own.
constexpr auto kHang = std::chrono::seconds(40);

TEST_F(CliPrinterTest, ASilentServerLeavesItsPrinterUnreachableAndTheFirstJobGives404) {
  testing::SilentServer silent;
  ASSERT_TRUE(silent.listening());
  options_.env["CUPS_SERVER"] = silent.socket();
  Profile("[windows]\ndevice=lab,CUPS,lab\n");
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult result = RunProgram(QuiraBinary(), {"--print", document_}, options_);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHang);
  EXPECT_EQ(result.err,
            "quira10: CreateIC(Printer)  (404)\n  the CUPS server " + silent.socket() + ": no answer within 3 s\n");
  EXPECT_EQ(result.exitStatus, 1);
}

TEST_F(CliPrinterTest, WithoutAnEntryASilentServerIsNoServer) {
  testing::SilentServer silent;
  ASSERT_TRUE(silent.listening());
  options_.env["CUPS_SERVER"] = silent.socket();
  Profile("[windows]\nload=\n");
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult result = List();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHang);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Verbose(result)[0], "printer: PDF files,PDF,DOCUMENTS:");
}

// A server that answers a byte at a time: the start-up questions have a few seconds in all, so the
// listing comes within its deadline with the printer unreachable, and a job says why. The bound tells a
// deadline from a hang, nothing more.
constexpr auto kSlowBound = std::chrono::seconds(20);

class CliSlowServerTest : public CliPrinterTest {
 protected:
  void SetUp() override {
    QUIRA_START_PRIVATE_CUPS(cups_, "lab-queue");
    relay_ = std::make_unique<testing::SlowRelay>(cups_.socket(), std::chrono::milliseconds(500),
                                                  testing::SlowRelay::Start::Slow);
    ASSERT_TRUE(relay_->listening());
    options_.env["CUPS_SERVER"] = relay_->socket();
  }

  template <typename What>
  ProgramResult Bounded(What run) {
    const auto start = std::chrono::steady_clock::now();
    ProgramResult result = run();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kSlowBound);
    return result;
  }

  testing::PrivateCups cups_;
  std::unique_ptr<testing::SlowRelay> relay_;
};

TEST_F(CliSlowServerTest, ThePrintersPageIsUnknownAndItsJobGives404WithTheReason) {
  Profile("[windows]\ndevice=lab-queue,CUPS,lab-queue\n");
  const ProgramResult listed = Bounded([&] { return List(); });
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  EXPECT_EQ(Verbose(listed)[1], "page: 0 x 0 at 300 dpi");

  const ProgramResult printed = Bounded([&] { return RunProgram(QuiraBinary(), {"--print", document_}, options_); });
  EXPECT_EQ(printed.err,
            "quira10: CreateIC(Printer)  (404)\n  the CUPS server " + relay_->socket() + ": no answer within 3 s\n");
  EXPECT_EQ(printed.exitStatus, 1);
}

TEST_F(CliSlowServerTest, WithoutAnEntryThePdfPrinterTakesItsPlace) {
  Profile("[windows]\nload=\n");
  const ProgramResult result = Bounded([&] { return List(); });
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Verbose(result)[0], "printer: PDF files,PDF,DOCUMENTS:");
}

// A user that the password database does not know, for a program that runs without any home.
constexpr uid_t kUnknownUser = 54321;

struct UnreadableCase {
  const char* name;
  const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.name;
}

class CliUnreadableProfileTest : public CliPrinterTest, public ::testing::WithParamInterface<UnreadableCase> {};

// The profile names the printer; one that cannot be read must not let another printer take its place.
TEST_P(CliUnreadableProfileTest, Gives405AtStartWithTheFileAndWhyAndNoPrinter) {
  const std::string name = GetParam().name;
  const std::string profile = dir_.PathOf("win.ini");
  if (name == "Folder") {
    ASSERT_EQ(::mkdir(profile.c_str(), 0755), 0);
  } else if (name == "NoPermission") {
    Profile("[windows]\ndevice=Office PDF,PDF," + dir_.path() + "\n");
    ASSERT_EQ(::chmod(profile.c_str(), 0), 0);
    // Root reads any file: the program then runs as a user who may not.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
      options_.user = kUnknownUser;
    }
  }
  const ProgramResult result = List();
  EXPECT_EQ(result.err, "quira10: GetProfileString(device=)  (405)\n  " + profile + ": " + GetParam().reason + "\n");
  EXPECT_EQ(result.exitStatus, 1);
  const std::vector<std::string> verbose = Verbose(result);
  ASSERT_EQ(verbose.size(), 3u) << result.out;
  EXPECT_EQ(verbose[0], "printer: ");
  EXPECT_EQ(verbose[1], "page: 0 x 0 at 300 dpi");
  EXPECT_NE(result.out.find("\n3 Lines\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CliUnreadableProfileTest,
                         ::testing::Values(UnreadableCase{"Missing", "No such file or directory"},
                                           UnreadableCase{"Folder", "a folder, not a file"},
                                           UnreadableCase{"NoPermission", "Permission denied"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliPrinterTest, WithNoHomeAtAllTheDocumentsFolderIsUnreachable) {
  if (::geteuid() != 0) QUIRA_SKIP_OUTSIDE_CI("running as a user without a home needs root");
  ASSERT_EQ(::getpwuid(kUnknownUser), nullptr);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  const bool rootHadDocuments = std::filesystem::exists("/Documents");
  options_.user = kUnknownUser;
  options_.env.erase("HOME");
  options_.unsetEnv.insert(options_.unsetEnv.end(), {"HOME", "XDG_CONFIG_HOME"});
  const ProgramResult result =
      RunProgram(QuiraBinary(), {"--print", document_, "--printer", "PDF files,PDF,DOCUMENTS:"}, options_);
  EXPECT_EQ(result.err,
            "quira10: CreateIC(Printer)  (404)\n  DOCUMENTS: names no folder: there is no home (HOME is unset or "
            "empty, and the password database has none for this user)\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  if (!rootHadDocuments) {
    EXPECT_FALSE(std::filesystem::exists("/Documents"));
  }
}

// The path of folders under base, each name at most 200 bytes, that is length bytes long.
std::string DeepPath(std::string base, std::size_t length) {
  while (base.size() < length) base += "/" + std::string(std::min<std::size_t>(200, length - base.size() - 1), 'd');
  return base;
}

// Makes the folders of DeepPath, one within the other, since a path past the length that a path may have
// cannot name them; empty when they could not be made.
std::string DeepFolder(const std::string& base, std::size_t length) {
  const std::string path = DeepPath(base, length);
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t at = base.size(); fd >= 0 && at < path.size();) {
    const std::size_t next = std::min(path.find('/', at + 1), path.size());
    const std::string name = path.substr(at + 1, next - at - 1);
    const int inner =
        ::mkdirat(fd, name.c_str(), 0755) == 0 ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(fd);
    fd = inner;
    at = next;
  }
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

// The PDF files under folder, wherever they are.
std::vector<std::string> PdfFilesUnder(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() == ".pdf" || it->path().filename().string().starts_with(".quira10-")) {
      found.push_back(it->path().string());
    }
  }
  return found;
}

struct FolderCase {
  const char* name;
  // Makes what the case needs in the test's folder and gives the --printer entry.
  std::function<std::string(const TempDir&, RunOptions&)> entry;
  std::function<std::string(const TempDir&)> err;
  int exitStatus;
  std::function<std::string(const TempDir&)> file;  // the one file printed, empty for none
  std::string document = "notes.txt";
};

void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.name;
}

class CliPdfFolderTest : public CliPrinterTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CliPdfFolderTest, PrintsIntoTheFolderTheEntryNamesOrSaysWhyNot) {
  const FolderCase& c = GetParam();
  std::filesystem::create_directories(dir_.PathOf("x/My Files"));
  std::filesystem::create_directories(dir_.PathOf("x/My"));
  std::filesystem::create_directories(dir_.PathOf("x/a,b"));
  const std::string entry = c.entry(dir_, options_);
  ASSERT_FALSE(entry.empty());
  const ProgramResult result =
      RunProgram(QuiraBinary(), {"--print", dir_.Write(c.document, "one\ntwo\n"), "--printer", entry}, options_);
  EXPECT_EQ(result.err, c.err(dir_));
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  const std::string file = c.file(dir_);
  EXPECT_EQ(result.out, file.empty() ? "" : file + "\n");
  EXPECT_EQ(PdfFilesUnder(dir_.path()), file.empty() ? std::vector<std::string>{} : std::vector<std::string>{file});
}

std::string Nothing(const TempDir&) {
  return {};
}

const std::string k405 = "quira10: GetProfileString(device=)  (405)\n  --printer \"";
const std::string kMore =
    "\" has more than device, driver and port (a blank in a port is written \\x20, a comma \\x2C)\n";
const std::string k404 = "quira10: CreateIC(Printer)  (404)\n  ";
const std::string kUnread = "  the printer's entry could not be read\n";

INSTANTIATE_TEST_SUITE_P(
    Folders, CliPdfFolderTest,
    ::testing::Values(
        FolderCase{"ABlankEscaped",
                   [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.PathOf("x/My\\x20Files"); }, Nothing, 0,
                   [](const TempDir& d) { return d.PathOf("x/My Files/notes.txt.pdf"); }},
        FolderCase{"ACommaEscaped", [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.PathOf("x/a\\x2Cb"); },
                   Nothing, 0, [](const TempDir& d) { return d.PathOf("x/a,b/notes.txt.pdf"); }},
        // Cut at the blank, the port would name x/My: nothing is printed anywhere. The 405 at the start is
        // the printer's, and the job then stops at the 404 of a printer whose entry was refused.
        FolderCase{"ABlankAsItIs", [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.PathOf("x/My Files"); },
                   [](const TempDir& d) {
                     return k405 + "Office,PDF," + d.PathOf("x/My Files") + kMore +
                            "quira10: CreateIC(Printer)  (404)\n" + kUnread;
                   },
                   1, Nothing},
        FolderCase{"ACommaAsItIs", [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.PathOf("x/a,b"); },
                   [](const TempDir& d) {
                     return k405 + "Office,PDF," + d.PathOf("x/a,b") + kMore + "quira10: CreateIC(Printer)  (404)\n" +
                            kUnread;
                   },
                   1, Nothing},
        FolderCase{"Missing", [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.PathOf("x/gone"); },
                   [](const TempDir& d) { return k404 + d.PathOf("x/gone") + ": No such file or directory\n"; }, 1,
                   Nothing},
        FolderCase{
            "MissingWithABlankAndAControlCharacter",
            [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.PathOf("x/My\\x20Fi\\x1Bles"); },
            [](const TempDir& d) { return k404 + d.PathOf("x/My Fi\\033les") + ": No such file or directory\n"; }, 1,
            Nothing},
        FolderCase{"AFile", [](const TempDir& d, RunOptions&) { return "Office,PDF," + d.Write("x/plain", "x"); },
                   [](const TempDir& d) { return k404 + d.PathOf("x/plain") + ": Not a directory\n"; }, 1, Nothing},
        FolderCase{"DocumentsWithAHomeThatIsGone",
                   [](const TempDir& d, RunOptions& options) {
                     options.env["HOME"] = d.PathOf("gone");
                     return std::string("PDF files,PDF,DOCUMENTS:");
                   },
                   [](const TempDir& d) {
                     return k404 + d.PathOf("gone/Documents") + " cannot be made: " + d.PathOf("gone") +
                            ": No such file or directory\n";
                   },
                   1, Nothing},
        // A file name of 255 bytes, cut to 200 for the PDF's name, in a folder of 3,995: a path of 4,200.
        FolderCase{"AFilesPathLongerThanAPathMayBe",
                   [](const TempDir& d, RunOptions&) { return "Office,PDF," + DeepFolder(d.PathOf("x"), 3995); },
                   [](const TempDir& d) {
                     return "quira10: General Print  (399)\n  " + DeepPath(d.PathOf("x"), 3995) + "/" +
                            std::string(200, 'n') + ".pdf: File name too long (4200 bytes; a path has at most 4095)\n";
                   },
                   1, Nothing, std::string(251, 'n') + ".txt"},
        // A relative folder in a working folder so deep that its whole path is longer than a path may be.
        FolderCase{"AFolderLongerThanAPathMayBe",
                   [](const TempDir& d, RunOptions& options) {
                     options.workingDirectory = DeepFolder(d.PathOf("x"), 3995);
                     return "Office,PDF," + DeepFolder(options.workingDirectory, 3995 + 201).substr(3996);
                   },
                   [](const TempDir& d) {
                     return k404 + DeepPath(d.PathOf("x"), 3995) + "/" + std::string(200, 'd') +
                            ": File name too long\n";
                   },
                   1, Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that no one may write in: one of a read-only file system for root, which may write in any
// other, one without write permission for a user.
TEST_F(CliPrinterTest, AReadOnlyFolderIsUnreachableAndSaysSo) {
  const std::string folder = dir_.PathOf("locked");
  ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
  const bool root = ::geteuid() == 0;
  if (root && ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=8k") != 0) {
    QUIRA_SKIP_OUTSIDE_CI(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
  }
  const ProgramResult result =
      RunProgram(QuiraBinary(), {"--print", document_, "--printer", "Locked,PDF," + folder}, options_);
  if (root) ::umount2(folder.c_str(), MNT_DETACH);
  EXPECT_EQ(result.err, "quira10: CreateIC(Printer)  (404)\n  " + folder + ": " +
                            (root ? "Read-only file system" : "Permission denied") + "\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace quira
