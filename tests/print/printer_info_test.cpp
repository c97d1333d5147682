#include "print/printer_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/fake_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::FakeDriver;

class PrinterInfoTest : public ::testing::Test, protected testing::FakePlatform {
 protected:
  PrinterInfoTest() {
    // Empty braces take the fake's default page, 2400 by 3150 dots at 300 dpi as the setup tests
    // show.
    driver.printers["Office Laser"] = {};
    driver.printers["PLAIN"] = {};
  }
  PrinterInfo::EntrySource Entry(std::string text) {
    // entry is looked at on each call, not when the source is made, so a test can change what the
    // next ReadProfile sees; text answers while entry is empty. The source holds this and must not
    // outlive the fixture.
    return [this, text] { return entry.empty() ? text : entry; };
  }
  std::string entry;
};

struct SplitCase {
  const char* entry;
  const char* device;
  const char* driver;
  const char* port;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << '\'' << c.entry << '\'';
}

class SplitTest : public PrinterInfoTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, SplitsTheEntryAsTheRunTimeTokenizerDoes) {
  const SplitCase& c = GetParam();
  PrinterInfo printer(platform, [&] { return std::string(c.entry); });
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.deviceString, c.entry);
  EXPECT_EQ(printer.deviceName, c.device);
  EXPECT_EQ(printer.driverName, c.driver);
  EXPECT_EQ(printer.portName, c.port);
  EXPECT_TRUE(messages.messages().empty());
}

// Commas split and repeated ones count once; blanks after a comma are skipped, but a blank inside
// a device name stays, so Office Laser is one part.
INSTANTIATE_TEST_SUITE_P(Entries, SplitTest,
                         ::testing::Values(SplitCase{"Office Laser,FAKE,LPT1:", "Office Laser", "FAKE", "LPT1:"},
                                           SplitCase{"Office Laser, FAKE, LPT1:", "Office Laser", "FAKE", "LPT1:"},
                                           // Only delimiters after the port: nothing more is said.
                                           SplitCase{"Office Laser,FAKE,LPT1: ", "Office Laser", "FAKE", "LPT1:"},
                                           SplitCase{"Office Laser,FAKE,LPT1:, ,", "Office Laser", "FAKE", "LPT1:"},
                                           SplitCase{"Office Laser,,FAKE,,,LPT1:", "Office Laser", "FAKE", "LPT1:"},
                                           SplitCase{"PDF files,PDF,DOCUMENTS:", "PDF files", "PDF", "DOCUMENTS:"},
                                           SplitCase{"lab_queue,CUPS,lab_queue", "lab_queue", "CUPS", "lab_queue"}));

// The entry is a C string: what follows a NUL in it is no part of it.
TEST_F(PrinterInfoTest, ANulEndsTheEntry) {
  PrinterInfo printer(platform, [] { return std::string("Office Laser,FAKE,LPT1:\0, more", 30); });
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(printer.deviceString, "Office Laser,FAKE,LPT1:");
  EXPECT_EQ(printer.portName, "LPT1:");
  PrinterInfo cut(platform, [] { return std::string("Office\0 Laser,FAKE,LPT1:", 24); });
  EXPECT_EQ(cut.status(), 405);
  EXPECT_EQ(cut.deviceName, "");
}

class BrokenEntryTest : public PrinterInfoTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BrokenEntryTest, Gives405AndKeepsTheNamesItHad) {
  entry = "Office Laser,FAKE,LPT1:";
  PrinterInfo printer(platform, Entry(""));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  ASSERT_EQ(printer.status(), 0);
  entry = GetParam();
  EXPECT_EQ(printer.ReadProfile(), 405);
  platform.ReportIf(printer.entryProblem());
  EXPECT_EQ(printer.status(), 405);
  EXPECT_EQ(printer.deviceName, "Office Laser");
  EXPECT_EQ(printer.driverName, "FAKE");
  EXPECT_EQ(printer.portName, "LPT1:");
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "GetProfileString(device=)  (405)");
  EXPECT_EQ(messages.messages()[0].caption, "ERROR");
}

