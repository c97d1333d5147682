#include "platform/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/scope.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUIRA_WININI", dir.PathOf("win.ini").c_str(), 1);
    scope.DefaultDevice([this]() -> std::optional<std::string> { return defaultDevice; });
  }
  void TearDown() override { ::unsetenv("QUIRA_WININI"); }
  PlatformScope scope;
  void Write(const std::string& text) { dir.Write("win.ini", text); }
  std::string Device() { return GetProfileString("windows", "device", "fallback"); }

  testing::TempDir dir;
  std::optional<std::string> defaultDevice = "lab,CUPS,lab";
};

TEST_F(ProfileTest, AnEntryInTheFileWins) {
  Write("[windows]\ndevice=Office Laser,PDF,/tmp\n");
  EXPECT_EQ(Device(), "Office Laser,PDF,/tmp");
}

TEST_F(ProfileTest, ABrokenEntryWinsToo) {
  Write("[windows]\ndevice=\n");
  EXPECT_EQ(Device(), "");
  Write("[windows]\ndevice=Plain,PLAIN\n");
  EXPECT_EQ(Device(), "Plain,PLAIN");
}

TEST_F(ProfileTest, WithoutTheEntryTheDefaultDeviceAnswers) {
  EXPECT_EQ(Device(), "lab,CUPS,lab");  // no file at all
  Write("[other]\ndevice=x,y,z\n");
  EXPECT_EQ(Device(), "lab,CUPS,lab");
  Write("[windows]\nload=\n");
  EXPECT_EQ(Device(), "lab,CUPS,lab");
  defaultDevice.reset();
  EXPECT_EQ(Device(), "fallback");
}

TEST_F(ProfileTest, OnlyTheDeviceKeyOfWindowsHasADefault) {
  EXPECT_EQ(GetProfileString("windows", "load", "none"), "none");
  EXPECT_EQ(GetProfileString("devices", "device", "none"), "none");
}

TEST_F(ProfileTest, NamesIgnoreCaseAndBlanksAroundTheValueGo) {
  Write("; comment\r\n[Windows]\r\n  DEVICE =  Office Laser,PDF,/tmp  \r\n");
  EXPECT_EQ(Device(), "Office Laser,PDF,/tmp");
}

TEST_F(ProfileTest, CommasStayInTheValueAndQuotesAroundItGo) {
  Write("[windows]\ndevice=\"A, B,PDF,/tmp\"\n");
  EXPECT_EQ(Device(), "A, B,PDF,/tmp");
}

TEST_F(ProfileTest, TheFirstSectionAndKeyOfANameCount) {
  Write("[windows]\nother=1\n[windows]\ndevice=second,PDF,/tmp\n");
  EXPECT_EQ(Device(), "lab,CUPS,lab");
  Write("[windows]\ndevice=first,PDF,/a\ndevice=second,PDF,/b\n");
  EXPECT_EQ(Device(), "first,PDF,/a");
}

TEST(ProfilePath, FollowsTheEnvironment) {
  ::setenv("QUIRA_WININI", "/etc/custom.ini", 1);
  EXPECT_EQ(ProfilePath(), "/etc/custom.ini");
  ::unsetenv("QUIRA_WININI");
  ::setenv("XDG_CONFIG_HOME", "/home/ann/.cfg", 1);
  EXPECT_EQ(ProfilePath(), "/home/ann/.cfg/quira10/win.ini");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  ::setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(ProfilePath(), "/home/ann/.config/quira10/win.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ProfilePath(), "/home/ann/.config/quira10/win.ini");
}

}  // namespace
}  // namespace quira::platform
