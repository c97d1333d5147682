#include "print/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/session.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/page_surface.h"
#include "platform/platform.h"
#include "print/printer_info.h"
#include "print/text_renderer.h"
#include "store/document.h"
#include "support/print_state.h"
#include "support/recording_surface.h"
#include "support/scripted_source.h"

namespace quira {
namespace {

using testing::RecordingSurface;
using testing::ScriptedSource;

// JobDC holds a reference to the driver that makes it, so the name is needed here, and ~JobDC is
// defined only after JobDriver is complete.
class JobDriver;

// Whether NEWFRAME calls the job's abort procedure. Consulted ends a cancelled job at the current
// page with SP_APPABORT; Ignored lets the remaining pages go out, after which the job calls
// AbortDoc instead of EndDoc.
enum class AbortCheck { Ignored, Consulted };

// A printer's job as a spooler behaves: the end of a page may ask whether to go on while the page goes
// out, and the finish may fail. It hands its record to the driver when it is deleted.
class WatchedJob final : public RecordingSurface {
 public:
  explicit WatchedJob(JobDriver& driver) : driver_(driver) {}
  ~WatchedJob() override;
  platform::JobResult endPage() override {
    const platform::JobResult scripted = RecordingSurface::endPage();
    if (abortCheck == AbortCheck::Consulted && keepGoing && !keepGoing()) return platform::JobResult::Stopped;
    return scripted;
  }
  platform::JobResult finish() override {
    RecordingSurface::finish();
    return finishResult;
  }
  std::string outputDescription() const override { return "/out/notes.txt.pdf"; }
  std::string failureDetail() const override { return detail; }

  AbortCheck abortCheck = AbortCheck::Ignored;
  platform::JobResult finishResult = platform::JobResult::Done;
  std::string detail;

 private:
  JobDriver& driver_;
};

class JobDriver final : public platform::PrinterDriver {
 public:
  JobDriver() = default;
  JobDriver(const JobDriver&) = delete;
  JobDriver& operator=(const JobDriver&) = delete;

  std::optional<platform::PageGeometry> pageOf(std::string_view, std::string_view) override {
    if (!unreachable.empty()) return std::nullopt;
    return RecordingSurface().page();
  }
  std::string whyUnreachable(std::string_view, std::string_view) override { return unreachable; }
  std::unique_ptr<platform::PrinterJob> openJob(std::string_view, std::string_view,
                                                const platform::JobOptions& = {}) override {
    ++contextsMade;
    jobThreadSeen = std::this_thread::get_id();
    if (contextsFail) return nullptr;
    auto dc = std::make_unique<WatchedJob>(*this);
    if (prepare) prepare(*dc);
    live = dc.get();
    return dc;
  }
  std::optional<platform::PrinterMode> currentMode(std::string_view, std::string_view) override { return std::nullopt; }
  platform::SetupChoices setupChoices(std::string_view, std::string_view) override { return {}; }
  bool applyMode(std::string_view, std::string_view, const platform::PrinterMode&) override { return false; }

  // Whatever happens while a job lives goes into its record, in order with its calls.
  void Log(std::string event) {
    // No lock guards live or the lists: the test's thread waits in join while the job's thread
    // logs.
    if (live != nullptr) {
      live->calls.push_back(std::move(event));
      return;
    }
    outside.push_back(std::move(event));
  }

  std::function<void(WatchedJob&)> prepare;
  std::string unreachable;  // why the printer cannot be reached; empty while it can
  bool contextsFail = false;
  int contextsMade = 0;
  std::thread::id jobThreadSeen;  // where the last job was opened
  WatchedJob* live = nullptr;
  std::vector<std::string> record;   // the calls of the last job, ending in "destroyed"
  std::vector<std::string> outside;  // what happened while no job lived
};

WatchedJob::~WatchedJob() {
  calls.push_back("destroyed");
  driver_.record = calls;
  driver_.live = nullptr;
}

// The window as a test scripts it: a started job runs on a thread of its own, which the host waits for
// before it finishes the job; what a test wants done when a page starts runs then, on the job's thread
// while the host waits. Everything it is asked to do is logged.
class ScriptedHost final : public PrintJobHost {
 public:
  explicit ScriptedHost(JobDriver& driver) : driver_(driver) {}

