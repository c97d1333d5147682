#include "app/kept_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/layout_form.h"
#include "app/session.h"
#include "platform/settings_store.h"
#include "support/fake_driver.h"
#include "support/session_fixture.h"

namespace quira {
namespace {

using platform::SettingsValues;

// The ten layout keys as Layout Page's OK keeps the defaults at 300 dpi.
SettingsValues DefaultLayout() {
  // Margins are in inches and heights in points, each made from whole dots: 100 dots / 300 is
  // 0.333333 inches, 42 dots * 72 / 300 is 10.08 points, and 60 dots is 14.4 points.
  return {{"layout/columns", "1"},
          {"layout/tab-size", "8"},
          {"layout/right-margin", "0.333333"},
          {"layout/top-margin", "0.333333"},
          {"layout/proportional-tabs", "false"},
          {"layout/lead-spaces", "2"},
          {"layout/pad-chars", "2"},
          {"layout/min-points", "10.080000"},
          {"layout/title-points", "14.400000"},
          {"layout/title", "true"}};
}

// Entries of more replace or add to those of values, which is a copy, so the caller's map stays as
// it was. No key can be taken out this way; a case that wants one missing gives it an empty text
// instead.
SettingsValues With(SettingsValues values, const SettingsValues& more) {
  for (const auto& [key, value] : more) values[key] = value;
  return values;
}

class MemoryStore final : public platform::SettingsStore {
 public:
  const std::string& path() const override { return path_; }
  platform::SettingsRead Load() const override { return read; }
  std::string Save(const platform::SettingsChanges&) const override { return "not here"; }
  platform::SettingsRead read;

