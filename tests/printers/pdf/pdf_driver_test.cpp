#include "printers/pdf/pdf_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/page_surface.h"
#include "printers/pdf/file_sink.h"
#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

using testing::FilesIn;
using testing::PdfPageCount;
using testing::PdfWords;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;

void Text(PrinterJob& dc, int x, int y, const std::string& text) {
  dc.drawText(x, y, text);
}

// Draws pages of lines "page P line L" and ends each; the first result that is not positive, else
// the last.
JobResult PrintPages(PrinterJob& dc, int pages, int linesPerPage = 3) {
  JobResult result = JobResult::Done;
  for (int page = 1; page <= pages && result == JobResult::Done; ++page) {
    for (int line = 1; line <= linesPerPage; ++line) {
      Text(dc, 0, (line - 1) * 50, "page " + std::to_string(page) + " line " + std::to_string(line));
    }
    result = dc.endPage();
  }
  return result;
}

FontRequest MakeFont(std::int16_t height) {
  FontRequest font;
  font.height = height;
  font.weight = kRegularWeight;
  font.kind = FaceKind::Sans;
  font.face = "Arial";
  return font;
}

class PdfDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { env_.Set("PAPERSIZE", "letter"); }

  std::optional<PageGeometry> Info(std::string_view port) { return driver_.pageOf("PDF files", port); }
  std::unique_ptr<PrinterJob> DC() { return driver_.openJob("PDF files", folder_.path()); }

  // Prints a document of pages and returns the finished file's path; empty when the job failed.
  std::string PrintJob(std::string_view jobName, int pages = 1) {
    std::unique_ptr<PrinterJob> dc = DC();
    if (dc == nullptr || dc->begin(jobName) != JobResult::Done || PrintPages(*dc, pages) != JobResult::Done ||
        dc->finish() != JobResult::Done)
      return {};
    return dc->outputDescription();
  }

  ScopedEnv env_;
  TempDir folder_;
  const Profile noProfile_;
  PdfDriver driver_{noProfile_};
};

struct MetricsCase {
  const char* paper;
  int dpi;
  Orientation orientation;
  int horzRes;
  int vertRes;
};

void PrintTo(const MetricsCase& c, std::ostream* os) {
  *os << c.paper << "_" << c.dpi << (c.orientation == Orientation::Landscape ? "_landscape" : "_portrait");
}

class PdfMetricsTest : public PdfDriverTest, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(PdfMetricsTest, PrintableAreaIsAQuarterInchInsideTheSheet) {
  const MetricsCase& c = GetParam();
  PrinterMode mode = *driver_.currentMode("PDF files", folder_.path());
  mode.paper = c.paper;
  mode.resolution = c.dpi;
  mode.orientation = c.orientation;
  ASSERT_TRUE(driver_.applyMode("PDF files", folder_.path(), mode));

  const std::optional<PageGeometry> info = Info(folder_.path());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, c.horzRes);
  EXPECT_EQ(info->height, c.vertRes);
  EXPECT_EQ(info->dpiX, c.dpi);
  EXPECT_EQ(info->dpiY, c.dpi);

  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->page().width, c.horzRes);
  EXPECT_EQ(dc->page().height, c.vertRes);
}

INSTANTIATE_TEST_SUITE_P(Papers, PdfMetricsTest,
                         ::testing::Values(MetricsCase{"letter", 300, Orientation::Portrait, 2400, 3150},
                                           MetricsCase{"letter", 600, Orientation::Portrait, 4800, 6300},
                                           MetricsCase{"letter", 300, Orientation::Landscape, 3150, 2400},
                                           MetricsCase{"Letter", 150, Orientation::Portrait, 1200, 1575},
                                           MetricsCase{"a4", 300, Orientation::Portrait, 2330, 3358},
                                           MetricsCase{"a4", 600, Orientation::Portrait, 4661, 6716},
                                           MetricsCase{"a4", 600, Orientation::Landscape, 6716, 4661}));

TEST_F(PdfDriverTest, DefaultsAreTheSystemPaperAt300Dpi) {
  for (const auto& [papersize, horz, vert] : {std::tuple{"letter", 2400, 3150}, std::tuple{"a4", 2330, 3358}}) {
    env_.Set("PAPERSIZE", papersize);
    const std::optional<PageGeometry> info = Info(folder_.path());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, horz) << papersize;
    EXPECT_EQ(info->height, vert) << papersize;
    EXPECT_EQ(info->dpiY, 300);
    const PrinterMode mode = *driver_.currentMode("PDF files", folder_.path());
    EXPECT_EQ(mode.paper, papersize);
    EXPECT_EQ(mode.resolution, 300);
    EXPECT_EQ(mode.orientation, Orientation::Portrait);
    EXPECT_EQ(mode.folder, folder_.path());
  }
}

TEST_F(PdfDriverTest, SetupOffersPapersResolutionsAndTheFolder) {
  const SetupChoices choices = driver_.setupChoices("PDF files", folder_.path());
  EXPECT_TRUE(choices.hasFolder);
  EXPECT_EQ(choices.resolutions, (std::vector<int>{150, 300, 600, 1200}));
  EXPECT_NE(std::find(choices.papers.begin(), choices.papers.end(), "a4"), choices.papers.end());
  EXPECT_NE(std::find(choices.papers.begin(), choices.papers.end(), "letter"), choices.papers.end());
}