  bool ShowAbortDialog(std::string_view jobName, std::string_view deviceName, CancelToken& cancel) override {
    driver_.Log("ShowAbortDialog(" + std::string(jobName) + "|" + std::string(deviceName) + ")");
    // Kept for Cancel until CloseAbortDialog. With dialogShows false the job gives 401 without
    // closing a dialog.
    cancel_ = &cancel;
    return dialogShows;
  }
  void CloseAbortDialog() override {
    driver_.Log("CloseAbortDialog");
    cancel_ = nullptr;
  }
  void DisableParent() override { driver_.Log("DisableParent"); }
  void EnableParent() override { driver_.Log("EnableParent"); }
  // Runs a started job to its end as the window does, and gives its result; else the code it was refused
  // with.
  std::int16_t RunToEnd(JobStart start) {
    if (start.job == nullptr) return start.refused;
    std::thread job([&] {
      jobThread = std::this_thread::get_id();
      start.job->Run();
    });
    // Finish has to wait for the thread to end. The join also makes everything the job wrote
    // visible to Finish and to the test, which reads the driver's lists right after.
    job.join();
    return start.job->Finish();
  }
  void PageStarting(std::int16_t page, std::int16_t pages) override {
    driver_.Log("page " + std::to_string(page) + " of " + std::to_string(pages));
    // operator[] adds an empty list for a page without events, so the loop does nothing there. The
    // events run after the page is logged and before it is drawn.
    for (std::function<void()>& event : atPage[page]) event();
  }
  void DocumentEnded(std::string_view output) override { delivered.emplace_back(output); }

  // What the dialog's Cancel does.
  void Cancel() { cancel_->Cancel(); }

  bool dialogShows = true;
  std::map<int, std::vector<std::function<void()>>> atPage;
  std::vector<std::string> delivered;
  std::thread::id jobThread;

 private:
  JobDriver& driver_;
  CancelToken* cancel_ = nullptr;
};

// Messages go into the driver's log as well, so that a test sees when they came.
class LoggingPresenter final : public platform::MessagePresenter {
 public:
  explicit LoggingPresenter(JobDriver& driver) : driver_(driver) {}
  LoggingPresenter(const LoggingPresenter&) = delete;
  LoggingPresenter& operator=(const LoggingPresenter&) = delete;
  void Show(std::string_view text, std::string_view caption, std::string_view detail) override {
    // Kept with the caption, as in "ERROR: Nothing to print", while the log gets "message " and
    // the text alone; hence the substr(7) where a test turns one into the other.
    messages.push_back(std::string(caption) + ": " + std::string(text));
    details.emplace_back(detail);
    driver_.Log("message " + std::string(text));
  }
  std::vector<std::string> messages;
  std::vector<std::string> details;