 private:
  std::string path_ = "/nowhere/quira10.conf";
};

TEST(KeptSettings, WhatIsWrittenReadsBackTheSame) {
  KeptSettings kept;
  kept.layout = KeptLayout(LayoutSettings{}, 300);
  kept.bodyFont = {"Courier New", "bold-italic"};
  kept.titleFont = {"Times New Roman", "regular"};
  platform::PrinterMode mode{"a5", platform::Orientation::Landscape, 600, "/home/ann/My Files, printed"};
  kept.printer = platform::PrinterChoice{{"Office PDF", "PDF", "/home/ann/My\\x20Files"}, mode};
  kept.openFolder = "/home/ann/texte";
  kept.recentFiles = {"/home/ann/b.txt", "/home/ann/a b=c;d.txt", "/home/ann/ü.txt"};
  const SettingsValues values = ValuesOf(kept);
  EXPECT_EQ(values, With(DefaultLayout(), values));
  const KeptSettings read = KeptFrom(values);
  EXPECT_EQ(ValuesOf(read), values);
  EXPECT_EQ(read.printer, kept.printer);
  EXPECT_EQ(read.recentFiles, kept.recentFiles);
  EXPECT_EQ(read.bodyFont.face, "Courier New");
  EXPECT_EQ(read.bodyFont.style, "bold-italic");
}

TEST(KeptSettings, NothingKeptWritesNothing) {
  EXPECT_TRUE(ValuesOf(KeptSettings{}).empty());
  // An empty map must read as parts that are unset, not as defaults, so that WithKept can tell a
  // choice from none.
  const KeptSettings read = KeptFrom({});
  EXPECT_TRUE(read.layout.empty());
  EXPECT_FALSE(read.printer);
  EXPECT_FALSE(read.bodyFont.face);
  EXPECT_TRUE(read.recentFiles.empty());
}

// The lengths keep their digits, so that a layout comes back to the dot at every resolution a printer
// offers, where Layout Page's three decimals would move a margin at 1200 dpi (3 dots there are .0025 inches,
// which shows as .003).
TEST(KeptSettings, TheLayoutComesBackToTheDotAtEveryResolution) {
  for (const std::int16_t dpi : {150, 300, 600, 1200}) {
    // The larger margins reach the 8 inch limit at the lower resolutions: at 150 dpi 1201 and 9599
    // both become 1200 dots, while at 1200 dpi 9599 stays, one dot short of the limit.
    for (const std::int16_t margin : {0, 1, 3, 101, 599, 1201, 9599}) {
      // Every value within Layout Page's ranges: 0 to 8 inches, 6 to 98 points.
      const auto inches = [dpi](int dots) { return static_cast<std::int16_t>(std::min(dots, 8 * dpi)); };
      LayoutSettings settings;
      settings.rightMargin = inches(margin);
      settings.topMargin = inches(margin / 2 + 1);
      // The lower bound is rounded up and the upper one down, so that both heights stay inside 6
      // to 98 points: at 150 dpi 6 points are 12.5 dots, taken as 13, and 98 points are 204.2,
      // taken as 204. A value outside would be clamped and not come back equal.
      settings.minCharHeight = static_cast<std::int16_t>((dpi * 6 + 71) / 72 + margin % 97);
      settings.titleHeight = static_cast<std::int16_t>(dpi * 98 / 72 - margin % 13);
      settings.columns = 4;
      settings.proportionalTabs = 1;
      settings.printTitle = 0;
      KeptSettings written;
      written.layout = KeptLayout(settings, dpi);
      const LayoutEdits kept = KeptFrom(ValuesOf(written)).layout;
      // The edits are applied to default settings, so a field lost on the way shows up as its
      // default; that is why columns, tabs and title were set to other values above. Six decimals
      // are off by at most half a millionth of an inch, 0.0006 dots at 1200 dpi.
      EXPECT_EQ(EditLayout(LayoutSettings{}, kept, dpi), settings) << dpi << " dpi, margin " << margin;
    }
  }
}

// Wrap, form feeds and line numbers came after the ten: a file kept before them keeps its layout, and
// they take their defaults; kept, they come back; one that cannot be read is dropped alone.
TEST(KeptSettings, TheLaterCheckBoxesAreKeptBesideTheTenAndAnOlderFileKeepsItsLayout) {
  LayoutSettings older = EditLayout(LayoutSettings{}, KeptFrom(DefaultLayout()).layout, 300);
  EXPECT_EQ(older, LayoutSettings{});
  const KeptSettings both = KeptFrom(With(
      DefaultLayout(), {{"layout/wrap", "true"}, {"layout/form-feeds", "false"}, {"layout/line-numbers", "true"}}));
  const LayoutSettings read = EditLayout(LayoutSettings{}, both.layout, 300);
  EXPECT_EQ(read.wrapLines, 1);
  EXPECT_EQ(read.formFeeds, 0);
  EXPECT_EQ(read.lineNumbers, 1);
  EXPECT_EQ(read.columns, 1);
  EXPECT_EQ(ValuesOf(both).at("layout/wrap"), "true");
  EXPECT_EQ(ValuesOf(both).at("layout/form-feeds"), "false");
  EXPECT_EQ(ValuesOf(both).at("layout/line-numbers"), "true");
  const KeptSettings broken = KeptFrom(With(DefaultLayout(), {{"layout/wrap", "maybe"}}));
  EXPECT_TRUE(broken.layout.columns);
  EXPECT_FALSE(broken.layout.wrapLines);
  EXPECT_EQ(ValuesOf(broken).count("layout/wrap"), 0u);
  // Alone, without the ten, they are kept and write nothing of the ten.
  const KeptSettings alone = KeptFrom({{"layout/wrap", "true"}});
  EXPECT_FALSE(alone.layout.columns);
  EXPECT_EQ(ValuesOf(alone), (SettingsValues{{"layout/wrap", "true"}}));
}

// A layout that a person cut short, or kept by hand: each field there is used on its own, and every other
// takes its default; what is written back is what was there, not the defaults beside it.
TEST(KeptSettings, APartialLayoutIsUsedFieldByFieldAndTheRestTakeTheirDefaults) {
  const KeptSettings kept =
      KeptFrom({{"layout/columns", "2"}, {"layout/right-margin", "0.5"}, {"layout/title", "maybe"}});
  EXPECT_EQ(kept.layout.columns, "2");
  EXPECT_EQ(kept.layout.rightMargin, "0.5");
  EXPECT_FALSE(kept.layout.printTitle);
  EXPECT_FALSE(kept.layout.tabSize);
  const LayoutSettings read = EditLayout(LayoutSettings{}, kept.layout, 300);
  LayoutSettings expected;
  expected.columns = 2;
  expected.rightMargin = 150;
  EXPECT_EQ(read, expected);
  EXPECT_EQ(ValuesOf(kept), (SettingsValues{{"layout/columns", "2"}, {"layout/right-margin", "0.5"}}));
  // At another printer's resolution the margin keeps its dots, and the fields not kept stay out.
  const LayoutEdits at600 = KeptLayoutAt(kept.layout, 300, 600);
  EXPECT_EQ(at600.rightMargin, "0.250000");
  EXPECT_EQ(at600.columns, "2");
  EXPECT_FALSE(at600.tabSize);
  EXPECT_FALSE(at600.printTitle);
  EXPECT_EQ(EditLayout(LayoutSettings{}, at600, 600).rightMargin, 150);
}

// What a run writes is what it changed: a field of the layout alone; a font, the printer or the recent
// files whole, without any key of the file that the run dropped when it read it.
TEST(KeptSettings, AChangeIsAFieldOfTheLayoutOrAWholeChoice) {
  const SettingsValues file = With(DefaultLayout(), {{"recent/1", "/srv/a.txt"},
                                                     {"recent/2", "notes.txt"},
                                                     {"recent/3", "/srv/c.txt"},
                                                     {"printer/device", "Office"},
                                                     {"printer/driver", "PDF"},
                                                     {"printer/port", "/srv/out"},
                                                     {"printer/paper", ""},
                                                     {"printer/folder", "/srv/old"},
                                                     {"body-font/face", "Arial"}});
  KeptSettings kept = KeptFrom(file);
  const SettingsValues before = ValuesOf(kept);
  EXPECT_EQ(before.count("recent/3"), 0U);
  EXPECT_EQ(before.count("printer/folder"), 0U);

  kept.layout.columns = "3";
  EXPECT_EQ(KeptChanges(before, ValuesOf(kept)), (platform::SettingsChanges{{"layout/columns", "3"}}));

  kept.recentFiles.clear();
  kept.printer->printer.port = "/srv/new";
  platform::SettingsChanges expected = {{"layout/columns", "3"}, {"printer/port", "/srv/new"}};
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) expected["recent/" + std::to_string(i)] = std::nullopt;
  for (const char* key : {"printer/paper", "printer/orientation", "printer/resolution", "printer/folder"}) {
    expected[key] = std::nullopt;
  }
  EXPECT_EQ(KeptChanges(before, ValuesOf(kept)), expected);
  EXPECT_TRUE(KeptChanges(before, before).empty());
}

// One broken entry to lay over a good set. values must not be empty, and its keys must share one
// group, because the test takes the group's name from the first key alone.
struct DroppedCase {
  const char* name;
  SettingsValues values;
};

void PrintTo(const DroppedCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptDropped : public ::testing::TestWithParam<DroppedCase> {};

// What cannot be read is dropped and the rest kept: a broken part never takes a working one with it.
TEST_P(KeptDropped, TheBrokenPartGoesAndTheRestStays) {
  const SettingsValues good = With(DefaultLayout(), {{"body-font/face", "Courier New"},
                                                     {"body-font/style", "bold"},
                                                     {"printer/device", "Office"},
                                                     {"printer/driver", "PDF"},
                                                     {"printer/port", "/srv/out"},
                                                     {"recent/1", "/srv/a.txt"}});
  // The yardstick is the good set after its own trip through KeptFrom and ValuesOf, so that only
  // keys which are normally written can count as lost.
  const KeptSettings all = KeptFrom(good);
  const KeptSettings read = KeptFrom(With(good, GetParam().values));
  const SettingsValues kept = ValuesOf(read);
  std::size_t lost = 0;
  for (const auto& [key, value] : ValuesOf(all)) {
    if (kept.count(key) == 0) ++lost;
  }
  // Only keys of the broken group go.
  const std::string group = GetParam().values.begin()->first.substr(0, GetParam().values.begin()->first.find('/'));
  for (const auto& [key, value] : ValuesOf(all)) {
    // rfind from position 0 is a prefix test. The slash is part of the prefix, so a group's name
    // does not match a longer one that merely begins with it.
    if (key.rfind(group + "/", 0) != 0) {
      EXPECT_EQ(kept.count(key), 1U) << key;
    }
  }
  // A loss means that the key is gone: a broken value replaced by some fallback would still have
  // its key and fail here.
  EXPECT_GT(lost, 0U) << "nothing of " << group << " was dropped";
}

// A printer's entry joins device, driver and port with commas, so a comma inside one of them would
// read as a further field. The byte 0xff occurs in no UTF-8 text. The names become part of the
// test names, which gtest wants unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptDropped,
    ::testing::Values(DroppedCase{"ALayoutWithoutOneOfItsKeys", {{"layout/title", ""}}},
                      DroppedCase{"ALayoutCheckBoxOfNoTruth", {{"layout/proportional-tabs", "maybe"}}},
                      DroppedCase{"AStyleOfNoName", {{"body-font/style", "heavy"}}},
                      DroppedCase{"AFaceLongerThanAFaceNameHolds", {{"body-font/face", std::string(40, 'A')}}},
                      DroppedCase{"AnEmptyFace", {{"body-font/face", ""}}},
                      DroppedCase{"ADriverWithABlank", {{"printer/driver", "P DF"}}},
                      DroppedCase{"APortWithAComma", {{"printer/port", "/srv/a,b"}}},
                      DroppedCase{"ADeviceWithAComma", {{"printer/device", "Off,ice"}}},
                      DroppedCase{"ADeviceOfBlanks", {{"printer/device", "   "}}},
                      DroppedCase{"AnEmptyPort", {{"printer/port", ""}}},
                      DroppedCase{"ARecentFileOfNoAbsolutePath", {{"recent/1", "notes.txt"}}},
                      DroppedCase{"ARecentFileOfOtherBytesThanUtf8", {{"recent/1", "/srv/\xff.txt"}}}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.name); });

