#include "platform/settings_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quira::platform {

void PrintTo(const UnreadableLine& line, std::ostream* os) {
  *os << "line " << line.number << ": " << line.why;
}

namespace {

struct TextCase {
  const char* name;
  std::string text;                        // the settings file
  SettingsValues used;                     // what is read from it
  std::vector<UnreadableLine> unreadable;  // the lines said and left out
  SettingsChanges changes;                 // what a run changes
  std::string written;                     // the file after the write
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsTextCases : public ::testing::TestWithParam<TextCase> {};

// What a file holds is read key by key, and a write changes the lines of the keys it changes and no
// other byte: what another program, another window or the user put there stays.
TEST_P(SettingsTextCases, ReadsWhatCanBeReadAndWritesOnlyWhatChanged) {
  const SettingsText read = ReadSettingsText(GetParam().text);
  EXPECT_EQ(read.values, GetParam().used);
  EXPECT_EQ(read.unreadable, GetParam().unreadable);
  const std::string written = EditSettingsText(GetParam().text, GetParam().changes);
  EXPECT_EQ(written, GetParam().written);
  // Read again, the file holds the changes over what it held, and still says the same lines.
  SettingsValues expected = GetParam().used;
  for (const auto& [key, value] : GetParam().changes) {
    if (value) {
      expected[key] = *value;
    } else {
      expected.erase(key);
    }
  }
  const SettingsText again = ReadSettingsText(written);
  EXPECT_EQ(again.values, expected);
  EXPECT_EQ(again.unreadable.size(), GetParam().unreadable.size());
  // Nothing to change changes nothing.
  EXPECT_EQ(EditSettingsText(GetParam().text, {}), GetParam().text);
}

const std::string kVariant = "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xe\\x7f\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff)";

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTextCases,
    ::testing::Values(TextCase{"APartialLayout",
                               "[layout]\ncolumns=2\nright-margin=0.5\n",
                               {{"layout/columns", "2"}, {"layout/right-margin", "0.5"}},
                               {},
                               {{"layout/columns", "3"}, {"layout/tab-size", "4"}},
                               "[layout]\ncolumns=3\nright-margin=0.5\ntab-size=4\n"},
                      TextCase{"AnUnknownSectionWithComments",
                               "; kept by hand\n[other-program]\n# its own\nwindow=@Rect(0 0 640 480)\ncolour=blue\n\n"
                               "[layout]\n; two, for the wide printer\ncolumns=2 ; not three\n",
                               {{"other-program/colour", "blue"}, {"layout/columns", "2"}},
                               {{4, "a value in Qt's own form, @Rect"}},
                               {{"layout/columns", "3"}, {"recent/1", "/home/ann/notes.txt"}},
                               "; kept by hand\n[other-program]\n# its own\nwindow=@Rect(0 0 640 480)\ncolour=blue\n\n"
                               "[layout]\n; two, for the wide printer\ncolumns=3\n\n[recent]\n1=/home/ann/notes.txt\n"},
                      TextCase{"AVariantOfQtsOwn",
                               "[body-font]\nface=" + kVariant + "\nstyle=bold\n",
                               {{"body-font/style", "bold"}},
                               {{2, "a value in Qt's own form, @Variant"}},
                               {{"body-font/face", "Courier New"}},
                               "[body-font]\nface=" + kVariant + "\nstyle=bold\nface=Courier New\n"},
                      TextCase{
                          "AByteArrayAndAnItemOfAList",
                          "[recent]\n1=@ByteArray(/srv/a.txt)\n2=/srv/b.txt\n3=/srv/c.txt, @DateTime(\\0\\x1)\n",
                          {{"recent/2", "/srv/b.txt"}},
                          {{2, "a value in Qt's own form, @ByteArray"}, {4, "a value in Qt's own form, @DateTime"}},
                          {{"recent/2", std::nullopt}, {"recent/1", "/srv/d.txt"}},
                          "[recent]\n1=@ByteArray(/srv/a.txt)\n3=/srv/c.txt, @DateTime(\\0\\x1)\n1=/srv/d.txt\n"},
                      TextCase{"ATornLastLine",
                               "[layout]\ncolumns=2\ntitle-points=\"14.4",
                               {{"layout/columns", "2"}},
                               {{3, "its quotes are not closed"}},
                               {{"layout/tab-size", "4"}},
                               "[layout]\ncolumns=2\ntab-size=4\ntitle-points=\"14.4"},
                      TextCase{"ALineThatRunsOnWithABackslash",
                               "[open]\nfolder=/home/ann\\\n[layout]\r\ncolumns=2\r\n",
                               {{"layout/columns", "2"}},
                               {{2, "it ends in a backslash"}},
                               {{"layout/columns", "1"}, {"open/folder", "/srv"}},
                               "[open]\nfolder=/srv\nfolder=/home/ann\\\n[layout]\r\ncolumns=1\r\n"},
                      TextCase{"QuotesEscapesAndLists",
                               "[printer]\ndevice=\"Office, upstairs\"\nfolder=/home/ann/My Files; \\\"q\\\" = \\x20\n"
                               "port = Noto Sans, Bold \n[open]\nfolder=@@home\n",
                               {{"printer/device", "Office, upstairs"},
                                {"printer/folder", "/home/ann/My Files"},
                                {"printer/port", "Noto Sans,Bold"},
                                {"open/folder", "@home"}},
                               {},
                               {{"printer/folder", "a;b\t\"c\" \\"}, {"open/folder", "@work"}},
                               "[printer]\ndevice=\"Office, upstairs\"\nfolder=\"a;b\\t\\\"c\\\" \\\\\"\n"
                               "port = Noto Sans, Bold \n[open]\nfolder=@@work\n"},
                      TextCase{"KeysThatGoAndTheirEmptySection",
                               "[recent]\n1=/a\n2=/b\n\n[layout]\ncolumns=2\n[recent]\n1=/c\n",
                               {{"recent/1", "/c"}, {"recent/2", "/b"}, {"layout/columns", "2"}},
                               {},
                               {{"recent/1", std::nullopt}, {"recent/2", std::nullopt}},
                               "[layout]\ncolumns=2\n"},
                      TextCase{"ASectionThatKeepsAComment",
                               "[recent]\n; mine\n1=/a\n[layout]\ncolumns=2\n",
                               {{"recent/1", "/a"}, {"layout/columns", "2"}},
                               {},
                               {{"recent/1", std::nullopt}},
                               "[recent]\n; mine\n[layout]\ncolumns=2\n"},
                      TextCase{"AnEmptyLastValueAndANewKeyAfterIt",
                               "[recent]\n2=",
                               {{"recent/2", ""}},
                               {},
                               {{"recent/2", "/b"}, {"recent/3", "/c"}},
                               "[recent]\n2=/b\n3=/c"},
                      TextCase{"NoFileYet",
                               "",
                               {},
                               {},
                               {{"printer/device", "Office PDF"}, {"layout/columns", "2"}, {"layout/title", "true"}},
                               "[layout]\ncolumns=2\ntitle=true\n\n[printer]\ndevice=Office PDF\n"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(SettingsText, ChangesAreTheKeysThatDifferAndThoseThatWent) {
  const SettingsValues before = {{"layout/columns", "2"}, {"recent/1", "/a"}, {"recent/2", "/b"}};
  const SettingsValues after = {{"layout/columns", "2"}, {"recent/1", "/c"}, {"open/folder", "/srv"}};
  EXPECT_EQ(ChangesBetween(before, after),
            (SettingsChanges{{"recent/1", "/c"}, {"recent/2", std::nullopt}, {"open/folder", "/srv"}}));
  EXPECT_TRUE(ChangesBetween(after, after).empty());
}

}  // namespace
}  // namespace quira::platform
