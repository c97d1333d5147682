#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/platform.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.profile = &profile;
    platform.defaultDevice = [this]() -> std::optional<std::string> { return defaultDevice; };
  }
  void Write(const std::string& text) { dir.Write("win.ini", text); }
  std::string Device() { return platform.ReadProfile("windows", "device").value.value_or("fallback"); }

  testing::TempDir dir;
  const Profile profile = Profile::Named(dir.PathOf("win.ini"));
  Platform platform;
  std::optional<std::string> defaultDevice = "lab,CUPS,lab";
};

struct EntryCase {
  const char* name;
  std::string text;
  const char* device;  // what is read, kDefault for the default device's entry
};

constexpr char kDefault[] = "lab,CUPS,lab";

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryTest : public ProfileTest, public ::testing::WithParamInterface<EntryCase> {};

// What is in the file wins, broken or not; only where the file has no device entry does the default
// device answer.
TEST_P(EntryTest, IsReadFromTheFileOrElseFromTheDefaultDevice) {
  Write(GetParam().text);
  EXPECT_EQ(Device(), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EntryTest,
    ::testing::Values(
        EntryCase{"AnEntry", "[windows]\ndevice=Office Laser,PDF,/tmp\n", "Office Laser,PDF,/tmp"},
        EntryCase{"AnEmptyEntry", "[windows]\ndevice=\n", ""},
        EntryCase{"ABrokenEntry", "[windows]\ndevice=Plain,PLAIN\n", "Plain,PLAIN"},
        EntryCase{"AnEmptyFile", "", kDefault},
        EntryCase{"TheKeyInAnotherSection", "[other]\ndevice=x,y,z\n", kDefault},
        EntryCase{"AnotherKeyOfWindows", "[windows]\nload=\n", kDefault},
        EntryCase{"NamesInAnotherCaseAndBlanksAroundTheValue",
                  "; comment\r\n[Windows]\r\n  DEVICE =  Office Laser,PDF,/tmp  \r\n", "Office Laser,PDF,/tmp"},
        EntryCase{"QuotesAroundAValueWithCommas", "[windows]\ndevice=\"A, B,PDF,/tmp\"\n", "A, B,PDF,/tmp"},
        // Only the first section of a name counts, and the first key of a name in it.
        EntryCase{"TheKeyInASecondSectionOfTheName", "[windows]\nother=1\n[windows]\ndevice=second,PDF,/tmp\n",
                  kDefault},
        EntryCase{"TheKeyTwice", "[windows]\ndevice=first,PDF,/a\ndevice=second,PDF,/b\n", "first,PDF,/a"},
        // A byte order mark at the start is no part of the text.
        EntryCase{"AByteOrderMarkAhead", "\xEF\xBB\xBF[windows]\r\ndevice=Office Laser,PDF,/tmp\r\n",
                  "Office Laser,PDF,/tmp"},
        EntryCase{"AByteOrderMarkAlone", "\xEF\xBB\xBF", kDefault}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, TheFileIsReadAgainAtEveryCall) {
  Write("[windows]\ndevice=first,PDF,/a\n");
  EXPECT_EQ(Device(), "first,PDF,/a");
  Write("[windows]\ndevice=second,PDF,/b\n");
  EXPECT_EQ(Device(), "second,PDF,/b");
  Write("[windows]\nload=\n");
  EXPECT_EQ(Device(), kDefault);
}

TEST_F(ProfileTest, WithoutTheEntryOrADefaultDeviceTheCallersDefaultAnswers) {
  Write("[windows]\nload=\n");
  defaultDevice.reset();
  EXPECT_EQ(Device(), "fallback");
}

TEST_F(ProfileTest, OnlyTheDeviceKeyOfWindowsHasADefault) {
  EXPECT_EQ(platform.ReadProfile("windows", "load").value, std::nullopt);
  EXPECT_EQ(platform.ReadProfile("devices", "device").value, std::nullopt);
}

struct LongLineCase {
  const char* name;
  std::string text;
  std::string device;  // what is read; empty when the entry is too long to read
};

void PrintTo(const LongLineCase& c, std::ostream* os) {
  *os << c.name;
}

class LongLineTest : public ProfileTest, public ::testing::WithParamInterface<LongLineCase> {};

// A line longer than the reader keeps costs what is kept, not its length, and reads as it would whole
// as long as what was not kept is only blanks.
TEST_P(LongLineTest, IsReadWithinItsLimit) {
  Write(GetParam().text);
  const ProfileString read = platform.ReadProfile("windows", "device");
  if (GetParam().device.empty()) {
    EXPECT_FALSE(read.value.has_value());
    EXPECT_EQ(read.failure, dir.PathOf("win.ini") + ": device= of [windows] is too long to read");
  } else {
    EXPECT_EQ(read.value, GetParam().device);
    EXPECT_EQ(read.failure, "");
  }
}

const std::string kLong(kMaxProfileLine * 4, 'x');
const std::string kBlanks(kMaxProfileLine * 4, ' ');

INSTANTIATE_TEST_SUITE_P(
    Lines, LongLineTest,
    ::testing::Values(
        LongLineCase{"LongValue", "[windows]\ndevice=" + kLong + "\n", ""},
        LongLineCase{"LongValueAtTheEnd", "[windows]\ndevice=a," + kLong, ""},
        LongLineCase{"LongLineOfAnotherKey", "[windows]\nload=" + kLong + "\ndevice=a,PDF,/tmp\n", "a,PDF,/tmp"},
        LongLineCase{"LongSectionName", "[" + kLong + "]\ndevice=x\n[windows]\ndevice=a,PDF,/tmp\n", "a,PDF,/tmp"},
        LongLineCase{"BlanksAheadOfTheLine", kBlanks + "[windows]\n" + kBlanks + "device=a,PDF,/tmp\n", "a,PDF,/tmp"},
        LongLineCase{"BlanksAheadOfTheValue", "[windows]\ndevice=" + kBlanks + "a,PDF,/tmp\n", "a,PDF,/tmp"},
        LongLineCase{"BlanksAfterTheValue", "[windows]\ndevice=a,PDF,/tmp" + kBlanks + "\n", "a,PDF,/tmp"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCase {
  const char* name;
  const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableProfileTest : public ProfileTest, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  // Makes the profile's path into what the case names.
  void Make() {
    const std::string path = dir.PathOf("win.ini");
    const std::string name = GetParam().name;
    if (name == "Folder") {
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    } else if (name == "Fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
  }
};

// A profile that was named, or that is there, and cannot be read is a failure of its own: no value,
// and no default device in its place.
TEST_P(UnreadableProfileTest, GivesTheFileAndTheReasonAndNoValue) {
  Make();
  const ProfileString read = platform.ReadProfile("windows", "device");
  EXPECT_FALSE(read.value.has_value());
  EXPECT_EQ(read.failure, dir.PathOf("win.ini") + ": " + GetParam().reason);
  EXPECT_EQ(Device(), "fallback");
}

INSTANTIATE_TEST_SUITE_P(Profiles, UnreadableProfileTest,
                         ::testing::Values(UnreadableCase{"Missing", "No such file or directory"},
                                           UnreadableCase{"Folder", "a folder, not a file"},
                                           UnreadableCase{"Fifo", "not a regular file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultProfile, WhenMissingHoldsNoEntriesAndWhenUnreadableFails) {
  testing::TempDir config;
  testing::ScopedEnv env;
  env.Unset("QUIRA_WININI");
  env.Set("XDG_CONFIG_HOME", config.path());
  const Profile profile = Profile::FromEnvironment();
  Platform platform;
  platform.profile = &profile;
  platform.defaultDevice = []() -> std::optional<std::string> { return "lab,CUPS,lab"; };
  const ProfileString missing = platform.ReadProfile("windows", "device");
  EXPECT_EQ(missing.value, "lab,CUPS,lab");
  EXPECT_EQ(missing.failure, "");

  ASSERT_EQ(::mkdir(config.PathOf("quira10").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(config.PathOf("quira10/win.ini").c_str(), 0755), 0);
  const ProfileString folder = platform.ReadProfile("windows", "device");
  EXPECT_FALSE(folder.value.has_value());
  EXPECT_EQ(folder.failure, config.PathOf("quira10/win.ini") + ": a folder, not a file");
}

// Whether the file was named decides what its absence means; a missing folder above it counts as missing.
TEST(ProfileAbsence, FailsOnlyForANamedFile) {
  testing::TempDir dir;
  for (const std::string& path : {dir.PathOf("win.ini"), dir.PathOf("none/win.ini")}) {
    EXPECT_EQ(Profile::Named(path).Read("windows", "device").failure, path + ": No such file or directory") << path;
    const ProfileString unnamed = Profile::Default(path).Read("windows", "device");
    EXPECT_EQ(unnamed.failure, "") << path;
    EXPECT_EQ(unnamed.value, std::nullopt) << path;
  }
}

// A platform without a profile, as one without any file to look in, holds no entries of its own.
TEST(NoProfile, HoldsNoEntriesAndLetsTheDefaultDeviceAnswer) {
  Platform platform;
  platform.defaultDevice = []() -> std::optional<std::string> { return "lab,CUPS,lab"; };
  EXPECT_EQ(platform.ProfilePath(), "");
  EXPECT_EQ(platform.ReadProfile("windows", "device").value, "lab,CUPS,lab");
  EXPECT_EQ(platform.ReadProfile("windows", "load").value, std::nullopt);
  EXPECT_EQ(Profile().Get("windows", "device", "fallback"), "fallback");
  EXPECT_EQ(Profile().Read("windows", "device").failure, "");
}

TEST(ProfileGet, GivesTheValueOrTheFallback) {
  testing::TempDir dir;
  const Profile profile = Profile::Named(dir.Write("win.ini", "[windows]\ndevice=a,PDF,/tmp\nload=\n"));
  EXPECT_EQ(profile.Get("windows", "device", "fallback"), "a,PDF,/tmp");
  EXPECT_EQ(profile.Get("windows", "load", "fallback"), "");
  EXPECT_EQ(profile.Get("windows", "run", "fallback"), "fallback");
  EXPECT_EQ(Profile::Named(dir.PathOf("gone.ini")).Get("windows", "device", "fallback"), "fallback");
}

struct EnvironmentCase {
  const char* name;
  std::optional<std::string> wininini;  // none for unset
  std::optional<std::string> configHome;
  std::string path;
  bool named;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) {
  *os << c.name;
}

class EnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

// The environment is read once, when the profile is made: a later change of it names no other file.
TEST_P(EnvironmentTest, NamesTheProfile) {
  const EnvironmentCase& c = GetParam();
  testing::ScopedEnv env;
  env.Set("HOME", "/home/ann");
  if (c.wininini) {
    env.Set("QUIRA_WININI", *c.wininini);
  } else {
    env.Unset("QUIRA_WININI");
  }
  if (c.configHome) {
    env.Set("XDG_CONFIG_HOME", *c.configHome);
  } else {
    env.Unset("XDG_CONFIG_HOME");
  }
  const Profile profile = Profile::FromEnvironment();
  EXPECT_EQ(profile.path(), c.path);
  EXPECT_EQ(profile.named(), c.named);
  env.Set("QUIRA_WININI", "/elsewhere.ini");
  EXPECT_EQ(profile.path(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentTest,
    ::testing::Values(EnvironmentCase{"Named", "/etc/custom.ini", "/home/ann/.cfg", "/etc/custom.ini", true},
                      EnvironmentCase{"ConfigHome", std::nullopt, "/home/ann/.cfg", "/home/ann/.cfg/quira10/win.ini",
                                      false},
                      EnvironmentCase{"EmptyNameAndConfigHome", "", "", "/home/ann/.config/quira10/win.ini", false},
                      EnvironmentCase{"Home", std::nullopt, std::nullopt, "/home/ann/.config/quira10/win.ini", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quira::platform
