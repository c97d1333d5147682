#include "platform/qt/install.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "platform/driver.h"
#include "platform/fonts.h"
#include "platform/profile.h"
#include "printers/cups/cups_driver.h"
#include "support/private_cups.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A profile without a device entry, and no destination chosen by the environment.
    dir_.Write("win.ini", "[windows]\nload=\n");
    env_.Unset("LPDEST");
    env_.Unset("PRINTER");
  }
  void TearDown() override { cupsSetServer(nullptr); }

  std::string DeviceEntry() { return platform().ReadProfile("windows", "device").value.value_or("none"); }
  PrinterDriver* FindDriver(std::string_view name) { return platform().FindDriver(name); }
  Platform& platform() { return system_.platform(); }

  testing::TempDir dir_;
  testing::ScopedEnv env_;
  SystemPlatform system_{Profile::Named(dir_.PathOf("win.ini"))};
};

TEST_F(InstallTest, HoldsTheFontsTheClipboardAndBothDrivers) {
  ASSERT_NE(platform().fonts, nullptr);
  EXPECT_NE(platform().clipboard, nullptr);
  FontRequest arial;
  arial.height = 100;
  arial.face = "Arial";
  EXPECT_NEAR(platform().fonts->MeasureOnDisplay(arial).height, 100, 1);
  EXPECT_NE(FindDriver("PDF"), nullptr);
  EXPECT_NE(FindDriver("cups"), nullptr);
  EXPECT_NE(FindDriver("PDF"), FindDriver("CUPS"));
}

TEST_F(InstallTest, WithoutACupsServerTheDefaultDeviceIsThePdfPrinter) {
  env_.Set("CUPS_SERVER", dir_.PathOf("no-scheduler.sock"));
  cupsSetServer(nullptr);
  EXPECT_EQ(DeviceEntry(), "PDF files,PDF,DOCUMENTS:");
}

struct DestinationCase {
  const char* name;
  const char* queue;
  const char* written;  // the queue as the entry and the driver name it
};

void PrintTo(const DestinationCase& c, std::ostream* os) {
  *os << c.name;
}

class DefaultDestinationTest : public InstallTest, public ::testing::WithParamInterface<DestinationCase> {};

// The scheduler's default destination is the default device, and the entry names a printer that the
// CUPS driver reaches again, also where the queue's name holds a comma that the entry would split at.
TEST_P(DefaultDestinationTest, IsTheDefaultDeviceAndItsEntryReachesIt) {
  testing::PrivateCups cups;
  QUIRA_START_PRIVATE_CUPS(cups, GetParam().queue);
  cupsSetServer(nullptr);
  const std::string written = GetParam().written;
  EXPECT_EQ(DeviceEntry(), written + ",CUPS," + written);
  const std::optional<PageGeometry> info = FindDriver("CUPS")->pageOf(written, written);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->dpiY, 300);
}

INSTANTIATE_TEST_SUITE_P(Queues, DefaultDestinationTest,
                         ::testing::Values(DestinationCase{"Plain", "office", "office"},
                                           DestinationCase{"WithAComma", "co,mma", "co\\x2Cmma"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CupsPortName, WritesTheCommasThatTheEntryWouldSplitAt) {
  EXPECT_EQ(CupsPortName("office"), "office");
  EXPECT_EQ(CupsPortName("co,mma"), "co\\x2Cmma");
  EXPECT_EQ(CupsPortName(",a,,b/inst,x"), "\\x2Ca\\x2C\\x2Cb/inst\\x2Cx");
}

// Each platform owns its drivers: what one run keeps of a printer is nothing of another's.
TEST_F(InstallTest, EachPlatformKeepsItsOwnPrinterSettings) {
  SystemPlatform other{Profile()};
  PrinterDriver* pdf = FindDriver("PDF");
  PrinterDriver* otherPdf = other.platform().FindDriver("PDF");
  ASSERT_NE(pdf, nullptr);
  ASSERT_NE(otherPdf, nullptr);
  EXPECT_NE(pdf, otherPdf);
  PrinterMode mode = *pdf->currentMode("PDF files", dir_.path());
  ASSERT_EQ(mode.orientation, Orientation::Portrait);
  mode.orientation = Orientation::Landscape;
  ASSERT_TRUE(pdf->applyMode("PDF files", dir_.path(), mode));
  EXPECT_EQ(pdf->currentMode("PDF files", dir_.path())->orientation, Orientation::Landscape);
  EXPECT_EQ(otherPdf->currentMode("PDF files", dir_.path())->orientation, Orientation::Portrait);
}

TEST_F(InstallTest, AnEntryInTheProfileStillWins) {
  dir_.Write("win.ini", "[windows]\ndevice=Mine,PDF,/tmp\n");
  EXPECT_EQ(DeviceEntry(), "Mine,PDF,/tmp");
}

// The platform's profile is the one that it was made with, for the device entry and for the PDF
// printer's own section alike, whatever the environment names.
TEST_F(InstallTest, ThePdfPrinterReadsItsSectionFromThePlatformsProfile) {
  dir_.Write("win.ini", "[windows]\ndevice=Mine,PDF,/tmp\n[Mine,/tmp]\norientation=landscape\n");
  env_.Set("QUIRA_WININI", dir_.Write("other.ini", "[windows]\ndevice=Other,PDF,/tmp\n"));
  EXPECT_EQ(platform().ProfilePath(), dir_.PathOf("win.ini"));
  EXPECT_EQ(DeviceEntry(), "Mine,PDF,/tmp");
  EXPECT_EQ(FindDriver("PDF")->currentMode("Mine", "/tmp")->orientation, Orientation::Landscape);
  EXPECT_EQ(FindDriver("PDF")->currentMode("Other", "/tmp")->orientation, Orientation::Portrait);
}

}  // namespace
}  // namespace quira::platform