 private:
  JobDriver& driver_;
};

// The record with each run of drawing calls as one "draw" and the end-of-job font selection named.
std::vector<std::string> Summary(const std::vector<std::string>& calls) {
  std::vector<std::string> summary;
  for (const std::string& call : calls) {
    if (call == "setFont(default font)") {
      summary.push_back("default font");
      continue;
    }
    const bool drawing = call.starts_with("setOrigin") || call.starts_with("drawText") || call.starts_with("setFont") ||
                         call.starts_with("setAlign") || call.starts_with("beginMarked") || call == "endMarked";
    if (!drawing) {
      summary.push_back(call);
      continue;
    }
    if (summary.empty() || summary.back() != "draw") summary.push_back("draw");
  }
  return summary;
}

int Count(const std::vector<std::string>& calls, std::string_view call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class PrintJobTest : public ::testing::Test {
 protected:
  PrintJobTest() {
    // Row 0 sets three lines a page in Arial 50, row 1 six in Arial 25. Seven lines thus take 3
    // pages by row 0 (3 + 3 + 1) and 2 by row 1 (6 + 1).
    state_.table().rows[0] = {20, 50, 3, 3, 3};
    state_.table().rows[1] = {10, 25, 6, 6, 2};
  }
  void SetUp() override {
    ASSERT_EQ(printer.status(), 0);
    Load(NumberedLines(7));
  }

  void Load(std::vector<std::string> lines) {
    state_.Load(std::move(lines), "Mon Mar  4 09:15:00 2024  /home/ann/notes.txt");
  }
  std::int16_t Print(std::string_view name = "notes.txt") {
    return host.RunToEnd(state_.session().StartPrint(host, name));
  }

  // The driver goes first: the session tests its printer as it is made.
  JobDriver driver;
  LoggingPresenter messages{driver};
  // In the entry, JOB is the name under which the lambda registers driver; the presenter goes in
  // with it so that messages of the start are caught too. Members are destroyed in reverse, so the
  // session goes before the driver and presenter it uses.
  testing::PrintState state_{"Office Laser,JOB,LPT1:", [this](platform::Platform& platform) {
                               platform.AddDriver("JOB", driver);
                               platform.set_presenter(&messages);
                             }};
  PrinterInfo& printer = state_.session().printer();
  ScriptedHost host{driver};
};

TEST_F(PrintJobTest, ADocumentThatNoRowHoldsIsReportedAndTouchesNoPrinter) {
  // The page metrics of a computation whose longest line of 500 characters left no width for a cell; the
  // message counts the characters that the document has, as the panel does.
  Load({"short", std::string(500, 'x')});
  // Zero pages in each row is how the table says that no layout holds the document. The job is
  // then refused before the dialog or a device context, and the printer's status stays 0.
  for (FitRow& row : state_.table().rows) row.pages = 0;
  state_.metrics().maxLineLength = 520;
  state_.metrics().cellsPerLine = 502;
  state_.settings().columns = 6;
  state_.metrics().columnWidth = 383;
  EXPECT_EQ(Print(), kNoLayoutFits);
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"ERROR: No layout fits: longest line 500 characters, 6 "
                                      "columns, page 2400 dots wide (characters narrower than a dot)"}));
  EXPECT_EQ(driver.contextsMade, 0);
  EXPECT_TRUE(driver.record.empty());
  EXPECT_EQ(driver.outside, (std::vector<std::string>{"message " + messages.messages[0].substr(7)}));
  // The printer is not to blame: the next document prints.
  EXPECT_EQ(printer.status(), 0);
  state_.table().rows[0].pages = 3;
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(host.delivered.size(), 1u);
}

TEST_F(PrintJobTest, ADocumentWithoutLinesSaysThereIsNothingToPrint) {
  Load({});
  // Both reasons to refuse hold now, no lines and no row with pages; the one about the lines must
  // win.
  for (FitRow& row : state_.table().rows) row.pages = 0;
  EXPECT_EQ(Print(), kNothingToPrint);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{"ERROR: Nothing to print: notes.txt has no lines"}));
  EXPECT_EQ(driver.contextsMade, 0);
  EXPECT_EQ(printer.status(), 0) << "the printer did nothing wrong";
  EXPECT_FALSE(StopsABatch(kNothingToPrint));
}

TEST_F(PrintJobTest, AThreePageJobSendsItsEscapesInOrderAndCleansUpInOrder) {
  EXPECT_EQ(Print(), 0);
  const std::vector<std::string> expected = {"setKeepGoing", "begin(notes.txt)",  //
                                             "page 1 of 3",  "draw",
                                             "endPage",  //
                                             "page 2 of 3",  "draw",
                                             "endPage",  //
                                             "page 3 of 3",  "draw",
                                             "endPage",  //
                                             "default font", "finish",
                                             "destroyed"};
  EXPECT_EQ(Summary(driver.record), expected);
  // The window is given back only once the job's thread has let the printer's job go.
  EXPECT_EQ(driver.outside, (std::vector<std::string>{"ShowAbortDialog(notes.txt|Office Laser)", "DisableParent",
                                                      "EnableParent", "CloseAbortDialog"}));
  EXPECT_NE(host.jobThread, std::thread::id());
  EXPECT_NE(host.jobThread, std::this_thread::get_id());
  EXPECT_EQ(driver.jobThreadSeen, host.jobThread) << "the job is opened on the job's thread";
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(printer.lastJobResult, platform::JobResult::Done);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(host.delivered, (std::vector<std::string>{"/out/notes.txt.pdf"}));
}

