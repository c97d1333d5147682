/*
 * Checks the trip from layout settings in device units to the dialog's texts and back, at a given
 * resolution. ShowLayout formats margins in inches and heights in points, and EditLayout reads the
 * texts, with any edits in place, into settings again.
 */
#include "app/layout_form.h"

#include <gtest/gtest.h>

namespace quira {
namespace {

// Compares field by field so that a failure names the setting; a field added to LayoutSettings
// goes unchecked until it is added here.
void ExpectSame(const LayoutSettings& a, const LayoutSettings& b) {
  EXPECT_EQ(a.tabSize, b.tabSize);
  EXPECT_EQ(a.printTitle, b.printTitle);
  EXPECT_EQ(a.titleHeight, b.titleHeight);
  EXPECT_EQ(a.proportionalTabs, b.proportionalTabs);
  EXPECT_EQ(a.leadSpaces, b.leadSpaces);
  EXPECT_EQ(a.minCharHeight, b.minCharHeight);
  EXPECT_EQ(a.columns, b.columns);
  EXPECT_EQ(a.rightMargin, b.rightMargin);
  EXPECT_EQ(a.topMargin, b.topMargin);
  EXPECT_EQ(a.padChars, b.padChars);
}

// At 300 dpi a margin of 100 units is 100 / 300 = .333 inch, and a height of 42 units is 42 × 72 /
// 300 = 10.080 points.
TEST(LayoutForm, ShowsTheDefaultsAt300DpiAsTheDialogDoes) {
  const LayoutForm form = ShowLayout(LayoutSettings{}, 300);
  EXPECT_EQ(form.columns, "1");
  EXPECT_EQ(form.tabSize, "8");
  EXPECT_EQ(form.rightMargin, ".333");
  EXPECT_FALSE(form.proportionalTabsChecked);
  EXPECT_EQ(form.leadSpaces, "2");
  EXPECT_EQ(form.padChars, "2");
  EXPECT_EQ(form.minPoints, "10.080");
  EXPECT_EQ(form.topMargin, ".333");
  EXPECT_TRUE(form.printTitleChecked);
  EXPECT_EQ(form.titlePoints, "14.400");
}

// Depends on rounding to the nearest unit: .333 × 300 is 99.9, which has to come back as 100.
TEST(LayoutForm, OkWithoutChangesKeepsEverySettingAt300Dpi) {
  ExpectSame(EditLayout(LayoutSettings{}, LayoutEdits{}, 300), LayoutSettings{});
}

TEST(LayoutForm, OkAt600DpiRaisesALengthBelowTheDialogsMinimum) {
  // 42 device units at 600 dpi show as 5.040 points, under the 6-point minimum.
  EXPECT_EQ(ShowLayout(LayoutSettings{}, 600).minPoints, "5.040");
  const LayoutSettings read = EditLayout(LayoutSettings{}, LayoutEdits{}, 600);
  // The minimum of 6 points is 6 × 600 / 72 = 50 units, so OK alone changes this setting.
  EXPECT_EQ(read.minCharHeight, 50);
  EXPECT_EQ(read.rightMargin, 100);
  EXPECT_EQ(read.titleHeight, 60);
}

TEST(LayoutForm, EditsAreReadWithTheDialogsRulesAndTheRestStays) {
  LayoutEdits edits;
  edits.columns = "7";
  edits.rightMargin = "1.5";
  edits.minPoints = "abc";
  edits.padChars = "";
  edits.proportionalTabs = true;
  edits.printTitle = false;
  const LayoutSettings read = EditLayout(LayoutSettings{}, edits, 300);
  EXPECT_EQ(read.columns, 6);
  EXPECT_EQ(read.rightMargin, 450);
  // "abc" reads as the minimum of 6 points, which is 6 × 300 / 72 = 25 units. The empty padChars
  // below is an edit as well and gives 0, whereas an edit that is not set keeps the old value.
  EXPECT_EQ(read.minCharHeight, 25);
  EXPECT_EQ(read.padChars, 0);
  EXPECT_EQ(read.proportionalTabs, 1);
  EXPECT_EQ(read.printTitle, 0);
  EXPECT_EQ(read.tabSize, 8);
  EXPECT_EQ(read.topMargin, 100);
  EXPECT_EQ(read.titleHeight, 60);
  EXPECT_FALSE(edits.empty());
  EXPECT_TRUE(LayoutEdits{}.empty());
}

}  // namespace
}  // namespace quira