TEST_F(PdfDriverTest, RefusedModesChangeNothing) {
  const PrinterMode before = *driver_.currentMode("PDF files", folder_.path());
  struct Refused {
    const char* why;
    PrinterMode mode;
  };
  PrinterMode napkin = before, odd = before, nowhere = before, huge = before;
  napkin.paper = "napkin";
  odd.resolution = 333;
  nowhere.folder = folder_.PathOf("missing");
  huge.paper = "a0";
  huge.resolution = 1200;
  for (const Refused& r : {Refused{"unknown paper", napkin}, Refused{"resolution not offered", odd},
                           Refused{"missing folder", nowhere}, Refused{"beyond 16 bits", huge}}) {
    EXPECT_FALSE(driver_.applyMode("PDF files", folder_.path(), r.mode)) << r.why;
    EXPECT_EQ(*driver_.currentMode("PDF files", folder_.path()), before) << r.why;
  }
}

TEST_F(PdfDriverTest, ModesAreKeptPerPrinterAndLaterContextsFollowThem) {
  TempDir other;
  PrinterMode mode = *driver_.currentMode("PDF files", folder_.path());
  mode.paper = "A4";
  mode.resolution = 600;
  mode.folder = other.path();
  ASSERT_TRUE(driver_.applyMode("PDF files", folder_.path(), mode));

  const PrinterMode kept = *driver_.currentMode("PDF files", folder_.path());
  EXPECT_EQ(kept.paper, "a4");
  EXPECT_EQ(kept.resolution, 600);
  EXPECT_EQ(kept.folder, other.path());
  EXPECT_EQ(driver_.currentMode("Other PDF", folder_.path())->resolution, 300);
  EXPECT_EQ(driver_.pageOf("Other PDF", folder_.path())->dpiY, 300);

  const std::string file = PrintJob("moved");
  EXPECT_EQ(file, other.path() + "/moved.pdf");
  EXPECT_TRUE(FilesIn(folder_.path()).empty());
}

TEST_F(PdfDriverTest, UnusableFoldersGiveNoContext) {
  const std::string plainFile = folder_.Write("plain", "x");
  for (const std::string& port : {folder_.PathOf("missing"), plainFile, std::string()}) {
    EXPECT_FALSE(driver_.pageOf("PDF files", port)) << port;
    EXPECT_EQ(driver_.openJob("PDF files", port), nullptr) << port;
  }
}

TEST_F(PdfDriverTest, ARelativeFolderGivesAbsolutePaths) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path());
  ::mkdir("out", 0755);
  EXPECT_EQ(PdfFolder("out"), folder_.PathOf("out"));
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", "out");
  std::filesystem::current_path(previous);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin("relative"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), folder_.PathOf("out/relative.pdf"));
  EXPECT_EQ(PdfPageCount(dc->outputDescription()), 1);
}

TEST_F(PdfDriverTest, AFolderWeMayNotWriteInGivesNoContext) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write in any folder";
  const std::string locked = folder_.PathOf("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  EXPECT_FALSE(driver_.pageOf("PDF files", locked));
  EXPECT_EQ(driver_.openJob("PDF files", locked), nullptr);
}

// The entry splits at blanks and commas, so a port names them (and any byte) as \xHH.
TEST_F(PdfDriverTest, APortNamesABlankOrACommaInItsFolderAsAnEscape) {
  const std::string folder = folder_.PathOf("My Files,2\\x20");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string port = PdfPortName(folder);
  EXPECT_EQ(port, folder_.path() + "/My\\x20Files\\x2C2\\x5Cx20");
  EXPECT_EQ(PdfFolder(port), folder);
  EXPECT_EQ(PdfFolder(folder_.path() + "/My\\x20Files\\x2c2\\x5cx20"), folder);
  ASSERT_TRUE(driver_.pageOf("PDF files", port));
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", port);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin("notes.txt"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), folder + "/notes.txt.pdf");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"notes.txt.pdf"});
}