struct ResultCase {
  platform::JobResult endPage;  // what the end of a page gives from the second of three pages on
  const char* message;
  std::int16_t code;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << "end of page " << static_cast<int>(c.endPage);
}

class ResultTest : public PrintJobTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, TheLastEscapeResultDecidesTheMessageTheStatusAndTheReturnedCode) {
  const ResultCase& c = GetParam();
  driver.prepare = [&](WatchedJob& dc) { dc.endPageResults = {platform::JobResult::Done, c.endPage, c.endPage}; };
  EXPECT_EQ(Print(), c.code);
  EXPECT_EQ(printer.status(), c.code);
  EXPECT_EQ(printer.lastJobResult, c.endPage);
  const bool succeeded = c.endPage == platform::JobResult::Done;
  EXPECT_EQ(Count(driver.record, "endPage"), succeeded ? 3 : 2);
  EXPECT_EQ(Count(driver.record, "finish"), succeeded ? 1 : 0);
  EXPECT_EQ(Count(driver.record, "abort"), 0);
  if (c.message == nullptr) {
    EXPECT_TRUE(messages.messages.empty());
    return;
  }
  EXPECT_EQ(messages.messages, (std::vector<std::string>{std::string("ERROR: ") + c.message}));
  // The message comes once the job has cleaned up: the printer's job is gone by then.
  EXPECT_EQ(driver.outside.back(), std::string("message ") + c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Results, ResultTest,
    ::testing::Values(ResultCase{platform::JobResult::Done, nullptr, 0},
                      ResultCase{platform::JobResult::Stopped, nullptr, 0},
                      ResultCase{platform::JobResult::Failed, "General Print  (399)", 399},
                      ResultCase{platform::JobResult::CancelledThere, "Aborted in Print Manager  (397)", 397},
                      ResultCase{platform::JobResult::OutOfDisk, "Print out of disk space  (396)", 396},
                      ResultCase{platform::JobResult::OutOfMemory, "Print out of memory  (395)", 395},
                      // Results that no printer of ours gives have no text.
                      ResultCase{static_cast<platform::JobResult>(0), "?  (400)", 400},
                      ResultCase{static_cast<platform::JobResult>(-6), "?  (394)", 394},
                      ResultCase{static_cast<platform::JobResult>(-100), "?  (300)", 300}));

TEST_F(PrintJobTest, AFailedBeginPrintsNoPageYetEndsWithTheDefaultFont) {
  driver.prepare = [](WatchedJob& dc) { dc.beginResult = platform::JobResult::Failed; };
  EXPECT_EQ(Print(), 399);
  const std::vector<std::string> expected = {"setKeepGoing", "begin(notes.txt)", "default font", "destroyed"};
  EXPECT_EQ(Summary(driver.record), expected);
  EXPECT_EQ(printer.status(), 399);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{"ERROR: General Print  (399)"}));
}

struct FinishCase {
  platform::JobResult finish;
  const char* message;
  std::int16_t code;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
  *os << "finish " << static_cast<int>(c.finish);
}

class FinishTest : public PrintJobTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, AFailedFinishIsTheJobsFailure) {
  const FinishCase& c = GetParam();
  driver.prepare = [&](WatchedJob& dc) { dc.finishResult = c.finish; };
  EXPECT_EQ(Print(), c.code);
  EXPECT_EQ(printer.status(), c.code);
  EXPECT_EQ(printer.lastJobResult, c.finish);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{std::string("ERROR: ") + c.message}));
  EXPECT_TRUE(host.delivered.empty());
}

INSTANTIATE_TEST_SUITE_P(Results, FinishTest,
                         ::testing::Values(FinishCase{platform::JobResult::OutOfDisk, "Print out of disk space  (396)",
                                                      396},
                                           FinishCase{platform::JobResult::Failed, "General Print  (399)", 399},
                                           FinishCase{static_cast<platform::JobResult>(0), "?  (400)", 400}));