TEST(KeptSettings, APrinterModeOfNoSenseLeavesThePrinterWithoutIt) {
  const SettingsValues printer = {{"printer/device", "Office"},
                                  {"printer/driver", "PDF"},
                                  {"printer/port", "/out"},
                                  {"printer/paper", "a4"},
                                  {"printer/orientation", "landscape"},
                                  {"printer/resolution", "600"}};
  // The unbroken mode has to be accepted first; otherwise the loop below would pass without its
  // overlays having broken anything.
  ASSERT_TRUE(KeptFrom(printer).printer->mode);
  EXPECT_EQ(KeptFrom(printer).printer->mode->orientation, platform::Orientation::Landscape);
  // Each overlay spoils one of the mode's three keys, and the mode then goes as a whole. "600dpi"
  // must not be read as 600 by stopping at the first letter.
  for (const SettingsValues& broken :
       {SettingsValues{{"printer/orientation", "sideways"}}, SettingsValues{{"printer/resolution", "600dpi"}},
        SettingsValues{{"printer/resolution", "-300"}}, SettingsValues{{"printer/paper", ""}}}) {
    const KeptSettings read = KeptFrom(With(printer, broken));
    // ASSERT leaves the test here when there is no printer, before the next line reads through the
    // empty optional.
    ASSERT_TRUE(read.printer) << broken.begin()->first;
    EXPECT_EQ(read.printer->printer.Entry(), "Office,PDF,/out");
    EXPECT_FALSE(read.printer->mode) << broken.begin()->first;
  }
}