// Runs code without the capabilities that let root write in any folder, as a user without them would,
// on this thread only.
class WithoutOverride {
 public:
  WithoutOverride() {
    if (::geteuid() != 0) return;
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutOverride() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutOverride(const WithoutOverride&) = delete;
  WithoutOverride& operator=(const WithoutOverride&) = delete;

  // Whether folder permissions now hold for this thread.
  bool holds() const { return ::geteuid() != 0 || dropped_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

struct UnreachableCase {
  const char* name;
  std::function<std::string(const TempDir&)> port;  // made in the folder of the test
  std::function<std::string(const TempDir&)> why;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreachableTest : public PdfDriverTest, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableTest, SaysWhichFolderAndWhy) {
  const WithoutOverride user;
  ASSERT_TRUE(user.holds());
  const std::string port = GetParam().port(folder_);
  EXPECT_FALSE(driver_.pageOf("PDF files", port));
  EXPECT_EQ(driver_.openJob("PDF files", port), nullptr);
  EXPECT_EQ(driver_.whyUnreachable("PDF files", port), GetParam().why(folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnreachableTest,
    ::testing::Values(
        UnreachableCase{"Missing", [](const TempDir& d) { return d.PathOf("missing"); },
                        [](const TempDir& d) { return d.PathOf("missing") + ": No such file or directory"; }},
        UnreachableCase{"MissingWithABlank", [](const TempDir& d) { return d.PathOf("My\\x20Files"); },
                        [](const TempDir& d) { return d.PathOf("My Files") + ": No such file or directory"; }},
        UnreachableCase{"AFile", [](const TempDir& d) { return d.Write("plain", "x"); },
                        [](const TempDir& d) { return d.PathOf("plain") + ": Not a directory"; }},
        UnreachableCase{"ReadOnly",
                        [](const TempDir& d) {
                          ::mkdir(d.PathOf("locked").c_str(), 0555);
                          return d.PathOf("locked");
                        },
                        [](const TempDir& d) { return d.PathOf("locked") + ": Permission denied"; }},
        UnreachableCase{"ANameWithAControlCharacter", [](const TempDir& d) { return d.PathOf("a\\x0Ab\\x1B"); },
                        [](const TempDir& d) { return d.PathOf("a\\nb\\033") + ": No such file or directory"; }},
        UnreachableCase{"TooLong", [](const TempDir& d) { return d.PathOf(std::string(PATH_MAX, 'f')); },
                        [](const TempDir& d) { return d.PathOf(std::string(PATH_MAX, 'f')) + ": File name too long"; }},
        UnreachableCase{"NoFolderAtAll", [](const TempDir&) { return std::string(); },
                        [](const TempDir&) { return std::string("the port names no folder"); }},
        UnreachableCase{"ANul", [](const TempDir& d) { return d.PathOf("cut\\x00off"); },
                        [](const TempDir& d) { return d.PathOf("cut\\000off") + ": a name cannot hold \\x00"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PdfDriverTest, AReachableFolderHasNothingToSay) {
  EXPECT_EQ(driver_.whyUnreachable("PDF files", folder_.path()), "");
}

TEST_F(PdfDriverTest, ADocumentsFolderThatCannotBeMadeSaysWhereAndWhy) {
  env_.Set("HOME", folder_.PathOf("gone"));
  env_.Set("XDG_CONFIG_HOME", folder_.PathOf("config"));
  EXPECT_FALSE(driver_.pageOf("PDF files", "DOCUMENTS:"));
  EXPECT_EQ(
      driver_.whyUnreachable("PDF files", "DOCUMENTS:"),
      folder_.PathOf("gone/Documents") + " cannot be made: " + folder_.PathOf("gone") + ": No such file or directory");
}

TEST_F(PdfDriverTest, DocumentsPortIsTheDocumentsFolderMadeByTheFirstJob) {
  TempDir home;
  env_.Set("HOME", home.path());
  env_.Set("XDG_CONFIG_HOME", home.PathOf("config"));
  const std::string documents = home.PathOf("Documents");
  ASSERT_FALSE(std::filesystem::exists(documents));

  EXPECT_EQ(PdfFolder("DOCUMENTS:"), documents);
  EXPECT_EQ(PdfFolder("documents:"), documents);
  ASSERT_TRUE(driver_.pageOf("PDF files", "DOCUMENTS:"));
  // Looking at the printer leaves the user's home as it was.
  EXPECT_FALSE(std::filesystem::exists(documents));

  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", "DOCUMENTS:");
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin("report"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), documents + "/report.pdf");
  EXPECT_EQ(FilesIn(documents), std::vector<std::string>{"report.pdf"});
}

TEST_F(PdfDriverTest, DocumentsPortFollowsTheDesktopsUserDirsAlsoWithoutHome) {
  TempDir config;
  TempDir papers;
  env_.Set("HOME", "");
  env_.Set("XDG_CONFIG_HOME", config.path());
  config.Write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + papers.PathOf("Papers") + "\"\n");
  EXPECT_EQ(PdfFolder("DOCUMENTS:"), papers.PathOf("Papers"));
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", "DOCUMENTS:");
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin("report"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), papers.PathOf("Papers/report.pdf"));
}

struct NameCase {
  const char* description;
  std::string jobName;
  std::string fileName;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  for (const char* ch = c.description; *ch != '\0'; ++ch)
    *os << (std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_');
}

class SafeNameTest : public PdfDriverTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SafeNameTest, JobNameBecomesAFileOfItsOwnInTheFolder) {
  const NameCase& c = GetParam();
  const std::string file = PrintJob(c.jobName);
  EXPECT_EQ(file, folder_.path() + "/" + c.fileName);
  EXPECT_EQ(FilesIn(folder_.path()), std::vector<std::string>{c.fileName});
  EXPECT_EQ(PdfPageCount(file), 1);
}

const std::string kE = "\xc3\xa9";  // é in UTF-8

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    HostileNames, SafeNameTest,
    ::testing::Values(NameCase{"plain", "notes.txt", "notes.txt.pdf"},
                      NameCase{"batch", "notes.txt  (2 of 3)", "notes.txt  (2 of 3).pdf"},
                      NameCase{"climbs out", "../../etc/passwd", "_.._etc_passwd.pdf"},
                      NameCase{"absolute", "/etc/passwd", "_etc_passwd.pdf"}, NameCase{"separator", "a/b", "a_b.pdf"},
                      NameCase{"controls", "tab\there\x01\x7f\nend", "tab_here___end.pdf"},
                      NameCase{"nul", std::string("a\0b", 3), "a_b.pdf"}, NameCase{"hidden", ".hidden", "hidden.pdf"},
                      NameCase{"only dots", "...", "document.pdf"}, NameCase{"empty", "", "document.pdf"},
                      NameCase{"blanks around", "  spaced  ", "spaced.pdf"},
                      NameCase{"bidi override",
                               "evil\xe2\x80\xae"
                               "fdp.exe",
                               "evil_fdp.exe.pdf"},
                      NameCase{"windows-1252", "caf\xe9", "caf" + kE + ".pdf"},
                      NameCase{"very long", std::string(300, 'x'), std::string(200, 'x') + ".pdf"},
                      NameCase{"long, cut between characters", Repeat(kE, 150), Repeat(kE, 100) + ".pdf"},
                      NameCase{"long, odd cut", "x" + Repeat(kE, 150), "x" + Repeat(kE, 99) + ".pdf"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      std::string name = info.param.description;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(PdfDriverTest, AnExistingFileGetsANumberInsteadOfBeingOverwritten) {
  folder_.Write("notes.txt.pdf", "keep me");
  EXPECT_EQ(PrintJob("notes.txt"), folder_.PathOf("notes.txt (2).pdf"));
  EXPECT_EQ(PrintJob("notes.txt"), folder_.PathOf("notes.txt (3).pdf"));
  EXPECT_EQ(ReadFile(folder_.PathOf("notes.txt.pdf")), "keep me");
  EXPECT_EQ(FilesIn(folder_.path()),
            (std::vector<std::string>{"notes.txt (2).pdf", "notes.txt (3).pdf", "notes.txt.pdf"}));
}

// A cancel that comes while the finished file is synced to disk is the user's last word, as one during
// the pages is: the file never takes its name, the hidden one goes, and a file of that name stays as it was.
struct SyncCancelCase {
  const char* name;
  bool namedFile;  // the job writes the file that the user named, in place of the one there
  bool cancel;
};

class SyncCancelTest : public PdfDriverTest, public ::testing::WithParamInterface<SyncCancelCase> {
 protected:
  void TearDown() override { SetSyncedHookForTesting({}); }
};

TEST_P(SyncCancelTest, ACancelWhileTheFileIsSyncedLeavesWhatWasThere) {
  const SyncCancelCase& c = GetParam();
  const std::string existing = folder_.Write("notes.pdf", "keep me");
  JobOptions options;
  if (c.namedFile) options.outputFile = existing;
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", folder_.path(), options);
  ASSERT_NE(dc, nullptr);
  std::atomic<bool> cancelled{false};
  dc->setKeepGoing([&cancelled] { return !cancelled.load(); });
  std::vector<std::string> whileSynced;
  SetSyncedHookForTesting([&] {
    whileSynced = FilesIn(folder_.path());
    if (c.cancel) cancelled = true;
  });
  ASSERT_EQ(dc->begin("notes.txt"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 2), JobResult::Done);
  const JobResult finished = dc->finish();
  // The sync came once every page was written, with the file still hidden.
  ASSERT_EQ(whileSynced.size(), 2u);
  EXPECT_EQ(whileSynced.back(), "notes.pdf");
  EXPECT_TRUE(whileSynced.front().starts_with(".quira10-")) << whileSynced.front();
  if (c.cancel) {
    EXPECT_EQ(finished, JobResult::Stopped);
    EXPECT_EQ(dc->outputDescription(), "");
    EXPECT_EQ(FilesIn(folder_.path()), std::vector<std::string>{"notes.pdf"});
    EXPECT_EQ(ReadFile(existing), "keep me");
    return;
  }
  EXPECT_EQ(finished, JobResult::Done);
  const std::string written = c.namedFile ? existing : folder_.PathOf("notes.txt.pdf");
  EXPECT_EQ(dc->outputDescription(), written);
  EXPECT_EQ(PdfPageCount(written), 2);
  const std::vector<std::string> files =
      c.namedFile ? std::vector<std::string>{"notes.pdf"} : std::vector<std::string>{"notes.pdf", "notes.txt.pdf"};
  EXPECT_EQ(FilesIn(folder_.path()), files);
}

INSTANTIATE_TEST_SUITE_P(Sinks, SyncCancelTest,
                         ::testing::Values(SyncCancelCase{"folder_cancelled", false, true},
                                           SyncCancelCase{"named_file_cancelled", true, true},
                                           SyncCancelCase{"folder_left_to_end", false, false},
                                           SyncCancelCase{"named_file_left_to_end", true, false}),
                         [](const ::testing::TestParamInfo<SyncCancelCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PdfDriverTest, TwoJobsAtOnceNeverShareAName) {
  const std::unique_ptr<PrinterJob> first = DC();
  const std::unique_ptr<PrinterJob> second = DC();
  ASSERT_EQ(first->begin("same"), JobResult::Done);
  ASSERT_EQ(second->begin("same"), JobResult::Done);
  ASSERT_EQ(PrintPages(*second, 2), JobResult::Done);
  ASSERT_EQ(second->finish(), JobResult::Done);
  ASSERT_EQ(PrintPages(*first, 1), JobResult::Done);
  ASSERT_EQ(first->finish(), JobResult::Done);
  // A file is named as it is finished: the job that finished first has the name without a number.
  EXPECT_EQ(second->outputDescription(), folder_.PathOf("same.pdf"));
  EXPECT_EQ(first->outputDescription(), folder_.PathOf("same (2).pdf"));
  EXPECT_EQ(PdfPageCount(folder_.PathOf("same.pdf")), 2);
  EXPECT_EQ(PdfPageCount(folder_.PathOf("same (2).pdf")), 1);
  EXPECT_EQ(FilesIn(folder_.path()), (std::vector<std::string>{"same (2).pdf", "same.pdf"}));
}

// The names that a user sees in the folder, hidden ones left out.
std::vector<std::string> VisibleFilesIn(const std::string& folder) {
  std::vector<std::string> names = FilesIn(folder);
  std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
  return names;
}

TEST_F(PdfDriverTest, NoFileBearsTheJobsNameUntilTheJobIsComplete) {
  const std::unique_ptr<PrinterJob> dc = DC();
  int asked = 0;
  // Asked after every page and before every write, the last writes of finish() included.
  dc->setKeepGoing([&] {
    ++asked;
    const std::vector<std::string> files = FilesIn(folder_.path());
    EXPECT_EQ(files.size(), 1u);
    EXPECT_TRUE(VisibleFilesIn(folder_.path()).empty()) << files.front();
    return true;
  });
  ASSERT_EQ(dc->begin("whole"), JobResult::Done);
  // Enough pages that their bytes go out in several writes.
  ASSERT_EQ(PrintPages(*dc, 120, 60), JobResult::Done);
  const int askedByPages = asked;
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_GT(asked, askedByPages);
  EXPECT_EQ(FilesIn(folder_.path()), std::vector<std::string>{"whole.pdf"});
  EXPECT_EQ(PdfPageCount(folder_.PathOf("whole.pdf")), 120);
}

TEST_F(PdfDriverTest, TheNextJobRemovesTheHiddenFileOfAJobThatNeverFinished) {
  // What a job killed while it wrote leaves: its hidden file, no longer locked.
  folder_.Write(".quira10-0123456789ab.part", "%PDF-1.4 half a document");
  // Hidden files that are not a job's are no business of ours.
  folder_.Write(".quira10-short.part", "x");
  folder_.Write(".notes", "x");
  EXPECT_EQ(PrintJob("next"), folder_.PathOf("next.pdf"));
  EXPECT_EQ(FilesIn(folder_.path()), (std::vector<std::string>{".notes", ".quira10-short.part", "next.pdf"}));
}

TEST_F(PdfDriverTest, AHiddenFileThatIsStillLockedBelongsToARunningJobAndStays) {
  const std::string running = folder_.Write(".quira10-abcdefghijkl.part", "%PDF-1.4 being written");
  const int fd = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(PrintJob("beside"), folder_.PathOf("beside.pdf"));
  EXPECT_EQ(FilesIn(folder_.path()), (std::vector<std::string>{".quira10-abcdefghijkl.part", "beside.pdf"}));
  ::close(fd);
}

TEST_F(PdfDriverTest, PagesHoldTheirTextWhereTheDeviceUnitsPutIt) {
  const std::unique_ptr<PrinterJob> dc = DC();
  const FontRequest font = MakeFont(100);  // a cell of 1/3 inch: 24 points
  dc->setFont(font);
  ASSERT_EQ(dc->begin("placed"), JobResult::Done);
  Text(*dc, 0, 0, "Origin");
  Text(*dc, 300, 600, "Inch");
  ASSERT_EQ(dc->endPage(), JobResult::Done);
  Text(*dc, 0, 0, "Second");
  ASSERT_EQ(dc->endPage(), JobResult::Done);
  Text(*dc, 0, 0, "Third");
  ASSERT_EQ(dc->endPage(), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);

  const std::string file = dc->outputDescription();
  EXPECT_EQ(PdfPageCount(file), 3);
  EXPECT_EQ(testing::PdfFirstPageSize(file).width, 612);
  EXPECT_EQ(testing::PdfFirstPageSize(file).height, 792);
  const std::vector<testing::PdfWord> words = PdfWords(file);
  ASSERT_EQ(words.size(), 4u);
  struct Expected {
    int page;
    const char* text;
    double x;  // points from the sheet's left edge
    double y;  // points from its top edge, where the cell starts
  };
  // Device (0, 0) is the printable area's top left, a quarter inch (18 points) inside the sheet.
  const Expected expected[] = {
      {1, "Origin", 18, 18}, {1, "Inch", 90, 162}, {2, "Second", 18, 18}, {3, "Third", 18, 18}};
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].page, expected[i].page) << i;
    EXPECT_EQ(words[i].text, expected[i].text) << i;
    EXPECT_NEAR(words[i].xMin, expected[i].x, 1.5) << expected[i].text;
    EXPECT_NEAR(words[i].yMin, expected[i].y, 2.5) << expected[i].text;
    // The font chosen before the document carries over to every page.
    EXPECT_NEAR(words[i].yMax - words[i].yMin, 24, 2.5) << expected[i].text;
  }
}

TEST_F(PdfDriverTest, APageIsClippedToThePrintableArea) {
  // Capital Ws a third of an inch high, drawn from the middle of the page, run off its right edge; a
  // line drawn above the printable area's top edge is outside it.
  const std::unique_ptr<PrinterJob> dc = DC();
  const FontRequest font = MakeFont(100);
  dc->setFont(font);
  ASSERT_EQ(dc->begin("clipped"), JobResult::Done);
  Text(*dc, 1200, 300, std::string(30, 'W'));
  dc->setAlign(Align::BottomRight);
  Text(*dc, 300, 0, "above");
  ASSERT_EQ(dc->endPage(), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  const testing::PdfInk ink = testing::PdfInkOfPage(dc->outputDescription(), 1);
  ASSERT_FALSE(ink.empty());
  // Letter is 612 x 792 points, printable a quarter inch inside its edges.
  EXPECT_LE(ink.right, 612 - 18);
  EXPECT_GE(ink.right, 612 - 18 - 2) << "the Ws are cut at the edge, not missing";
  EXPECT_GE(ink.top, 18 + 72 - 2) << "nothing of the line above the printable area shows";
}

TEST_F(PdfDriverTest, LandscapePagesAreTurned) {
  PrinterMode mode = *driver_.currentMode("PDF files", folder_.path());
  mode.orientation = Orientation::Landscape;
  ASSERT_TRUE(driver_.applyMode("PDF files", folder_.path(), mode));
  const std::string file = PrintJob("wide");
  EXPECT_EQ(testing::PdfFirstPageSize(file).width, 792);
  EXPECT_EQ(testing::PdfFirstPageSize(file).height, 612);
}

TEST_F(PdfDriverTest, PageCountIsTheNumberOfEndedPagesAndTextIsInOrder) {
  const std::string file = PrintJob("three", 3);
  EXPECT_EQ(PdfPageCount(file), 3);
  const std::string text = testing::PdfText(file);
  std::size_t at = 0;
  for (int page = 1; page <= 3; ++page) {
    for (int line = 1; line <= 3; ++line) {
      const std::string wanted = "page " + std::to_string(page) + " line " + std::to_string(line);
      at = text.find(wanted, at);
      ASSERT_NE(at, std::string::npos) << wanted;
    }
  }
}

TEST_F(PdfDriverTest, DrawingAfterTheLastPageWithoutEndPageIsAPageToo) {
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin("unended"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  Text(*dc, 0, 0, "tail");
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(PdfPageCount(dc->outputDescription()), 2);
}

TEST_F(PdfDriverTest, ADocumentWithoutPagesWritesNoFile) {
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin("empty"), JobResult::Done);
  EXPECT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), "");
  EXPECT_TRUE(FilesIn(folder_.path()).empty());
}

TEST_F(PdfDriverTest, OneContextPrintsDocumentsOneAfterAnother) {
  const std::unique_ptr<PrinterJob> dc = DC();
  for (const char* name : {"first", "second"}) {
    ASSERT_EQ(dc->begin(name), JobResult::Done);
    ASSERT_EQ(PrintPages(*dc, 2), JobResult::Done);
    ASSERT_EQ(dc->finish(), JobResult::Done);
    EXPECT_EQ(dc->outputDescription(), folder_.PathOf(std::string(name) + ".pdf"));
    EXPECT_EQ(PdfPageCount(dc->outputDescription()), 2);
  }
}

// The font, alignment and origin set during one document hold in the next until they are set again.
TEST_F(PdfDriverTest, WhatIsSetDuringADocumentHoldsInTheNext) {
  const std::unique_ptr<PrinterJob> dc = DC();
  std::vector<testing::PdfWord> words;
  for (const char* name : {"First", "Second"}) {
    ASSERT_EQ(dc->begin(name), JobResult::Done);
    if (words.empty()) {
      dc->setFont(MakeFont(100));  // a cell of 1/3 inch: 24 points
      dc->setAlign(Align::BottomRight);
      dc->setOrigin(600, 300);
    }
    Text(*dc, 0, 0, name);
    ASSERT_EQ(dc->endPage(), JobResult::Done);
    ASSERT_EQ(dc->finish(), JobResult::Done);
    const std::vector<testing::PdfWord> drawn = PdfWords(dc->outputDescription());
    ASSERT_EQ(drawn.size(), 1u) << name;
    words.push_back(drawn[0]);
  }
  EXPECT_EQ(words[0].text, "First");
  EXPECT_EQ(words[1].text, "Second");
  for (const testing::PdfWord& word : words) {
    // The text ends at the origin, two inches and a quarter from the sheet's left edge, and its cell
    // stands on the origin, an inch and a quarter from the top.
    EXPECT_NEAR(word.xMax, 162, 1.5) << word.text;
    EXPECT_NEAR(word.yMax, 90, 2.5) << word.text;
    EXPECT_NEAR(word.yMax - word.yMin, 24, 2.5) << word.text;
  }
}

TEST_F(PdfDriverTest, AbortProcedureIsAskedAfterEachPageAndStopsTheJob) {
  const std::unique_ptr<PrinterJob> dc = DC();
  int asked = 0;
  dc->setKeepGoing([&asked] { return ++asked < 3; });
  ASSERT_EQ(dc->begin("stopped"), JobResult::Done);
  EXPECT_EQ(dc->endPage(), JobResult::Done);
  EXPECT_EQ(dc->endPage(), JobResult::Done);
  EXPECT_EQ(dc->endPage(), JobResult::Stopped);
  EXPECT_GE(asked, 3);
  EXPECT_TRUE(FilesIn(folder_.path()).empty());
  // Whatever ending the abandoned document answers, nothing of it may be kept.
  static_cast<void>(dc->finish());
  EXPECT_TRUE(FilesIn(folder_.path()).empty());
  EXPECT_EQ(dc->outputDescription(), "");
}

enum class Ending { Abort, Destroy };

void PrintTo(Ending ending, std::ostream* os) {
  *os << (ending == Ending::Abort ? "abort" : "Destroy");
}

class AbandonedJobTest : public PdfDriverTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(AbandonedJobTest, LeavesNoFile) {
  std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin("abandoned"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 2), JobResult::Done);
  Text(*dc, 0, 0, "half a page");
  EXPECT_FALSE(FilesIn(folder_.path()).empty());  // the hidden file being written
  if (GetParam() == Ending::Abort) {
    dc->abort();
  } else {
    dc.reset();
  }
  EXPECT_TRUE(FilesIn(folder_.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, AbandonedJobTest, ::testing::Values(Ending::Abort, Ending::Destroy));

TEST_F(PdfDriverTest, AFolderThatVanishesBeforeTheJobIsAGeneralError) {
  TempDir doomed;
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", doomed.path());
  ASSERT_NE(dc, nullptr);
  std::filesystem::remove_all(doomed.path());
  EXPECT_EQ(dc->begin("lost"), JobResult::Failed);
}

// The first result that is not Done of a job of pages, finish() included.
JobResult FirstFailure(PrinterJob& dc, int pages) {
  JobResult result = dc.begin("big job");
  if (result != JobResult::Done) return result;
  result = PrintPages(dc, pages, 60);
  if (result != JobResult::Done) return result;
  return dc.finish();
}

TEST_F(PdfDriverTest, AWriteFailureOtherThanAFullDiskIsAGeneralError) {
  // A file size limit makes writes fail with EFBIG: a failure that is not a full disk.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit tight = saved;
  tight.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  const std::unique_ptr<PrinterJob> dc = DC();
  const JobResult result = FirstFailure(*dc, 40);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(result, JobResult::Failed);
  EXPECT_TRUE(FilesIn(folder_.path()).empty());
}

// The hidden files of the folder with their sizes.
std::vector<std::pair<std::string, long>> HiddenFilesIn(const std::string& folder) {
  std::vector<std::pair<std::string, long>> hidden;
  for (const std::string& name : FilesIn(folder)) {
    if (name.starts_with(".quira10-")) {
      hidden.emplace_back(name, static_cast<long>(std::filesystem::file_size(folder + "/" + name)));
    }
  }
  return hidden;
}

// A folder made read-only while the job writes: the job cannot give its file a name, nor remove the
// hidden one. What it leaves is empty, so that no half document takes the disk, and unlocked, so that
// the next job that can write there removes it.
TEST_F(PdfDriverTest, AFolderMadeReadOnlyDuringTheJobFailsItAndLeavesOnlyAnEmptyHiddenFile) {
  const WithoutOverride user;
  ASSERT_TRUE(user.holds());
  const std::unique_ptr<PrinterJob> dc = DC();
  int pages = 0;
  dc->setKeepGoing([&] {
    if (++pages == 20) ::chmod(folder_.path().c_str(), 0555);
    return true;
  });
  ASSERT_EQ(dc->begin("locked out"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 120, 60), JobResult::Done);
  EXPECT_EQ(dc->finish(), JobResult::Failed);
  EXPECT_EQ(dc->failureDetail(), folder_.PathOf("locked out.pdf") + ": Permission denied");
  EXPECT_EQ(dc->outputDescription(), "");
  const std::vector<std::pair<std::string, long>> hidden = HiddenFilesIn(folder_.path());
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].second, 0);
  EXPECT_EQ(FilesIn(folder_.path()).size(), 1u);

  ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
  EXPECT_EQ(PrintJob("next"), folder_.PathOf("next.pdf"));
  EXPECT_EQ(FilesIn(folder_.path()), std::vector<std::string>{"next.pdf"});
}

// The file is made through the folder held open, so it goes where the folder goes; the path told for it
// is where it is.
TEST_F(PdfDriverTest, AFolderRenamedDuringTheJobGetsTheFileAndItsPathIsTheNewOne) {
  TempDir parent;
  const std::string before = parent.PathOf("before");
  const std::string after = parent.PathOf("after");
  ASSERT_EQ(::mkdir(before.c_str(), 0755), 0);
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", before);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin("moved"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 3), JobResult::Done);
  ASSERT_EQ(::rename(before.c_str(), after.c_str()), 0);
  // A folder of the old name, which is not where the job writes.
  ASSERT_EQ(::mkdir(before.c_str(), 0755), 0);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), after + "/moved.pdf");
  EXPECT_EQ(FilesIn(after), std::vector<std::string>{"moved.pdf"});
  EXPECT_EQ(PdfPageCount(after + "/moved.pdf"), 3);
  EXPECT_TRUE(FilesIn(before).empty());
}

TEST_F(PdfDriverTest, AFolderRemovedDuringTheJobFailsIt) {
  TempDir parent;
  const std::string doomed = parent.PathOf("doomed");
  ASSERT_EQ(::mkdir(doomed.c_str(), 0755), 0);
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", doomed);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin("lost"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 2), JobResult::Done);
  std::filesystem::remove_all(doomed);
  EXPECT_EQ(dc->finish(), JobResult::Failed);
  EXPECT_EQ(dc->failureDetail(), doomed + "/lost.pdf: No such file or directory");
  EXPECT_EQ(dc->outputDescription(), "");
  EXPECT_FALSE(std::filesystem::exists(doomed));
}

// A path is at most PATH_MAX - 1 bytes: a file whose path is longer could be made through the folder,
// yet nothing could open it by the path printed for it.
TEST_F(PdfDriverTest, AFileWhosePathWouldBeTooLongIsRefusedAndNothingIsMade) {
  std::string deep = folder_.path();
  while (deep.size() < 3995) {
    deep += "/" + std::string(std::min<std::size_t>(200, 3995 - deep.size() - 1), 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << std::strerror(errno);
  }
  ASSERT_EQ(deep.size(), 3995u);
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", deep);
  ASSERT_NE(dc, nullptr);
  const std::string name(255, 'n');
  EXPECT_EQ(dc->begin(name), JobResult::Failed);
  const std::string path = deep + "/" + std::string(200, 'n') + ".pdf";
  EXPECT_EQ(dc->failureDetail(), path + ": File name too long (4200 bytes; a path has at most 4095)");
  EXPECT_TRUE(FilesIn(deep).empty());
  // A name that fits still prints there.
  ASSERT_EQ(dc->begin("short"), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), deep + "/short.pdf");
}

// A tiny tmpfs as the folder, mounted for the test.
class FullDiskTest : public PdfDriverTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PdfDriverTest::SetUp();
    mountPoint_ = folder_.PathOf("disk");
    ::mkdir(mountPoint_.c_str(), 0755);
    if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=8k") == 0) {
      mounted_ = true;
      return;
    }
    QUIRA_SKIP_OUTSIDE_CI(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
  }
  void TearDown() override {
    if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  }

  std::string mountPoint_;
  bool mounted_ = false;
};