// Delimiters at the front are skipped, so in ",PLAIN,LPT1:" the device is PLAIN and the port is
// missing. The long device and port sit one past the limit where TheLongestPartsStillFit sits on
// it: 128 against 127 for the device, 1 + 4095 = 4096 against 4095 for the port.
INSTANTIATE_TEST_SUITE_P(
    Entries, BrokenEntryTest,
    ::testing::Values("Plain,PLAIN", ",PLAIN,LPT1:", ",,,", "   ", "only a device",
                      // A part too long for its field is refused rather than cut.
                      std::string(128, 'd') + ",FAKE,LPT1:", "Office Laser," + std::string(20, 'v') + ",LPT1:",
                      "Office Laser,FAKE,/" + std::string(4095, 'p'),
                      // An entry longer than its buffer is refused whole: a cut could fall inside a part.
                      "Office Laser,FAKE,LPT1: " + std::string(5000, 'x')));

// The tokenizer ends the port at a blank or a comma: what follows was most often the rest of the port, a
// folder "/srv/My Files" read as "/srv/My", and the printer would be another than the entry names.
class TextAfterThePortTest : public PrinterInfoTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(TextAfterThePortTest, Gives405NamingTheEntry) {
  PrinterInfo printer(platform, Entry(GetParam()), "--printer");
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 405);
  EXPECT_EQ(printer.portName, "");
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "GetProfileString(device=)  (405)");
  EXPECT_EQ(messages.messages()[0].detail,
            "--printer \"" + GetParam() +
                "\" has more than device, driver and port (a blank in a port is written \\x20, a comma \\x2C)");
}

INSTANTIATE_TEST_SUITE_P(Entries, TextAfterThePortTest,
                         ::testing::Values("Office Laser,FAKE,/srv/My Files", "Office Laser,FAKE,LPT1: x",
                                           "Office Laser, FAKE, /srv/a,b", "Plain,PLAIN,LPT1:,15,45"));

TEST_F(PrinterInfoTest, AnEmptyEntryGives405AtConstruction) {
  PrinterInfo printer(platform, [] { return std::string(); });
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 405);
  EXPECT_EQ(printer.deviceName, "");
  ASSERT_EQ(messages.messages().size(), 1u);
}

TEST_F(PrinterInfoTest, TheLongestPartsStillFit) {
  const std::string device(127, 'd');
  driver.printers[device] = {};
  PrinterInfo printer(platform, [&] { return device + ",FAKE,/" + std::string(4094, 'p'); });
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(printer.deviceName, device);
  EXPECT_EQ(printer.portName.size(), 4095u);
}

struct ReachCase {
  const char* entry;
  std::int16_t status;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << '\'' << c.entry << '\'';
}

class ReachTest : public PrinterInfoTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTest, TheStatusTellsWhetherAContextCanBeMade) {
  PrinterInfo printer(platform, [&] { return std::string(GetParam().entry); });
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), GetParam().status);
  // 404 is kept, not shown: the next print job shows it.
  EXPECT_TRUE(messages.messages().empty());
}

// A known driver and a printer that it has are both needed; either one missing gives the same 404.
INSTANTIATE_TEST_SUITE_P(Entries, ReachTest,
                         ::testing::Values(ReachCase{"Office Laser,FAKE,LPT1:", 0},
                                           ReachCase{"Office Laser,fake,LPT1:", 0},  // driver names ignore case
                                           ReachCase{"Nowhere,FAKE,LPT1:", 404},     // no such printer
                                           ReachCase{"Office Laser,LASER,LPT1:", 404},
                                           ReachCase{"Office Laser,FAKE.DRV,LPT1:", 404}));  // the extension is no part

TEST_F(PrinterInfoTest, RefreshReadsTheFourCapabilitiesAndAFailureKeepsThem) {
  driver.printers["Office Laser"] = {2480, 3408, 300};
  PrinterInfo printer(platform, Entry("Office Laser,FAKE,LPT1:"));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  PageMetrics metrics;
  EXPECT_EQ(RefreshPageMetrics(printer, metrics), 0);
  EXPECT_EQ(metrics.horzRes, 2480);
  EXPECT_EQ(metrics.vertRes, 3408);
  EXPECT_EQ(metrics.logPixelsX, 300);
  EXPECT_EQ(metrics.logPixelsY, 300);

  driver.printers.erase("Office Laser");
  EXPECT_EQ(RefreshPageMetrics(printer, metrics), 404);
  EXPECT_EQ(printer.status(), 404);
  EXPECT_EQ(metrics.horzRes, 2480);
  EXPECT_EQ(metrics.logPixelsY, 300);
}

