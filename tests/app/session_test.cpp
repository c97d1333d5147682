#include "app/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_documents.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/fake_driver.h"
#include "support/print_state.h"

namespace quira {
namespace {

using testing::MakeDocument;

// Keeps, in one log, what the start-up asks of the fonts and what it shows.
class StartLog final : public platform::FontSystem, public platform::MessagePresenter {
 public:
  explicit StartLog(platform::Platform& platform) {
    platform.fonts = this;
    platform.set_presenter(this);
  }
  platform::FontMetrics MeasureOnDisplay(const platform::FontRequest& font) override {
    events.push_back(std::string("measure ") + font.face);
    return {100, 80, 20, 40};
  }
  void Show(std::string_view text, std::string_view, std::string_view) override {
    events.push_back("message " + std::string(text));
  }

  std::vector<std::string> events;
};

TEST(SessionStart, ReadsThePrinterAndItsPageThenMeasuresTheTitleFaceThenTheBody) {
  testing::FakePlatform fakes;
  fakes.driver.printers["Office"] = {2480, 3508, 300};
  StartLog log(fakes.platform);
  // The first part of the entry is the name under which the fake driver holds the printer, so its
  // page of 2480 by 3508 ends up in the metrics.
  Session session(fakes.platform, testing::Entry("Office,FAKE,office"));
  EXPECT_EQ(log.events, (std::vector<std::string>{"measure Times New Roman", "measure Arial"}));
  EXPECT_EQ(session.printer().status(), 0);
  EXPECT_EQ(session.metrics.horzRes, 2480);
  EXPECT_EQ(session.metrics.vertRes, 3508);
  EXPECT_EQ(session.bodyFont().width100, 40);
}

TEST(SessionStart, ABrokenEntryIsShownBeforeAnythingElseHappens) {
  testing::FakePlatform fakes;
  StartLog log(fakes.platform);
  Session session(fakes.platform, testing::Entry("only a name"));
  // The message comes before both measurements, and the start-up still goes on to measure the
  // fonts after it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"message GetProfileString(device=)  (405)", "measure Times New Roman",
                                                  "measure Arial"}));
  // The page is then read from a printer of no names, which fails and leaves 404 for the first job.
  EXPECT_EQ(session.printer().status(), 404);
  EXPECT_EQ(session.metrics.horzRes, 0);
  // The resolution is 300 although no printer supplied one, while the page size stays 0.
  EXPECT_EQ(session.metrics.logPixelsY, 300);
}

class SessionTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  // Replaces page and font measures with fixed ones, so that the rows expected below do not depend
  // on what the fakes report at start-up.
  SessionTest() {
    session.metrics.horzRes = 2400;
    session.metrics.vertRes = 3150;
    session.bodyFont().height100 = testing::kHeight100;
    session.bodyFont().width100 = testing::kWidth100;
  }
};

TEST_F(SessionTest, ComputesTheTableOfTheCurrentDocument) {
  session.documents.Install(MakeDocument(1000, 80));
  EXPECT_EQ(session.ComputeFitTable(), 0);
  // The 63 and the 16 belong together: 15 pages of 63 lines hold 945, so 1000 lines need a
  // sixteenth page.
  EXPECT_EQ(session.table.rows[4], (FitRow{19, 48, 63, 63, 16}));
  EXPECT_EQ(session.table.selected, 4);
  EXPECT_EQ(session.metrics.lineCount, 1000);
}

TEST_F(SessionTest, WithoutADocumentNothingChanges) {
  // The return value 8 tells that there is no document. The table keeps -1, no row selected, and
  // the line count stays 0.
  EXPECT_EQ(session.ComputeFitTable(), 8);
  EXPECT_EQ(session.table.selected, -1);
  EXPECT_EQ(session.metrics.lineCount, 0);
}