constexpr const char* kEveryAsciiCharacter =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

TEST_P(FullDiskTest, IsOutOfDiskWhereverItShowsAndLeavesNoFile) {
  const int pages = GetParam();
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", mountPoint_);
  ASSERT_NE(dc, nullptr);
  int failedAt = 0;
  JobResult result = dc->begin("full");
  ASSERT_EQ(result, JobResult::Done);
  // A face of its own, so that the size of a page does not follow the system's default face.
  FontRequest face;
  face.face = "DejaVu Sans";
  dc->setFont(face);
  for (int page = 1; page <= pages && result == JobResult::Done; ++page) {
    // Every printable character of ASCII, so that one page's fonts alone are more than the disk holds.
    for (int line = 0; line < 60; ++line)
      Text(*dc, 0, line * 50, "a line that fills the disk " + std::to_string(line) + kEveryAsciiCharacter);
    result = dc->endPage();
    failedAt = page;
  }
  if (result == JobResult::Done) {
    result = dc->finish();
    failedAt = 0;
  }
  EXPECT_EQ(result, JobResult::OutOfDisk);
  // A short job meets the full disk when its bytes go out at the end, a long one on a page.
  EXPECT_EQ(failedAt == 0, pages == 1) << "failed at page " << failedAt;
  EXPECT_TRUE(FilesIn(mountPoint_).empty());
  EXPECT_EQ(dc->outputDescription(), "");
}

