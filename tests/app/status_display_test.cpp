#include "app/status_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "fit/fit_documents.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/gdi.h"
#include "store/document.h"
#include "support/print_state.h"
#include "support/recording_dc.h"

namespace quira {
namespace {

using Texts = std::vector<std::string>;
using testing::MakeDocument;
using testing::RecordingDC;

// The main window as the panel sees it, with a context of its own to hand out.
class FakeWindow final : public StatusWindow {
 public:
  bool IsIconic() const override { return iconic; }
  platform::DeviceContext* GetDC() override {
    ++taken;
    return giveContext ? &own : nullptr;
  }
  void ReleaseDC(platform::DeviceContext* dc) override {
    ++released;
    releasedOwn = dc == &own;
  }
  bool HasControl(StatusControl control) const override { return exists.at(control); }
  void ShowControl(StatusControl control, Visibility visibility) override { shown[control] = visibility; }
  ListBox* listBox() override { return hasList ? &list : nullptr; }
  CellSize cells() const override { return cellSize; }
  int panelWidth() const override { return width; }

  CellSize cellSize{7, 16};
  int width = 36 * 7;
  bool iconic = false;
  bool giveContext = true;
  bool hasList = true;
  std::map<StatusControl, bool> exists{{StatusControl::ListBox, true}, {StatusControl::PrintButton, true}};
  std::map<StatusControl, Visibility> shown;
  RecordingDC own;
  int taken = 0;
  int released = 0;
  bool releasedOwn = false;
  TextListBox list;
};

Texts TextsOf(const RecordingDC& dc) {
  Texts texts;
  for (const std::string& call : dc.calls) {
    if (call.rfind("TextOut(", 0) == 0) texts.push_back(call);
  }
  return texts;
}

const std::string kTitleFace = "TextOut(154,0,\"Times New Roman\")";
const std::string kBodyFace = "TextOut(154,16,\"Arial\")";
const std::string kTabSize = "TextOut(154,32,\"8 Tab Size\")";
const Texts kDocumentLines = {"TextOut(7,48,\" pgs    pts    lpp     x%\")", "TextOut(154,64,\"readme.txt\")",
                              "TextOut(154,80,\"80 Maxlen\")", "TextOut(154,96,\"250 Lines\")"};

class PaintStatusTest : public ::testing::Test {
 protected:
  PaintStatusTest() {
    session.metrics.horzRes = 2400;
    session.metrics.vertRes = 3150;
    session.bodyFont().height100 = testing::kHeight100;
    session.bodyFont().width100 = testing::kWidth100;
    window.list.AddString("stale");
  }

  void LoadExample(const std::string& title = "93-05-17 14.02  /text/readme.txt") {
    session.documents.Install(MakeDocument(250, 80, title));
  }
  void Paint(platform::DeviceContext* dc) { PaintStatus(window, dc, session); }

