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
#include "platform/page_surface.h"
#include "store/document.h"
#include "support/print_state.h"
#include "support/recording_surface.h"

namespace quira {
namespace {

using Texts = std::vector<std::string>;
using testing::MakeDocument;
using testing::RecordingSurface;

Texts TextsOf(const RecordingSurface& dc) {
  Texts texts;
  for (const std::string& call : dc.calls) {
    if (call.rfind("drawText(", 0) == 0) texts.push_back(call);
  }
  return texts;
}

const std::string kTitleFace = "drawText(154,0,\"Times New Roman\")";
const std::string kBodyFace = "drawText(154,16,\"Arial\")";
const std::string kTabSize = "drawText(154,32,\"8 Tab Size\")";
const Texts kDocumentLines = {"drawText(7,48,\" pgs    pts    lpp     x%\")", "drawText(154,64,\"readme.txt\")",
                              "drawText(154,80,\"80 Maxlen\")", "drawText(154,96,\"250 Lines\")"};

class StatusDisplayTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  // Fixes page and font measures so that the example document gives the same candidates in every
  // test.
  StatusDisplayTest() {
    session.metrics.horzRes = 2400;
    session.metrics.vertRes = 3150;
    session.bodyFont().height100 = testing::kHeight100;
    session.bodyFont().width100 = testing::kWidth100;
  }

  void LoadExample(const std::string& title = "93-05-17 14.02  /text/readme.txt") {
    session.documents.Install(MakeDocument(250, 80, title));
  }
  // What a repaint of the window does: the table brought up to date, then its view drawn.
  StatusView Paint(platform::PageSurface& dc) {
    session.ComputeFitTable();
    StatusView view = ViewOf(session);
    DrawStatus(dc, session, view, cells, width);
    return view;
  }

  CellSize cells{7, 16};
  int width = 36 * 7;
  RecordingSurface paint;
};

TEST_F(StatusDisplayTest, WithADocumentDrawsEveryLineAndListsTheCandidates) {
  LoadExample();
  const StatusView view = Paint(paint);
  Texts expected = {kTitleFace, kBodyFace, kTabSize};
  expected.insert(expected.end(), kDocumentLines.begin(), kDocumentLines.end());
  EXPECT_EQ(TextsOf(paint), expected);
  EXPECT_TRUE(view.document);
  ASSERT_EQ(view.candidates.rows.size(), 5u);
  EXPECT_EQ(view.candidates.rows[4].text, "    2     5.7   125     32");
  // The list holds points in tenths, so 57 is shown as 5.7. At 125 lines to a page the 250 lines
  // fill exactly 2 pages.
  EXPECT_EQ(view.candidates.rows[4].numbers, (FitListNumbers{2, 57, 125, 32}));
  EXPECT_EQ(view.candidates.selected, 2);
  EXPECT_EQ(session.table.selected, 2);
}

// What each text stands for and how it may be cut is what the screen reader and the listing go by.
TEST_F(StatusDisplayTest, EveryTextKnowsWhatItIsAndWhereItMayBeCut) {
  LoadExample();
  session.ComputeFitTable();
  // Each entry gives the item, its column and row in cells, the whole text, and where it may be
  // cut. Counts and the header have no cut, while a file name is cut in the middle so that its
  // ending stays visible.
  const std::vector<PanelText> expected = {
      {PanelItem::TitleFace, 22, 0, "Times New Roman", Cut::End},
      {PanelItem::BodyFace, 22, 1, "Arial", Cut::End},
      {PanelItem::TabSize, 22, 2, "8 Tab Size", std::nullopt},
      {PanelItem::ListHeader, 1, 3, " pgs    pts    lpp     x%", std::nullopt},
      {PanelItem::DocumentName, 22, 4, "readme.txt", Cut::Middle},
      {PanelItem::MaxLength, 22, 5, "80 Maxlen", std::nullopt},
      {PanelItem::LineCount, 22, 6, "250 Lines", std::nullopt},
  };
  EXPECT_EQ(ViewOf(session).texts, expected);
}

TEST_F(StatusDisplayTest, DrawsThePreviewFirstInTheBoxOfSevenBySixteenCells) {
  LoadExample();
  Paint(paint);
  ASSERT_GE(paint.calls.size(), 3u);
  EXPECT_EQ(paint.calls[0], "setOrigin(57,2)");
  EXPECT_EQ(paint.calls[2], "drawRectangle(0,0,32,44)");
  EXPECT_EQ(paint.originX, 0);
  EXPECT_EQ(paint.originY, 0);
}

TEST_F(StatusDisplayTest, WithoutADocumentDrawsOnlyFontsAndTabSizeAndListsNothing) {
  session.table.selected = 3;
  const StatusView view = Paint(paint);
  EXPECT_EQ(TextsOf(paint), (Texts{kTitleFace, kBodyFace, kTabSize}));
  EXPECT_EQ(paint.calls[0], "setOrigin(57,2)");
  EXPECT_FALSE(view.document);
  EXPECT_TRUE(view.candidates.rows.empty());
  EXPECT_EQ(view.candidates.selected, -1);
  EXPECT_EQ(session.table.selected, 3);
}

TEST_F(StatusDisplayTest, WithTheTitleOffLeavesRowZeroEmpty) {
  session.settings.printTitle = 0;
  session.settings.tabSize = 4;
  LoadExample();
  Paint(paint);
  Texts expected = {kBodyFace, "drawText(154,32,\"4 Tab Size\")"};
  expected.insert(expected.end(), kDocumentLines.begin(), kDocumentLines.end());
  EXPECT_EQ(TextsOf(paint), expected);
}

TEST_F(StatusDisplayTest, ADocumentWithoutANameStillShowsItsLengthAndLines) {
  LoadExample("no separator here");
  Paint(paint);
  const Texts texts = TextsOf(paint);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[4], "drawText(154,64,\"\")");
  EXPECT_EQ(texts[5], "drawText(154,80,\"80 Maxlen\")");
  EXPECT_EQ(texts[6], "drawText(154,96,\"250 Lines\")");
}

