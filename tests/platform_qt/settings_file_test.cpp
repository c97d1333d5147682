#include "platform/qt/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLockFile>
#include <QSettings>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings_text.h"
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
  ASSERT_EQ(file.Save(ChangesBetween({}, values)), "");
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.failure, "");
  EXPECT_EQ(read.values, values);
  // The whole set replaces the one before: a key that is gone is gone from the file.
  ASSERT_EQ(file.Save(ChangesBetween(values, {{"layout/columns", "3"}})), "");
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

// Values as a person's files and printers name them, with what QSettings quotes and escapes.
const std::vector<std::string> kAwkwardValues = {"Office, upstairs",
                                                 "/home/ann/My Files; \"quoted\" = \\x20",
                                                 "/home/ann/über 100%.txt",
                                                 "a=b,c",
                                                 "@home",
                                                 "@Variant(not one, a name)",
                                                 "@@twice",
                                                 " blanks around ",
                                                 "tab\tand\nline feed\r",
                                                 std::string("\x01\x1f"
                                                             "2 controls\x7f"),
                                                 "back\\slash\\",
                                                 "\"quoted\"",
                                                 "",
                                                 "semi;colon",
                                                 "日本語の名前"};

// The file stays one that the toolkit's own reader reads the same: an older build reads what this one
// writes, and this one what an older one wrote, value for value.
TEST(SettingsFile, WhatIsWrittenReadsTheSameInQSettingsAndBack) {
  const TempDir dir;
  for (std::size_t i = 0; i < kAwkwardValues.size(); ++i) {
    const std::string& value = kAwkwardValues[i];
    const std::string key = "recent/" + std::to_string(i + 1);
    const SettingsFile ours(dir.PathOf("ours.conf"));
    ASSERT_EQ(ours.Save({{key, value}}), "");
    const QSettings theirs(QString::fromStdString(ours.path()), QSettings::IniFormat);
    EXPECT_EQ(theirs.value(QString::fromStdString(key)).toString().toStdString(), value) << key;
    EXPECT_EQ(ours.Load().values.at(key), value) << key;

    const std::string older = dir.PathOf("older" + std::to_string(i) + ".conf");
    {
      QSettings writing(QString::fromStdString(older), QSettings::IniFormat);
      writing.setValue(QString::fromStdString(key), QString::fromStdString(value));
    }
    const SettingsRead read = SettingsFile(older).Load();
    EXPECT_EQ(read.failure, "") << key;
    EXPECT_EQ(read.values.at(key), value) << key << " in " << testing::ReadFile(older);
  }
}

// What another run or the user put in the file stays: comments, sections of no key of the program's,
// lines that cannot be read; a file kept private stays private, and a link stays a link to its file.
TEST(SettingsFile, AWriteKeepsCommentsOtherSectionsTheModeAndTheLink) {
  const TempDir dir;
  const std::string kept = "; my settings\n[layout]\ncolumns=2\nface=@ByteArray(x)\n\n[other]\n# theirs\nkey=value\n";
  std::filesystem::create_directories(dir.PathOf("dotfiles"));
  std::filesystem::create_directories(dir.PathOf("config"));
  const std::string target = dir.Write("dotfiles/quira10.conf", kept);
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  std::filesystem::create_symlink("../dotfiles/quira10.conf", dir.PathOf("config/quira10.conf"));
  const SettingsFile file(dir.PathOf("config/quira10.conf"));
  const SettingsRead read = file.Load();
  EXPECT_EQ(read.values, (SettingsValues{{"layout/columns", "2"}, {"other/key", "value"}}));
  ASSERT_EQ(read.unreadable.size(), 1U);
  EXPECT_EQ(read.unreadable[0].number, 4);

  ASSERT_EQ(file.Save({{"layout/columns", "3"}, {"layout/tab-size", "4"}}), "");
  EXPECT_TRUE(std::filesystem::is_symlink(file.path()));
  EXPECT_EQ(testing::ReadFile(target),
            "; my settings\n[layout]\ncolumns=3\nface=@ByteArray(x)\ntab-size=4\n\n[other]\n# theirs\nkey=value\n");
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  // Nothing is left beside it: no hidden file, no lock.
  EXPECT_EQ(testing::FilesIn(dir.PathOf("dotfiles")), std::vector<std::string>{"quira10.conf"});
  EXPECT_EQ(testing::FilesIn(dir.PathOf("config")), std::vector<std::string>{"quira10.conf"});
}