  platform::Platform platform_;
  Session session{platform_, testing::Entry(testing::kNoPrinter)};
  FakeWindow window;
  RecordingDC paint;
};

TEST_F(PaintStatusTest, WithADocumentDrawsEveryLineAndListsTheCandidates) {
  LoadExample();
  Paint(&paint);
  Texts expected = {kTitleFace, kBodyFace, kTabSize};
  expected.insert(expected.end(), kDocumentLines.begin(), kDocumentLines.end());
  EXPECT_EQ(TextsOf(paint), expected);
  ASSERT_EQ(window.list.rows().size(), 5u);
  EXPECT_EQ(window.list.rows()[4], "    2     5.7   125     32");
  EXPECT_EQ(window.list.GetCurSel(), 2);
  EXPECT_EQ(session.table.selected, 2);
  EXPECT_EQ(window.shown[StatusControl::ListBox], Visibility::Shown);
  EXPECT_EQ(window.shown[StatusControl::PrintButton], Visibility::Shown);
}

TEST_F(PaintStatusTest, DrawsThePreviewFirstInTheBoxOfSevenBySixteenCells) {
  LoadExample();
  Paint(&paint);
  ASSERT_GE(paint.calls.size(), 3u);
  EXPECT_EQ(paint.calls[0], "SetViewportOrg(57,2)");
  EXPECT_EQ(paint.calls[2], "Rectangle(0,0,32,44)");
  EXPECT_EQ(paint.originX, 0);
  EXPECT_EQ(paint.originY, 0);
}

TEST_F(PaintStatusTest, WithoutADocumentDrawsOnlyFontsAndTabSizeAndHidesTheControls) {
  session.table.selected = 3;
  Paint(&paint);
  EXPECT_EQ(TextsOf(paint), (Texts{kTitleFace, kBodyFace, kTabSize}));
  EXPECT_EQ(paint.calls[0], "SetViewportOrg(57,2)");
  EXPECT_EQ(window.shown[StatusControl::ListBox], Visibility::Hidden);
  EXPECT_EQ(window.shown[StatusControl::PrintButton], Visibility::Hidden);
  EXPECT_EQ(window.list.rows(), (std::vector<std::string>{"stale"}));
  EXPECT_EQ(session.table.selected, 3);
}

TEST_F(PaintStatusTest, WithTheTitleOffLeavesRowZeroEmpty) {
  session.settings.printTitle = 0;
  session.settings.tabSize = 4;
  LoadExample();
  Paint(&paint);
  Texts expected = {kBodyFace, "TextOut(154,32,\"4 Tab Size\")"};
  expected.insert(expected.end(), kDocumentLines.begin(), kDocumentLines.end());
  EXPECT_EQ(TextsOf(paint), expected);
}

TEST_F(PaintStatusTest, ADocumentWithoutANameStillShowsItsLengthAndLines) {
  LoadExample("no separator here");
  Paint(&paint);
  const Texts texts = TextsOf(paint);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[4], "TextOut(154,64,\"\")");
  EXPECT_EQ(texts[5], "TextOut(154,80,\"80 Maxlen\")");
  EXPECT_EQ(texts[6], "TextOut(154,96,\"250 Lines\")");
}

TEST_F(PaintStatusTest, AnIconOnlyRecomputesTheTable) {
  LoadExample();
  window.iconic = true;
  Paint(nullptr);
  EXPECT_EQ(window.taken, 0);
  EXPECT_TRUE(window.own.calls.empty());
  EXPECT_TRUE(window.shown.empty());
  EXPECT_EQ(window.list.rows(), (std::vector<std::string>{"stale"}));
  EXPECT_EQ(session.table.rows[2], (FitRow{19, 48, 63, 63, 4}));
  EXPECT_EQ(session.table.selected, 2);
}

TEST_F(PaintStatusTest, APaintKeepsThePickedRowWhileTheRowsStayAndPutsTheDefaultBackWhenTheyChange) {
  LoadExample();
  Paint(&paint);
  SelectFitRow(session.table, 0);
  window.list.SetCurSel(0);
  Paint(&paint);
  EXPECT_EQ(session.table.selected, 0);
  EXPECT_EQ(window.list.GetCurSel(), 0);
  session.settings.padChars = 3;
  Paint(&paint);
  EXPECT_EQ(session.table.selected, 2);
  EXPECT_EQ(window.list.GetCurSel(), 2);
}

struct ContextCase {
  const char* name;
  bool document;
};

class TakenContextTest : public PaintStatusTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(TakenContextTest, WithoutAContextTakesTheWindowsAndGivesItBack) {
  if (GetParam().document) LoadExample();
  Paint(nullptr);
  EXPECT_EQ(window.taken, 1);
  EXPECT_EQ(window.released, 1);
  EXPECT_TRUE(window.releasedOwn);
  EXPECT_EQ(TextsOf(window.own).size(), GetParam().document ? 7u : 3u);
}

TEST_P(TakenContextTest, WithAContextLeavesTheWindowsAlone) {
  if (GetParam().document) LoadExample();
  Paint(&paint);
  EXPECT_EQ(window.taken, 0);
  EXPECT_EQ(window.released, 0);
  EXPECT_TRUE(window.own.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, TakenContextTest,
                         ::testing::Values(ContextCase{"NoDocument", false}, ContextCase{"Document", true}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PaintStatusTest, AWindowWithoutAContextStillRefreshesTheList) {
  window.giveContext = false;
  LoadExample();
  Paint(nullptr);
  EXPECT_EQ(window.released, 0);
  EXPECT_EQ(window.list.rows().size(), 5u);
}

TEST_F(PaintStatusTest, ControlsWithoutAWindowAreNeitherShownNorHidden) {
  window.exists[StatusControl::PrintButton] = false;
  window.hasList = false;
  LoadExample();
  Paint(&paint);
  EXPECT_EQ(window.shown.count(StatusControl::PrintButton), 0u);
  EXPECT_EQ(window.shown[StatusControl::ListBox], Visibility::Shown);
  EXPECT_EQ(session.table.selected, 2);
}

TEST_F(PaintStatusTest, DrawsInTheCellsOfTheSystemFont) {
  DrawCell(paint, {8, 20}, 22, 4, "name");
  DrawCount(paint, {8, 20}, 3, 6, -5, "Lines");
  EXPECT_EQ(TextsOf(paint), (Texts{"TextOut(176,80,\"name\")", "TextOut(24,120,\"-5 Lines\")"}));
}

TEST_F(PaintStatusTest, TextsTooWideForThePanelAreShortenedWithAnEllipsis) {
  // The recording context sets every character 6 wide: the 13 cells of 7 right of the info column, less
  // a cell of margin, hold 15 characters, the ellipsis one of them.
  std::strcpy(session.bodyFont().logFont.lfFaceName, "Liberation Sans Narrow Condensed");
  LoadExample("93-05-17 14.02  /text/a-rather-long-report-name-of-this-year.txt");
  Paint(&paint);
  const Texts texts = TextsOf(paint);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], kTitleFace);
  EXPECT_EQ(texts[1], "TextOut(154,16,\"Liberation San\xE2\x80\xA6\")");
  EXPECT_EQ(texts[4],
            "TextOut(154,64,\"a-rathe\xE2\x80\xA6"
            "ear.txt\")");
  window.width = 0;
  RecordingDC whole;
  DrawStatus(window, &whole, session);
  EXPECT_EQ(TextsOf(whole)[1], "TextOut(154,16,\"Liberation Sans Narrow Condensed\")");
}

// Toolkits paint for reasons of their own (a control's repaint can repaint the panel beneath it): a
// drawing alone must keep the row that the user picked.
TEST_F(PaintStatusTest, DrawingAloneChangesNeitherTheTableNorTheList) {
  LoadExample();
  Paint(&paint);
  SelectFitRow(session.table, 0);
  window.list.SetCurSel(0);
  RecordingDC again;
  DrawStatus(window, &again, session);
  EXPECT_EQ(session.table.selected, 0);
  EXPECT_EQ(window.list.GetCurSel(), 0);
  EXPECT_EQ(TextsOf(again), TextsOf(paint));
  session.settings.columns = 2;
  RefreshStatus(window, session);
  EXPECT_EQ(session.table.selected, 0) << "two columns of the example reach the minimum in no row";
  session.settings.columns = 1;
  RefreshStatus(window, session);
  EXPECT_EQ(session.table.selected, 2);
  EXPECT_EQ(window.list.GetCurSel(), 2);
}

TEST_F(PaintStatusTest, ACountKeepsToItsThirtyTwoCharacters) {
  DrawCount(paint, {7, 16}, 0, 0, -32768, "a label far longer than the room for it");
  EXPECT_EQ(TextsOf(paint), (Texts{"TextOut(0,0,\"-32768 a label far longer than \")"}));
}

}  // namespace
}  // namespace quira