TEST_F(SessionTest, APickedRowHoldsWhileTheRowsStayTheSame) {
  session.documents.Install(MakeDocument(250, 80));
  session.ComputeFitTable();
  SelectFitRow(session.table, 0);
  EXPECT_EQ(session.JobInputs().row, session.table.rows[0]);
  // Computes again with nothing changed. The pick of row 0 has to survive, because a job takes its
  // row from the selection.
  session.ComputeFitTable();
  EXPECT_EQ(session.table.selected, 0);
  EXPECT_EQ(session.JobInputs().row, session.table.rows[0]);
}

// The change is a plain function pointer, so the lambdas in the table cannot capture anything. The
// name becomes part of the test's name and may hold only letters, digits and underscores.
struct ChangeCase {
  const char* name;
  void (*change)(Session&);
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

// SessionTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PickLetGoTest : public SessionTest, public ::testing::WithParamInterface<ChangeCase> {};

// Whatever moves the rows or their default lets the pick go, back to the default of the new rows.
TEST_P(PickLetGoTest, WhenTheRowsOrTheirDefaultChange) {
  session.documents.Install(MakeDocument(250, 80));
  session.ComputeFitTable();
  SelectFitRow(session.table, 1);
  GetParam().change(session);
  session.ComputeFitTable();
  const std::int16_t picked = session.table.selected;
  // Works on a copy, so the session's table is left alone. The free ComputeFitTable selects the
  // default for these rows, which is what the session should have gone back to.
  FitTable fresh = session.table;
  quira::ComputeFitTable(fresh, session.metrics, session.settings, session.bodyFont(), session.document().get());
  EXPECT_EQ(picked, fresh.selected);
  // Needed beside the check above: if the default were row 1 itself, a pick wrongly kept would
  // pass unnoticed.
  EXPECT_NE(picked, 1);
}

// A new document of the same shape yields the same row numbers, so the first case holds only if
// the session also notices that the document is another one.
INSTANTIATE_TEST_SUITE_P(Changes, PickLetGoTest,
                         ::testing::Values(ChangeCase{"AnotherDocumentOfTheSameShape",
                                                      [](Session& s) { s.documents.Install(MakeDocument(250, 80)); }},
                                           ChangeCase{"AnotherColumnCount", [](Session& s) { s.settings.columns = 2; }},
                                           ChangeCase{"AnotherMinimumHeightThatMovesTheDefault",
                                                      [](Session& s) { s.settings.minCharHeight = 20; }},
                                           ChangeCase{"AnotherPage", [](Session& s) { s.metrics.vertRes = 2000; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AJobTakesWhatIsInForceWhenItStarts) {
  session.documents.Install(MakeDocument(250, 80));
  EXPECT_EQ(session.JobInputs().row.pages, 0) << "no table computed yet";
  session.ComputeFitTable();
  // Taken before the settings, metrics and document are changed, to show that the inputs hold
  // copies of the first two.
  const PrintInputs inputs = session.JobInputs();
  session.settings.columns = 3;
  session.metrics.columnWidth = 5;
  session.documents.Close();
  EXPECT_EQ(inputs.row, (FitRow{19, 48, 63, 63, 4}));
  EXPECT_EQ(inputs.settings.columns, 1);
  EXPECT_EQ(inputs.metrics.columnWidth, 2300);
  // The inputs share ownership of the document, so closing it in the session does not free it
  // under a running job.
  ASSERT_NE(inputs.document, nullptr);
  EXPECT_EQ(inputs.document->LineCount(), 250);
  // The fonts are passed as pointers into the session, unlike the rest, so the session has to
  // outlive the inputs.
  EXPECT_EQ(inputs.titleFont, &session.titleFont());
  EXPECT_EQ(inputs.bodyFont, &session.bodyFont());
}

TEST(SessionEnd, LetsTheDocumentGo) {
  std::weak_ptr<const LineStore> document;
  {
    testing::SessionFixture fixture;
    Session& session = fixture.session;
    std::shared_ptr<const LineStore> made = MakeDocument(10, 10);
    document = made;
    // Moved, so that the local pointer no longer owns the document and the next check proves that
    // the session does.
    session.documents.Install(std::move(made));
    EXPECT_FALSE(document.expired());
  }
  EXPECT_TRUE(document.expired());
}

}  // namespace
}  // namespace quira