// Two runs that read the file before either wrote: each writes its own change, and the other's stays.
TEST(SettingsFile, TwoRunsKeepEachOthersChanges) {
  const TempDir dir;
  const std::string path = dir.PathOf("config/quira10/quira10.conf");
  const SettingsFile first(path);
  const SettingsFile second(path);
  ASSERT_EQ(first.Save({{"layout/columns", "2"}, {"recent/1", "/srv/a.txt"}}), "");
  const SettingsRead seenByFirst = first.Load();
  const SettingsRead seenBySecond = second.Load();
  ASSERT_EQ(first.Save({{"layout/columns", "3"}}), "");
  ASSERT_EQ(second.Save({{"body-font/face", "Courier New"}, {"recent/1", std::nullopt}}), "");
  ASSERT_EQ(first.Save({{"open/folder", "/srv"}}), "");
  EXPECT_EQ(second.Load().values,
            (SettingsValues{{"layout/columns", "3"}, {"body-font/face", "Courier New"}, {"open/folder", "/srv"}}));
  EXPECT_EQ(seenByFirst.values, seenBySecond.values);

  // And at the same time, from threads of their own: every key of each is there at the end.
  constexpr int kWrites = 25;
  const auto writes = [](const SettingsFile& file, const std::string& group) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(file.Save({{group + "/" + std::to_string(i), std::to_string(i)}}), "");
    }
  };
  std::thread a(writes, std::cref(first), "a");
  std::thread b(writes, std::cref(second), "b");
  a.join();
  b.join();
  const SettingsValues values = first.Load().values;
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(values.count("a/" + std::to_string(i)), 1U) << i;
    EXPECT_EQ(values.count("b/" + std::to_string(i)), 1U) << i;
  }
}

// Another run holding the lock (this build's or an older one's, which QSettings takes) holds a write up
// for a while only, and the write then fails and says why, the file as it was.
TEST(SettingsFile, ALockHeldElsewhereFailsTheWriteAfterAWhile) {
  const TempDir dir;
  const SettingsFile file(dir.Write("quira10.conf", "[layout]\ncolumns=2\n"));
  QLockFile held(QString::fromStdString(file.path() + ".lock"));
  ASSERT_TRUE(held.tryLock(0));
  const auto started = std::chrono::steady_clock::now();
  const std::string failure = file.Save({{"layout/columns", "3"}});
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(failure, file.path() + ": another run of the program holds it locked (" + file.path() + ".lock)");
  EXPECT_GE(waited, std::chrono::milliseconds(SettingsFile::kLockWaitMs));
  EXPECT_LT(waited, std::chrono::milliseconds(SettingsFile::kLockWaitMs + 2000));
  EXPECT_EQ(testing::ReadFile(file.path()), "[layout]\ncolumns=2\n");
  held.unlock();
  EXPECT_EQ(file.Save({{"layout/columns", "3"}}), "");
  EXPECT_EQ(testing::ReadFile(file.path()), "[layout]\ncolumns=3\n");
}

// A file that another program has made into no settings file since the start is not written over.
TEST(SettingsFile, AFileThatCannotBeReadAnyMoreIsNotWrittenOver) {
  const TempDir dir;
  const std::string garbage = std::string("[layout]\0columns=2\n", 19);
  const SettingsFile file(dir.Write("quira10.conf", garbage));
  const std::string failure = file.Save({{"layout/columns", "3"}});
  EXPECT_EQ(failure, file.path() + ": it holds NUL bytes, it is no settings file, and nothing is written over it");
  EXPECT_EQ(testing::ReadFile(file.path()), garbage);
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