TEST_F(PrintJobTest, ACancelThatEndPageActsOnEndsTheJobQuietly) {
  Load(NumberedLines(15));
  driver.prepare = [](WatchedJob& dc) { dc.abortCheck = AbortCheck::Consulted; };
  host.atPage[2] = {[this] { host.Cancel(); }};
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(Count(driver.record, "endPage"), 2);
  EXPECT_EQ(Count(driver.record, "finish"), 0);
  EXPECT_EQ(Count(driver.record, "abort"), 0);
  EXPECT_EQ(printer.lastJobResult, platform::JobResult::Stopped);
  EXPECT_EQ(printer.status(), 0);
  EXPECT_TRUE(messages.messages.empty());
  // The cancel was that job's own: the next one prints whole.
  host.atPage.clear();
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(Count(driver.record, "endPage"), 5);
  EXPECT_EQ(Count(driver.record, "finish"), 1);
}

TEST_F(PrintJobTest, ACancelThatEndPageIgnoresPrintsTheRestAndAbandonsTheDocument) {
  Load(NumberedLines(15));
  host.atPage[2] = {[this] { host.Cancel(); }};
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(Count(driver.record, "endPage"), 5);
  EXPECT_EQ(Count(driver.record, "abort"), 1);
  EXPECT_EQ(Count(driver.record, "finish"), 0);
  EXPECT_TRUE(host.delivered.empty()) << "an abandoned document went nowhere";
  EXPECT_EQ(printer.status(), 0);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PrintJobTest, TheAbortProcedureAnswersTheJobsCancelFromThePageItCameOn) {
  Load(NumberedLines(15));
  for (const int cancelAt : {1, 2, 5}) {
    WatchedJob* live = nullptr;
    driver.prepare = [&live](WatchedJob& dc) {
      dc.abortCheck = AbortCheck::Consulted;
      live = &dc;
    };
    std::vector<bool> answers;
    host.atPage.clear();
    host.atPage[cancelAt] = {[&] {
      answers.push_back(live->keepGoing());
      host.Cancel();
      answers.push_back(live->keepGoing());
    }};
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "cancelled at page " << cancelAt;
    EXPECT_EQ(Count(driver.record, "endPage"), cancelAt);
    EXPECT_EQ(Count(driver.record, "finish"), 0);
    EXPECT_EQ(printer.lastJobResult, platform::JobResult::Stopped);
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PrintJobTest, AStoredPrinterFailureIsShownAtOnceAndStopsTheJob) {
  for (std::int16_t stored : {404, 405, 396}) {
    messages.messages.clear();
    driver.outside.clear();
    printer.set_status(stored);
    EXPECT_EQ(Print(), stored);
    EXPECT_EQ(printer.status(), stored);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].ends_with("  (" + std::to_string(stored) + ")")) << messages.messages[0];
    EXPECT_EQ(driver.outside.size(), 1u) << "no dialog, only the message";
  }
  EXPECT_EQ(messages.messages[0], "ERROR: Print out of disk space  (396)");
  EXPECT_EQ(driver.contextsMade, 0);
}

TEST_F(PrintJobTest, AJobThatFailedStopsTheNextUntilThePrinterIsTestedAgain) {
  driver.prepare = [](WatchedJob& dc) {
    dc.endPageResults = {platform::JobResult::OutOfDisk};
    dc.detail = "/out: No space left on device";
  };
  EXPECT_EQ(Print(), 396);
  driver.prepare = nullptr;
  EXPECT_EQ(Print(), 396);
  EXPECT_EQ(driver.contextsMade, 1);
  EXPECT_EQ(messages.messages, (std::vector<std::string>(2, "ERROR: Print out of disk space  (396)")));
  // The next Print says what failed first and how to get the printer back.
  EXPECT_EQ(messages.details,
            (std::vector<std::string>{"/out: No space left on device",
                                      "an earlier job failed: /out: No space left on device; Setup Printer "
                                      "tries the printer again"}));
  printer.Page();
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(driver.contextsMade, 2);
}

TEST_F(PrintJobTest, AnUnreachablePrinterSaysWhy) {
  driver.unreachable = "/srv/out: No such file or directory";
  printer.Page();
  EXPECT_EQ(printer.status(), 404);
  EXPECT_EQ(Print(), 404);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{"ERROR: CreateIC(Printer)  (404)"}));
  EXPECT_EQ(messages.details, (std::vector<std::string>{"/srv/out: No such file or directory"}));
  EXPECT_EQ(driver.contextsMade, 0);
  driver.unreachable.clear();
  printer.Page();
  EXPECT_EQ(printer.statusDetail(), "");
  EXPECT_EQ(Print(), 0);
}