TEST_F(PrinterInfoTest, AfterA405AtStartTheMetricsStayAtTheirInitialValues) {
  PrinterInfo printer(platform, [] { return std::string("Plain,PLAIN"); });
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  PageMetrics metrics;
  EXPECT_EQ(RefreshPageMetrics(printer, metrics), 404);
  EXPECT_EQ(printer.status(), 404);
  EXPECT_EQ(metrics.logPixelsY, 300);
  EXPECT_EQ(metrics.horzRes, 0);
  EXPECT_EQ(metrics.vertRes, 0);
}

// The window that owns the setup's dialog.
QWidget* const owner = nullptr;

// Stands in for the driver's dialog: switches to landscape at 600 dpi, on the printer it was shown for
// or on the other printer it is told to choose.
class LandscapeDialog final : public platform::DriverSetupDialog {
 public:
  explicit LandscapeDialog(platform::Platform& platform) : platform_(platform) { platform_.setupDialog = this; }
  ~LandscapeDialog() override { platform_.setupDialog = nullptr; }
  LandscapeDialog(const LandscapeDialog&) = delete;
  LandscapeDialog& operator=(const LandscapeDialog&) = delete;
  bool Run(QWidget*, platform::PrinterSetup& setup) override {
    shownFor = setup.printer.device;
    setup.mode.orientation = platform::Orientation::Landscape;
    setup.mode.resolution = 600;
    setup.otherPrinter = choose;
    return confirm;
  }
  std::string shownFor;
  std::optional<platform::PrinterName> choose;
  bool confirm = true;

 private:
  platform::Platform& platform_;
};

TEST_F(PrinterInfoTest, SetupPrinterRunsTheDriversSetupAndTheMetricsFollow) {
  PrinterInfo printer(platform, Entry("Office Laser,FAKE,LPT1:"));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  PageMetrics metrics;
  RefreshPageMetrics(printer, metrics);
  LandscapeDialog dialog(platform);
  SetupPrinter(printer, owner, metrics);
  EXPECT_EQ(dialog.shownFor, "Office Laser");
  EXPECT_EQ(metrics.horzRes, 6300);
  EXPECT_EQ(metrics.vertRes, 4800);
  EXPECT_EQ(metrics.logPixelsY, 600);
  EXPECT_EQ(printer.status(), 0);
}

TEST_F(PrinterInfoTest, AnotherPrinterChosenInTheSetupIsTheDefaultForTheRestOfTheRun) {
  driver.printers["Lab"] = {4000, 3000, 300};
  entry = "Office Laser,FAKE,LPT1:";
  PrinterInfo printer(platform, Entry(""));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  PageMetrics metrics;
  RefreshPageMetrics(printer, metrics);
  LandscapeDialog dialog(platform);
  dialog.choose = platform::PrinterName{"Lab", "FAKE", "lab"};
  SetupPrinter(printer, owner, metrics);
  EXPECT_EQ(printer.deviceName, "Lab");
  EXPECT_EQ(printer.portName, "lab");
  EXPECT_EQ(printer.deviceString, "Lab,FAKE,lab");
  // The mode chosen went to the printer chosen.
  EXPECT_EQ(metrics.logPixelsY, 600);
  EXPECT_EQ(metrics.horzRes, 8000);
  // Read again later, the choice still stands.
  printer.ReadProfile();
  EXPECT_EQ(printer.deviceName, "Lab");
  // A setup that is cancelled keeps the printer, whatever was chosen in it.
  dialog.choose = platform::PrinterName{"Office Laser", "FAKE", "LPT1:"};
  dialog.confirm = false;
  SetupPrinter(printer, owner, metrics);
  EXPECT_EQ(printer.deviceName, "Lab");
}

TEST_F(PrinterInfoTest, AnUnreachablePrinterStillLetsTheSetupChooseAnother) {
  driver.printers["Lab"] = {2400, 3150, 300};
  PrinterInfo printer(platform, Entry("Gone,FAKE,LPT9:"));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  PageMetrics metrics;
  EXPECT_EQ(printer.status(), 404);
  LandscapeDialog dialog(platform);
  dialog.choose = platform::PrinterName{"Lab", "FAKE", "lab"};
  SetupPrinter(printer, owner, metrics);
  EXPECT_EQ(dialog.shownFor, "Gone");
  EXPECT_EQ(printer.deviceName, "Lab");
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(metrics.vertRes, 4800);
}