TEST_F(StatusDisplayTest, APaintKeepsThePickedRowWhileTheRowsStayAndPutsTheDefaultBackWhenTheyChange) {
  LoadExample();
  Paint(paint);
  SelectFitRow(session.table, 0);
  EXPECT_EQ(Paint(paint).candidates.selected, 0);
  EXPECT_EQ(session.table.selected, 0);
  // The new padding changes the rows, so the pick of row 0 gives way to the default, row 2, at the
  // next paint.
  session.settings.padChars = 3;
  EXPECT_EQ(Paint(paint).candidates.selected, 2);
  EXPECT_EQ(session.table.selected, 2);
}

TEST_F(StatusDisplayTest, DrawsInTheCellsOfTheSystemFont) {
  DrawCell(paint, {8, 20}, 22, 4, "name");
  DrawCount(paint, {8, 20}, 3, 6, -5, "Lines");
  EXPECT_EQ(TextsOf(paint), (Texts{"drawText(176,80,\"name\")", "drawText(24,120,\"-5 Lines\")"}));
}

TEST_F(StatusDisplayTest, TextsTooWideForThePanelAreShortenedWithAnEllipsis) {
  // The recording context sets every character 6 wide: the 13 cells of 7 right of the info column, less
  // a cell of margin, hold 15 characters, the ellipsis one of them.
  session.bodyFont().fontRequest.face = "Liberation Sans Narrow Condensed";
  LoadExample("93-05-17 14.02  /text/a-rather-long-report-name-of-this-year.txt");
  const StatusView view = Paint(paint);
  const Texts texts = TextsOf(paint);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], kTitleFace);
  EXPECT_EQ(texts[1], "drawText(154,16,\"Liberation San\xE2\x80\xA6\")");
  EXPECT_EQ(texts[4],
            "drawText(154,64,\"a-rathe\xE2\x80\xA6"
            "ear.txt\")");
  // The view keeps the texts whole: only the drawing shortens them.
  EXPECT_EQ(view.texts[1].text, "Liberation Sans Narrow Condensed");
  EXPECT_EQ(view.texts[4].text, "a-rather-long-report-name-of-this-year.txt");
  RecordingSurface whole;
  DrawStatus(whole, session, view, cells, 0);
  EXPECT_EQ(TextsOf(whole)[1], "drawText(154,16,\"Liberation Sans Narrow Condensed\")");
}

// Toolkits paint for reasons of their own (a control's repaint can repaint the panel beneath it): a
// drawing alone must keep the row that the user picked.
TEST_F(StatusDisplayTest, DrawingAloneChangesNeitherTheTableNorTheList) {
  LoadExample();
  Paint(paint);
  SelectFitRow(session.table, 0);
  RecordingSurface again;
  const StatusView view = ViewOf(session);
  DrawStatus(again, session, view, cells, width);
  EXPECT_EQ(session.table.selected, 0);
  EXPECT_EQ(view.candidates.selected, 0);
  EXPECT_EQ(TextsOf(again), TextsOf(paint));
  session.settings.columns = 2;
  session.ComputeFitTable();
  EXPECT_EQ(session.table.selected, 0) << "two columns of the example reach the minimum in no row";
  session.settings.columns = 1;
  session.ComputeFitTable();
  EXPECT_EQ(session.table.selected, 2);
  EXPECT_EQ(ViewOf(session).candidates.selected, 2);
}

TEST_F(StatusDisplayTest, ACountKeepsToItsThirtyTwoCharacters) {
  DrawCount(paint, {7, 16}, 0, 0, -32768, "a label far longer than the room for it");
  EXPECT_EQ(TextsOf(paint), (Texts{"drawText(0,0,\"-32768 a label far longer than \")"}));
  EXPECT_EQ(CountText(-32768, "a label far longer than the room for it"), "-32768 a label far longer than ");
}

}  // namespace
}  // namespace quira