TEST_F(PrintJobTest, ADialogThatCannotBeShownGives401) {
  host.dialogShows = false;
  EXPECT_EQ(Print(), 401);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{"ERROR: MakeWindow(Dlg)  (401)"}));
  // DisableParent is missing because the job was given up first, and CloseAbortDialog because no
  // dialog was shown.
  EXPECT_EQ(driver.outside,
            (std::vector<std::string>{"ShowAbortDialog(notes.txt|Office Laser)", "message MakeWindow(Dlg)  (401)"}));
  EXPECT_EQ(driver.contextsMade, 0);
  EXPECT_EQ(printer.status(), 0);
}

TEST_F(PrintJobTest, NoDeviceContextGives402AfterTheDialogIsGone) {
  driver.contextsFail = true;
  EXPECT_EQ(Print(), 402);
  // The context is asked for after the dialog is up and the parent disabled, so both are undone
  // before the message. No context lived, which puts all of it into outside.
  EXPECT_EQ(driver.outside,
            (std::vector<std::string>{"ShowAbortDialog(notes.txt|Office Laser)", "DisableParent", "EnableParent",
                                      "CloseAbortDialog", "message CreateDC(Printer)  (402)"}));
  EXPECT_EQ(printer.status(), 0);
}

TEST_F(PrintJobTest, ADocumentEndingAtTheBottomOfAPageGetsNoEmptyPage) {
  for (int lines : {6, 3, 9}) {
    Load(NumberedLines(lines));
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(Count(driver.record, "endPage"), lines / 3) << lines << " lines";
    EXPECT_EQ(Count(driver.record, "finish"), 1);
  }
}

TEST_F(PrintJobTest, ARepaintOrACloseDuringAJobChangesNothingOfWhatItDraws) {
  Load(NumberedLines(10));
  state_.table().selected = 1;
  ASSERT_EQ(Print(), 0);
  const std::vector<std::string> undisturbed = driver.record;
  ASSERT_EQ(Count(undisturbed, "endPage"), 2);

  host.atPage[2] = {[this] {
                      // A repaint recomputes the table and puts the default row back.
                      state_.table().selected = 0;
                      state_.table().rows[1] = FitRow{};
                      state_.metrics().columnWidth = 10;
                    },
                    [this] {
                      state_.settings().printTitle = 0;
                      state_.settings().topMargin = 400;
                    },
                    [this] { state_.session().documents.Close(); }};
  ASSERT_EQ(Print(), 0);
  EXPECT_EQ(driver.record, undisturbed);
  EXPECT_EQ(state_.table().selected, 0) << "the changes were made";
}

TEST_F(PrintJobTest, BatchJobNamesCarryTheFilesPositionAndLongNamesStayWhole) {
  const std::string longName(120, 'n');
  struct Case {
    std::string name;
    int number;
    int count;
    std::string expected;
  };
  const Case cases[] = {
      {"REPORT.TXT", 2, 5, "REPORT.TXT  (2 of 5)"},
      {"notes.txt", 1, 1, "notes.txt  (1 of 1)"},
      {longName, 12, 30, longName + "  (12 of 30)"},
  };
  for (const Case& c : cases) EXPECT_EQ(BatchJobName(c.name, c.number, c.count), c.expected);

  const std::string name = BatchJobName("notes.txt", 2, 3);
  EXPECT_EQ(Print(name), 0);
  EXPECT_EQ(driver.outside.front(), "ShowAbortDialog(notes.txt  (2 of 3)|Office Laser)");
  EXPECT_EQ(Count(driver.record, "begin(notes.txt  (2 of 3))"), 1);
}