TEST_F(PrinterInfoTest, SetupWithADriverOfAnUnknownNameShowsNothingAndStillReadsTheProfileAgain) {
  entry = "Office Laser,FAKE.DRV,LPT1:";
  PrinterInfo printer(platform, Entry(""));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  LandscapeDialog dialog(platform);
  printer.RunDriverSetup(owner);
  EXPECT_EQ(dialog.shownFor, "");
  // The driver is looked up by the whole name that the entry gives, which stays as it is.
  EXPECT_EQ(printer.driverName, "FAKE.DRV");
  entry = "Office Laser,FAKE,LPT1:";
  PageMetrics metrics;
  SetupPrinter(printer, owner, metrics);
  EXPECT_EQ(printer.status(), 0);
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PrinterInfoTest, SetupWithABrokenEntryKeepsThePreviousPrinterWhenItIsStillThere) {
  entry = "Office Laser,FAKE,LPT1:";
  PrinterInfo printer(platform, Entry(""));
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  entry = "Office Laser";
  PageMetrics metrics;
  SetupPrinter(printer, owner, metrics);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "GetProfileString(device=)  (405)");
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(printer.deviceName, "Office Laser");
  EXPECT_EQ(metrics.horzRes, 2400);
}

// The printer of the profile itself, with a default device that must not stand in for a profile that
// cannot be read.
class ProfilePrinterTest : public PrinterInfoTest {
 protected:
  ProfilePrinterTest() {
    platform.profile = &named;
    // PLAIN is a printer that the fake driver has, so falling back on it would give status 0 and a
    // test would notice.
    platform.defaultDevice = [] { return std::optional<std::string>("PLAIN,FAKE,LPT2:"); };
  }
  std::string profile() const { return dir.PathOf("win.ini"); }

  // Declared before named, whose initializer calls profile() and so needs the folder's path.
  testing::TempDir dir;
  const platform::Profile named = platform::Profile::Named(profile());
};

// A broken entry of the profile is reported with the file of the platform's profile, whatever the
// environment names by then.
TEST_F(ProfilePrinterTest, ABrokenEntryNamesTheProfilesFile) {
  testing::ScopedEnv env;
  env.Set("QUIRA_WININI", dir.PathOf("other.ini"));
  dir.Write("other.ini", "[windows]\ndevice=Office Laser,FAKE,LPT1:\n");
  dir.Write("win.ini", "[windows]\ndevice=Office Laser\n");
  PrinterInfo printer(platform);
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 405);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].detail,
            "device= of [windows] in " + profile() + " \"Office Laser\" lacks device, driver or port");
}

TEST_F(ProfilePrinterTest, AByteOrderMarkAtTheStartOfTheProfileIsSkipped) {
  dir.Write("win.ini", "\xEF\xBB\xBF[windows]\r\ndevice=Office Laser,FAKE,LPT1:\r\n");
  PrinterInfo printer(platform);
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(printer.deviceName, "Office Laser");
  EXPECT_EQ(printer.portName, "LPT1:");
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ProfilePrinterTest, AProfileThatCannotBeReadGives405AndNoPrinter) {
  ASSERT_EQ(::mkdir(profile().c_str(), 0755), 0);
  PrinterInfo printer(platform);
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 405);
  EXPECT_EQ(printer.deviceName, "");
  EXPECT_EQ(printer.deviceString, "");
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, "GetProfileString(device=)  (405)");
  EXPECT_EQ(messages.messages()[0].detail, profile() + ": a folder, not a file");
}

TEST_F(ProfilePrinterTest, ANamedProfileThatIsMissingGives405AndNotTheDefaultDevice) {
  PrinterInfo printer(platform);
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  EXPECT_EQ(printer.status(), 405);
  EXPECT_EQ(printer.driverName, "");
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].detail, profile() + ": No such file or directory");
}

TEST_F(ProfilePrinterTest, AProfileThatBecomesUnreadableKeepsThePrinterItNamedBefore) {
  dir.Write("win.ini", "[windows]\ndevice=Office Laser,FAKE,LPT1:\n");
  PrinterInfo printer(platform);
  platform.ReportIf(printer.entryProblem());  // as the session that makes it does
  ASSERT_EQ(printer.status(), 0);
  ASSERT_EQ(::unlink(profile().c_str()), 0);
  ASSERT_EQ(::mkdir(profile().c_str(), 0755), 0);
  EXPECT_EQ(printer.ReadProfile(), 405);
  platform.ReportIf(printer.entryProblem());
  EXPECT_EQ(printer.deviceName, "Office Laser");
  EXPECT_EQ(printer.driverName, "FAKE");
  ASSERT_EQ(messages.messages().size(), 1u);
}

}  // namespace
}  // namespace quira