TEST(KeptSettings, RecentFilesAreTheLastEightMostRecentFirstEachOnce) {
  std::vector<std::string> files;
  // Each file goes to the front, so after ten the list runs from 10 down to 3, and 1 and 2 have
  // fallen off its end.
  for (int i = 1; i <= 10; ++i) AddRecentFile(files, "/d/" + std::to_string(i));
  EXPECT_EQ(files, (std::vector<std::string>{"/d/10", "/d/9", "/d/8", "/d/7", "/d/6", "/d/5", "/d/4", "/d/3"}));
  // A file already listed moves to the front instead of being added again, so the full list loses
  // none: /d/3 is still last.
  AddRecentFile(files, "/d/6");
  EXPECT_EQ(files, (std::vector<std::string>{"/d/6", "/d/10", "/d/9", "/d/8", "/d/7", "/d/5", "/d/4", "/d/3"}));
  RemoveRecentFile(files, "/d/9");
  EXPECT_EQ(files.size(), 7U);
  EXPECT_EQ(files[2], "/d/8");
  // As kept: numbered from the most recent, and read back in that order, a twice-kept one once.
  KeptSettings kept;
  kept.recentFiles = files;
  SettingsValues values = ValuesOf(kept);
  EXPECT_EQ(values["recent/1"], "/d/6");
  EXPECT_EQ(values["recent/7"], "/d/3");
  EXPECT_EQ(KeptFrom(values).recentFiles, files);
  // The repeated file stands at both 1 and 8; its first place counts, so the order read back is
  // unchanged.
  values["recent/8"] = "/d/6";
  EXPECT_EQ(KeptFrom(values).recentFiles, files);
}