TEST_F(PrintJobTest, ThePrintButtonPrintsTheDocumentUnderItsNameAndNothingWithoutOne) {
  EXPECT_EQ(host.RunToEnd(PrintCurrentDocument(state_.session(), host)), 0);
  EXPECT_EQ(Count(driver.record, "begin(notes.txt)"), 1);
  EXPECT_EQ(driver.contextsMade, 1);

  state_.session().documents.Close();
  driver.outside.clear();
  EXPECT_EQ(host.RunToEnd(PrintCurrentDocument(state_.session(), host)), 0);
  EXPECT_EQ(driver.contextsMade, 1);
  EXPECT_TRUE(driver.outside.empty());
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(PrintJobTest, TheListSelectsOnEveryNotificationAndPrintsOnADoubleClick) {
  state_.settings().printTitle = 0;
  EXPECT_EQ(host.RunToEnd(ChooseRow(state_.session(), RowChoice::Select, 1, host)), 0);
  EXPECT_EQ(state_.table().selected, 1);
  EXPECT_EQ(driver.contextsMade, 0);

  // Nothing selected in the list: the row picked before prints.
  EXPECT_EQ(host.RunToEnd(ChooseRow(state_.session(), RowChoice::Activate, -1, host)), 0);
  EXPECT_EQ(driver.contextsMade, 1);
  EXPECT_EQ(Count(driver.record, "setFont(font Arial 25)"), 1);

  EXPECT_EQ(host.RunToEnd(ChooseRow(state_.session(), RowChoice::Activate, 0, host)), 0);
  EXPECT_EQ(driver.contextsMade, 2);
  EXPECT_EQ(Count(driver.record, "setFont(font Arial 50)"), 1);
}

// What each page that went out drew, as "page n of m" and the texts in order, a page ending at its
// NewFrame.
std::vector<std::vector<std::string>> PagesSent(const std::vector<std::string>& calls) {
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> page;
  for (const std::string& call : calls) {
    if (call == "endPage") {
      pages.push_back(page);
      page.clear();
    } else if (call.starts_with("page ")) {
      page.push_back(call);
    } else if (call.starts_with("drawText(")) {
      const std::size_t quote = call.find('"');
      page.push_back(call.substr(quote + 1, call.size() - quote - 3));
    }
  }
  EXPECT_TRUE(page.empty()) << "drawn after the last NewFrame: " << page.front();
  return pages;
}

// The page of the 15-line document (3 lines a page, 5 pages) as it goes out: its title with the document's
// numbers and its three lines.
std::vector<std::string> FullPage(int page) {
  const std::string title = "Mon Mar  4 09:15:00 2024  /home/ann/notes.txt  " + std::to_string(page) + "/5";
  std::vector<std::string> texts = {"page " + std::to_string(page) + " of 5", title};
  for (int line = 3 * page - 2; line <= 3 * page; ++line) texts.push_back("line " + std::to_string(line));
  return texts;
}

struct RangeCase {
  const char* ranges;
  std::vector<int> pages;  // the pages that go out, in order
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << '"' << c.ranges << '"';
}

class PageRangeTest : public PrintJobTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PageRangeTest, OnlyThePagesNamedGoOutWithTheDocumentsNumbers) {
  const RangeCase& c = GetParam();
  Load(NumberedLines(15));
  PrintInputs inputs = state_.Inputs();
  inputs.job.pageRanges = c.ranges;
  EXPECT_EQ(host.RunToEnd(StartPrintJob(printer, host, inputs, "notes.txt")), 0);
  std::vector<std::vector<std::string>> expected;
  for (int page : c.pages) expected.push_back(FullPage(page));
  EXPECT_EQ(PagesSent(driver.record), expected);
  EXPECT_EQ(Count(driver.record, "endPage"), static_cast<int>(c.pages.size()));
  EXPECT_EQ(Count(driver.record, "finish"), 1);
  EXPECT_EQ(Count(driver.record, "abort"), 0);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(printer.status(), 0);
  EXPECT_EQ(host.delivered.size(), 1u);
}

// An empty range means the whole document. An open range such as 3- runs to the last page, 4-9 is
// cut to 4 and 5, and in 2,5-7,40 the parts past page 5 drop out without an error as long as one
// page remains.
INSTANTIATE_TEST_SUITE_P(Ranges, PageRangeTest,
                         ::testing::Values(RangeCase{"", {1, 2, 3, 4, 5}}, RangeCase{"1-5", {1, 2, 3, 4, 5}},
                                           RangeCase{"2", {2}}, RangeCase{"1-2,4", {1, 2, 4}},
                                           RangeCase{"3-", {3, 4, 5}}, RangeCase{"5", {5}}, RangeCase{"4-9", {4, 5}},
                                           RangeCase{"2,5-7,40", {2, 5}}, RangeCase{"1,3,5", {1, 3, 5}}));