INSTANTIATE_TEST_SUITE_P(JobSizes, FullDiskTest, ::testing::Values(1, 200));

// A disk that fills while the folder is read-only: the hidden file cannot be removed, and is emptied so
// that the disk has its room back.
TEST_F(FullDiskTest, AFailedWriteInAFolderMadeReadOnlyGivesTheRoomBack) {
  struct statvfs empty {};
  ASSERT_EQ(::statvfs(mountPoint_.c_str(), &empty), 0);
  const std::unique_ptr<PrinterJob> dc = driver_.openJob("PDF files", mountPoint_);
  ASSERT_NE(dc, nullptr);
  JobResult result = JobResult::Done;
  {
    const WithoutOverride user;
    ASSERT_TRUE(user.holds());
    ASSERT_EQ(dc->begin("full"), JobResult::Done);
    ASSERT_EQ(::chmod(mountPoint_.c_str(), 0555), 0);
    result = PrintPages(*dc, 1000, 60);
  }
  EXPECT_EQ(result, JobResult::OutOfDisk);
  const std::vector<std::pair<std::string, long>> hidden = HiddenFilesIn(mountPoint_);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].second, 0);
  struct statvfs after {};
  ASSERT_EQ(::statvfs(mountPoint_.c_str(), &after), 0);
  EXPECT_EQ(after.f_bfree, empty.f_bfree);
  ASSERT_EQ(::chmod(mountPoint_.c_str(), 0755), 0);
  const std::unique_ptr<PrinterJob> next = driver_.openJob("PDF files", mountPoint_);
  ASSERT_NE(next, nullptr);
  ASSERT_EQ(next->begin("next"), JobResult::Done);
  EXPECT_TRUE(HiddenFilesIn(mountPoint_).size() == 1u && HiddenFilesIn(mountPoint_)[0].first != hidden[0].first);
  next->abort();
  EXPECT_TRUE(FilesIn(mountPoint_).empty());
}

}  // namespace
}  // namespace quira::platform