// What the command line gave, what was kept, and what the merge must yield. An unset face or style
// is written {}, which is not the same as an empty text.
struct PrecedenceCase {
  const char* name;
  FaceChoice typed;
  FaceChoice kept;
  FaceChoice expected;
};

void PrintTo(const PrecedenceCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptPrecedence : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(KeptPrecedence, WhatTheCommandLineNamesWins) {
  Options options;
  options.bodyFont = GetParam().typed;
  KeptSettings kept;
  kept.bodyFont = GetParam().kept;
  const Options merged = WithKept(options, kept);
  EXPECT_EQ(merged.bodyFont.face, GetParam().expected.face);
  EXPECT_EQ(merged.bodyFont.style, GetParam().expected.style);
}

// A kept style belongs to the kept face: Arial typed over a kept Courier New bold leaves the style
// unset rather than bold. A style typed alone does combine with the kept face.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptPrecedence,
    ::testing::Values(
        PrecedenceCase{"NothingTyped", {}, {"Courier New", "bold"}, {"Courier New", "bold"}},
        PrecedenceCase{"AFaceTypedTakesItsOwnStyle", {"Arial", {}}, {"Courier New", "bold"}, {"Arial", {}}},
        PrecedenceCase{
            "AStyleTypedGoesWithTheKeptFace", {{}, "italic"}, {"Courier New", "bold"}, {"Courier New", "italic"}},
        PrecedenceCase{"BothTyped", {"Arial", "bold"}, {"Courier New", "italic"}, {"Arial", "bold"}},
        PrecedenceCase{"NothingKept", {{}, "bold"}, {}, {{}, "bold"}}),
    [](const ::testing::TestParamInfo<PrecedenceCase>& info) { return std::string(info.param.name); });