TEST_F(PrintJobTest, APagePassedOverTakesTheLinesOfAllItsColumns) {
  // Two columns of three lines: six lines a page, so page 2 of 3 holds lines 7 to 12.
  Load(NumberedLines(15));
  state_.settings().columns = 2;
  PrintInputs inputs = state_.Inputs();
  inputs.job.pageRanges = "2";
  EXPECT_EQ(host.RunToEnd(StartPrintJob(printer, host, inputs, "notes.txt")), 0);
  const std::vector<std::vector<std::string>> expected = {
      {"page 2 of 3", "Mon Mar  4 09:15:00 2024  /home/ann/notes.txt  2/3", "line 7", "line 8", "line 9", "line 10",
       "line 11", "line 12"}};
  EXPECT_EQ(PagesSent(driver.record), expected);
}

TEST_F(PrintJobTest, AJobStopsAfterTheLastPageNamed) {
  // Pages past the range are never laid out: the job ends as soon as the last page named went out.
  Load(NumberedLines(15));
  PrintInputs inputs = state_.Inputs();
  inputs.job.pageRanges = "2";
  host.atPage[3] = {[this] { host.Cancel(); }};
  EXPECT_EQ(host.RunToEnd(StartPrintJob(printer, host, inputs, "notes.txt")), 0);
  const std::vector<std::string> expected = {"setKeepGoing", "begin(notes.txt)", "page 2 of 5", "draw",
                                             "endPage",      "default font",     "finish",      "destroyed"};
  EXPECT_EQ(Summary(driver.record), expected);
  EXPECT_EQ(host.delivered.size(), 1u);
}

struct NoPageCase {
  std::vector<std::string> lines;
  const char* ranges;
  const char* message;
};

void PrintTo(const NoPageCase& c, std::ostream* os) {
  *os << '"' << c.ranges << "\" of " << c.lines.size() << " lines";
}

class NoPageInRangeTest : public PrintJobTest, public ::testing::WithParamInterface<NoPageCase> {};

TEST_P(NoPageInRangeTest, ARangeThatNamesNoPageOfTheDocumentPrintsNothingAndSaysSo) {
  const NoPageCase& c = GetParam();
  Load(c.lines);
  PrintInputs inputs = state_.Inputs();
  inputs.job.pageRanges = c.ranges;
  // Both a valid range without pages and text that is no range end in this one code; only the
  // message tells them apart.
  EXPECT_EQ(host.RunToEnd(StartPrintJob(printer, host, inputs, "notes.txt")), kNoPageInRange);
  EXPECT_EQ(messages.messages, (std::vector<std::string>{std::string("ERROR: ") + c.message}));
  EXPECT_EQ(driver.contextsMade, 0) << "the printer is not touched";
  EXPECT_EQ(driver.outside, (std::vector<std::string>{std::string("message ") + c.message}));
  EXPECT_EQ(printer.status(), 0) << "the printer did nothing wrong";
  EXPECT_FALSE(StopsABatch(kNoPageInRange)) << "the next file of a batch may have those pages";
}

// Seven lines make 3 pages, so 4-6 lies past the end; for 9,4- the message names 4-, which covers
// 9 as well. Two lines make one page, reported in the singular. 0 is rejected just as 1-x is,
// since pages count from 1.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NoPageInRangeTest,
    ::testing::Values(
        NoPageCase{NumberedLines(7), "4-6", "Nothing to print: page range 4-6 names no page of notes.txt (3 pages)"},
        NoPageCase{NumberedLines(7), "9,4-", "Nothing to print: page range 4- names no page of notes.txt (3 pages)"},
        NoPageCase{NumberedLines(2), "2", "Nothing to print: page range 2 names no page of notes.txt (1 page)"},
        NoPageCase{NumberedLines(7), "1-x", "Not a page range: 1-x (pages are numbers and ranges such as 1-3,7)"},
        NoPageCase{NumberedLines(7), "0", "Not a page range: 0 (pages are numbers and ranges such as 1-3,7)"}));

}  // namespace
}  // namespace quira
