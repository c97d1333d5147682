#include "platform/qt/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

using testing::TempDir;

TEST(SettingsFile, WhatIsSavedIsLoadedBackAsItWas) {
  const TempDir dir;
  // The folders of the file are made by the first write.
  const SettingsFile file(dir.PathOf("config/quira10/quira10.conf"));
  const SettingsValues values = {{"layout/columns", "2"},
                                 {"printer/device", "Office, upstairs"},
                                 {"printer/folder", "/home/ann/My Files; \"quoted\" = \\x20"},
                                 {"recent/1", "/home/ann/über 100%.txt"},
                                 {"recent/2", "/home/ann/a=b,c"},
                                 {"body-font/face", "DejaVu Sans"}};
  ASSERT_EQ(file.Save(values), "");
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.failure, "");
  EXPECT_EQ(read.values, values);
  // The whole set replaces the one before: a key that is gone is gone from the file.
  ASSERT_EQ(file.Save({{"layout/columns", "3"}}), "");
  EXPECT_EQ(file.Load().values, (SettingsValues{{"layout/columns", "3"}}));
  // And what is written is an INI file a person can read and edit.
  const std::string text = testing::ReadFile(file.path());
  EXPECT_NE(text.find("[layout]\ncolumns=3\n"), std::string::npos) << text;
}

TEST(SettingsFile, AMissingFileHoldsNothingAndIsNoFailure) {
  const TempDir dir;
  const SettingsRead read = SettingsFile(dir.PathOf("none/quira10.conf")).Load();
  EXPECT_EQ(read.failure, "");
  EXPECT_TRUE(read.values.empty());
}

TEST(SettingsFile, AValueThatAPersonWroteWithACommaIsReadWhole) {
  const TempDir dir;
  const SettingsFile file(dir.Write("quira10.conf", "[body-font]\nface=Noto Sans, Bold\n"));
  EXPECT_EQ(file.Load().values.at("body-font/face"), "Noto Sans,Bold");
}

struct UnreadableCase {
  const char* name;
  std::string bytes;
  const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableSettings : public ::testing::TestWithParam<UnreadableCase> {};

// What is no settings file is reported, never guessed at: QSettings alone would read such bytes as some
// keys, or as none, without a word.
TEST_P(UnreadableSettings, IsReportedAndGivesNothing) {
  const TempDir dir;
  const SettingsFile file(dir.Write("quira10.conf", GetParam().bytes));
  const SettingsRead read = file.Load();
  EXPECT_NE(read.failure.find(GetParam().reason), std::string::npos) << read.failure;
  EXPECT_TRUE(read.values.empty());
  // Reading it changes nothing of it.
  EXPECT_EQ(testing::ReadFile(file.path()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettings,
    ::testing::Values(
        UnreadableCase{"ABinaryFile",
                       std::string("\x7f"
                                   "ELF\x02\x01\x01\0\0\0",
                                   10),
                       "NUL bytes"},
        UnreadableCase{"OtherBytesThanUtf8", "[layout]\ncolumns=2\xff\n", "not UTF-8"},
        UnreadableCase{"ALineOfNoSetting", "[layout]\ncolumns=2\nthis is a letter, not settings\n", "line 3"},
        UnreadableCase{"AKeyOfNoName", "[layout]\n=2\n", "line 2"},
        UnreadableCase{"TooLarge", "[a]\n" + std::string(SettingsFile::kMaxSettingsBytes, 'k') + "=1\n", "larger"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST(SettingsFile, NoFileInItsPlaceIsReportedAndNothingIsWrittenInstead) {
  const TempDir dir;
  std::filesystem::create_directories(dir.PathOf("quira10.conf"));
  ASSERT_EQ(::mkfifo(dir.PathOf("fifo.conf").c_str(), 0600), 0);
  for (const char* name : {"quira10.conf", "fifo.conf"}) {
    const SettingsRead read = SettingsFile(dir.PathOf(name)).Load();
    EXPECT_NE(read.failure, "") << name;
    EXPECT_TRUE(read.values.empty()) << name;
  }
  EXPECT_EQ(SettingsFile(dir.PathOf("quira10.conf")).Load().failure, "a folder, not a file");
  // A write into a folder that is a file fails and says where.
  const std::string blocked = dir.Write("quira10", "a file where the folder goes");
  const std::string failure = SettingsFile(blocked + "/quira10.conf").Save({{"layout/columns", "2"}});
  EXPECT_NE(failure.find(blocked), std::string::npos) << failure;
}

TEST(SettingsFile, LivesInTheUsersConfigurationFolder) {
  testing::ScopedEnv env;
  env.Set("XDG_CONFIG_HOME", "/srv/config");
  env.Set("HOME", "/home/ann");
  EXPECT_EQ(SettingsFile::DefaultPath(), "/srv/config/quira10/quira10.conf");
  env.Unset("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFile::DefaultPath(), "/home/ann/.config/quira10/quira10.conf");
}

}  // namespace
}  // namespace quira::platform