namespace quira::platform {
namespace {

struct ProfileModeCase {
  const char* settings;  // the lines of the printer's own section
  int horzRes;
  int vertRes;
  int dpi;
};

void PrintTo(const ProfileModeCase& c, std::ostream* os) {
  *os << '\'' << c.settings << '\'';
}

class ProfileModeTest : public ::testing::TestWithParam<ProfileModeCase> {
 protected:
  void SetUp() override {
    env_.Set("PAPERSIZE", "letter");
    // The environment names another profile, which the driver must not read.
    env_.Set("QUIRA_WININI", profile_.Write("other.ini", "[Office PDF," + folder_.path() + "]\nresolution=150\n"));
  }
  ScopedEnv env_;
  TempDir profile_;
  TempDir folder_;
  const Profile named_ = Profile::Named(profile_.PathOf("win.ini"));
  PdfDriver driver_{named_};
};

TEST_P(ProfileModeTest, ThePrintersSectionOfTheProfileSetsItsPage) {
  const ProfileModeCase& c = GetParam();
  profile_.Write("win.ini", "[windows]\ndevice=Office PDF,PDF," + folder_.path() + "\n[Office PDF," + folder_.path() +
                                "]\n" + c.settings + "\n");
  const std::optional<PageGeometry> info = driver_.pageOf("Office PDF", folder_.path());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, c.horzRes);
  EXPECT_EQ(info->height, c.vertRes);
  EXPECT_EQ(info->dpiY, c.dpi);
}

INSTANTIATE_TEST_SUITE_P(Sections, ProfileModeTest,
                         ::testing::Values(ProfileModeCase{"", 2400, 3150, 300},
                                           ProfileModeCase{"resolution=600", 4800, 6300, 600},
                                           ProfileModeCase{"paper=A4\nresolution=600", 4661, 6716, 600},
                                           ProfileModeCase{"orientation=Landscape", 3150, 2400, 300},
                                           // What the printer cannot take is passed over.
                                           ProfileModeCase{"resolution=601\npaper=napkin", 2400, 3150, 300},
                                           ProfileModeCase{"paper=a0\nresolution=1200", 9783, 13893, 300}));

}  // namespace
}  // namespace quira::platform