// The kept layout goes through Layout Page's reading, as an edit of the file by hand may need: out of
// range is clamped, what cannot be read is the field's least; a field typed on the command line wins.
TEST(KeptSettings, TheKeptLayoutIsReadAsLayoutPageReadsItsEntriesAndOptionsWin) {
  testing::SessionFixture fixture;
  KeptSettings kept = KeptFrom(With(
      DefaultLayout(),
      {{"layout/columns", "9"}, {"layout/tab-size", "abc"}, {"layout/right-margin", "12"}, {"layout/pad-chars", "3"}}));
  Options options;
  // The kept file says 3 for this field, so the 5 found in the session can only come from the
  // option.
  options.layout.padChars = "5";
  const std::unique_ptr<Session> session = MakeSession(fixture.platform, WithKept(options, kept));
  // The texts are turned into numbers as the session is made: 9 columns come down to 6, "abc"
  // gives 1, and 12 inches stop at 8, or 2400 dots. The height was left alone: 10.08 points * 300
  // / 72 is 42 dots.
  EXPECT_EQ(session->settings.columns, 6);
  EXPECT_EQ(session->settings.tabSize, 1);
  EXPECT_EQ(session->settings.rightMargin, 8 * 300);
  EXPECT_EQ(session->settings.padChars, 5);
  EXPECT_EQ(session->settings.minCharHeight, 42);
}

// The printer kept is the user's later choice and wins over the profile's entry, with the settings its
// driver took; one that is gone leaves the profile's, and says nothing of it.
TEST(KeptSettings, TheKeptPrinterWinsUnlessItIsGone) {
  struct Case {
    const char* name;
    bool keptThere;
    const char* expectedDevice;
    int expectedWidth;
  };
  for (const Case& c : {Case{"there", true, "Kept", 3150 * 2}, Case{"gone", false, "Office", 2400}}) {
    testing::FakePlatform fakes;
    fakes.driver.printers["Office"] = {2400, 3150, 300};
    if (c.keptThere) fakes.driver.printers["Kept"] = {2400, 3150, 300};
    platform::PrinterChoice kept{{"Kept", "FAKE", "kept"},
                                 platform::PrinterMode{"letter", platform::Orientation::Landscape, 600, ""}};
    Session session(fakes.platform, testing::Entry("Office,FAKE,office"), {}, kept);
    EXPECT_EQ(session.printer().deviceName, c.expectedDevice) << c.name;
    EXPECT_EQ(session.printer().status(), 0) << c.name;
    EXPECT_EQ(session.metrics.horzRes, c.expectedWidth) << c.name;
    EXPECT_TRUE(fakes.messages.messages().empty()) << c.name;
  }
}

TEST(KeptSettings, ANamedPrinterWinsOverTheKeptOne) {
  testing::FakePlatform fakes;
  fakes.driver.printers["Office"] = {2400, 3150, 300};
  // Both printers exist, so precedence alone decides, not a fallback from a missing one.
  fakes.driver.printers["Kept"] = {2400, 3150, 300};
  Options options;
  options.printer = "Office,FAKE,office";
  const std::unique_ptr<Session> session =
      MakeSession(fakes.platform, options, platform::PrinterChoice{{"Kept", "FAKE", "kept"}, std::nullopt});
  EXPECT_EQ(session->printer().deviceName, "Office");
}

TEST(KeptSettings, AStoreThatCannotBeReadGivesNothingAndWhy) {
  testing::FakePlatform fakes;
  EXPECT_TRUE(LoadKept(fakes.platform).failure.empty());
  MemoryStore store;
  store.read.values = With(DefaultLayout(), {{"layout/columns", "3"}});
  // The platform holds a pointer to the store, so what the test changes in store.read afterwards
  // is seen by the next LoadKept.
  fakes.platform.settings = &store;
  EXPECT_EQ(LoadKept(fakes.platform).kept.layout.columns, "3");
  // The values from before are still in the store; the empty layout below therefore shows that a
  // failed load discards what came with it.
  store.read.failure = "a folder, not a file";
  const KeptLoad load = LoadKept(fakes.platform);
  EXPECT_EQ(load.failure, "a folder, not a file");
  EXPECT_TRUE(load.kept.layout.empty());
}

}  // namespace
}  // namespace quira
