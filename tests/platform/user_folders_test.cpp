/*
 * Checks how the home, configuration and documents folders are found from the environment, the
 * password database and user-dirs.dirs. Each test starts with HOME at a temporary folder and
 * XDG_CONFIG_HOME unset, then changes the variables or writes the file before it asks. The answers
 * must follow the environment as it stands at the call.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

// The fallback expected of HomeFolder, read from the same database; empty when the user has no
// entry or no folder there.
std::string PasswordHome() {
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

class UserFoldersTest : public ::testing::Test {
 protected:
  UserFoldersTest() {
    env.Set("HOME", home.path());
    env.Unset("XDG_CONFIG_HOME");
  }
  // The folder has to exist before the file is written; mkdir's result is not looked at.
  void UserDirs(const std::string& text) {
    ::mkdir(home.PathOf(".config").c_str(), 0755);
    home.Write(".config/user-dirs.dirs", text);
  }

  testing::TempDir home;
  testing::ScopedEnv env;
};

TEST_F(UserFoldersTest, TheHomeIsHomeAndWithoutItThePasswordDatabases) {
  EXPECT_EQ(HomeFolder(), home.path());
  EXPECT_EQ(ConfigFolder(), home.PathOf(".config"));
  // With an empty name here, the expected configuration folder below would be just "/.config".
  ASSERT_FALSE(PasswordHome().empty());
  // An empty HOME must count as a missing one, or paths would start at the root.
  for (const bool unset : {true, false}) {
    if (unset) {
      env.Unset("HOME");
    } else {
      env.Set("HOME", "");
    }
    EXPECT_EQ(HomeFolder(), PasswordHome()) << (unset ? "unset" : "empty");
    EXPECT_EQ(ConfigFolder(), PasswordHome() + "/.config");
  }
  // HOME is still empty from the loop's last round, so the configuration folder here comes from
  // its own variable alone.
  env.Set("XDG_CONFIG_HOME", home.PathOf("cfg"));
  EXPECT_EQ(ConfigFolder(), home.PathOf("cfg"));
}

TEST_F(UserFoldersTest, WithoutAHomeTheDocumentsFolderIsInThePasswordDatabasesHome) {
  env.Unset("HOME");
  // A configuration folder without user-dirs.dirs, so that the machine's own does not count.
  env.Set("XDG_CONFIG_HOME", home.path());
  EXPECT_EQ(DocumentsFolder(), PasswordHome() + "/Documents");
  EXPECT_NE(DocumentsFolder(), "/Documents");
}

struct UserDirsCase {
  const char* name;
  std::string text;  // of user-dirs.dirs; "HOME" in it stands for the home's path
  std::string documents;
};

// GoogleTest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const UserDirsCase& c, std::ostream* os) {
  *os << c.name;
}

class UserDirsTest : public UserFoldersTest, public ::testing::WithParamInterface<UserDirsCase> {};

TEST_P(UserDirsTest, NameTheDocumentsFolder) {
  UserDirs(GetParam().text);
  std::string expected = GetParam().documents;
  // Only a leading HOME is replaced: "HOME/Papers" becomes the temporary path plus "/Papers",
  // while "/srv/docs" stays as it is.
  if (expected.starts_with("HOME")) expected = home.path() + expected.substr(4);
  EXPECT_EQ(DocumentsFolder(), expected);
}

// A closing slash is dropped, as "/srv/docs/" gives "/srv/docs". $HOMEWORK must not be read as
// $HOME with WORK after it. Lines that name no usable folder leave the default, Documents in the
// home.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDirsTest,
    ::testing::Values(
        UserDirsCase{"None", "", "HOME/Documents"},
        UserDirsCase{"InTheHome", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
                     "HOME/Papers"},
        UserDirsCase{"Absolute", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
        UserDirsCase{"TheLastCounts", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "HOME/B"},
        UserDirsCase{"Escaped", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "HOME/My \"Docs\""},
        // Neither in the home nor absolute: not a folder it may name.
        UserDirsCase{"Relative", "XDG_DOCUMENTS_DIR=\"docs\"\n", "HOME/Documents"},
        UserDirsCase{"OtherVariable", "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "HOME/Documents"},
        UserDirsCase{"Commented", "# XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "HOME/Documents"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserFoldersTest, UserDirsComesFromTheConfigurationFolder) {
  env.Set("XDG_CONFIG_HOME", home.PathOf("cfg"));
  ::mkdir(home.PathOf("cfg").c_str(), 0755);
  home.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
  // A second file in the home's .config, which would win if XDG_CONFIG_HOME were not followed.
  UserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Ignored\"\n");
  EXPECT_EQ(DocumentsFolder(), home.PathOf("Elsewhere"));
}

}  // namespace
}  // namespace quira::platform
