#include "printers/cups/cups_driver.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/text_encoding.h"
#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/scoped_env.h"
#include "support/silent_server.h"
#include "support/slow_relay.h"

namespace quira::platform {
namespace {

using testing::PrivateCups;

constexpr auto kJobTimeout = std::chrono::seconds(90);
constexpr auto kPoll = std::chrono::milliseconds(100);

struct ServerJob {
  int id = 0;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string title;
};

// Every job that the scheduler knows on the queue, finished ones included, newest last.
std::vector<ServerJob> JobsOn(const std::string& queue, const char* server = nullptr) {
  std::vector<ServerJob> found;
  http_t* http = httpConnect2(server != nullptr ? server : cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                              cupsEncryption(), 1, 3000, nullptr);
  if (http == nullptr) return found;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i) found.push_back({jobs[i].id, jobs[i].state, jobs[i].title ? jobs[i].title : ""});
  cupsFreeJobs(count, jobs);
  httpClose(http);
  std::sort(found.begin(), found.end(), [](const ServerJob& a, const ServerJob& b) { return a.id < b.id; });
  return found;
}

std::optional<ServerJob> LastJobOn(const std::string& queue, const char* server = nullptr) {
  std::vector<ServerJob> jobs = JobsOn(queue, server);
  if (jobs.empty()) return std::nullopt;
  return jobs.back();
}

// The state the job settles in once the scheduler is done with it.
ipp_jstate_t FinalState(const std::string& queue, int id, const char* server = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + kJobTimeout;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const ServerJob& job : JobsOn(queue, server)) {
      if (job.id == id) state = job.state;
    }
    if (state >= IPP_JSTATE_CANCELED) return state;
    std::this_thread::sleep_for(kPoll);
  }
  return state;
}

// The file that cups-pdf made for a job of that name, once it is complete.
std::optional<std::string> CupsPdfOutput(const std::string& jobName) {
  const std::string folder = PrivateCups::CupsPdfFolder();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
      const std::string name = entry.path().filename();
      if (name.find(jobName) != std::string::npos && testing::PdfPageCount(entry.path()) > 0) return entry.path();
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

// A name that no other test's job has, as cups-pdf's files of every test share one folder.
std::string UniqueJobName(const std::string& what) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("quira-") + test->name() + "-" + what + "-" + std::to_string(::getpid());
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
  }
  return name;
}

void Text(PrinterJob& dc, int y, const std::string& text) {
  dc.drawText(0, y, text);
}

JobResult PrintPages(PrinterJob& dc, int pages) {
  JobResult result = JobResult::Done;
  for (int page = 1; page <= pages && result == JobResult::Done; ++page) {
    Text(dc, 0, "page " + std::to_string(page));
    Text(dc, 100, "a second line");
    result = dc.endPage();
  }
  return result;
}

class CupsDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUIRA_START_PRIVATE_CUPS(cups_);
    // libcups keeps the server it found first; make it look at CUPS_SERVER again.
    cupsSetServer(nullptr);
  }
  void TearDown() override {
    cups_.Stop();
    cupsSetServer(nullptr);
    for (const std::string& file : outputs_) std::filesystem::remove(file);
  }

  const std::string& queue() const { return cups_.queue(); }
  std::unique_ptr<PrinterJob> DC() { return driver_.openJob(queue(), queue()); }
  void ForgetLater(const std::string& file) { outputs_.push_back(file); }

  PrivateCups cups_;
  CupsDriver driver_;
  std::vector<std::string> outputs_;
};

TEST_F(CupsDriverTest, DefaultDestinationIsTheSchedulersDefault) {
  EXPECT_EQ(CupsDefaultDestination(), queue());
}

TEST_F(CupsDriverTest, ThePageIsTheDefaultMediasPrintableAreaAndResolution) {
  // The queue's PPD makes A4 (20990 x 29704 hundredths of a millimetre, no margins) and 300 dpi its
  // defaults.
  const std::optional<PageGeometry> info = driver_.pageOf(queue(), queue());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 2479);
  EXPECT_EQ(info->height, 3508);
  EXPECT_EQ(info->dpiX, 300);
  EXPECT_EQ(info->dpiY, 300);

  const std::optional<PrinterMode> mode = driver_.currentMode(queue(), queue());
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(mode->paper, "iso_a4_210x297mm");
  EXPECT_EQ(mode->resolution, 300);
  EXPECT_EQ(mode->orientation, Orientation::Portrait);
}

TEST_F(CupsDriverTest, TheDestinationMayBeNamedByTheDeviceAlone) {
  const std::optional<PageGeometry> info = driver_.pageOf(queue(), "");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->dpiY, 300);
}

TEST_F(CupsDriverTest, AnUnknownDestinationGivesNoContext) {
  EXPECT_FALSE(driver_.pageOf("nosuch", "nosuch"));
  EXPECT_EQ(driver_.openJob("nosuch", "nosuch"), nullptr);
  EXPECT_FALSE(driver_.currentMode("nosuch", "nosuch").has_value());
}

TEST_F(CupsDriverTest, SaysWhyAPrinterCannotBeReached) {
  const std::string unknown = "no destination 'no\\033such' on the CUPS server " + cups_.socket();
  // What the context found, and what a lookup finds when no context was asked for.
  EXPECT_FALSE(driver_.pageOf("no\x1Bsuch", "no\x1Bsuch"));
  EXPECT_EQ(driver_.whyUnreachable("no\x1Bsuch", "no\x1Bsuch"), unknown);
  EXPECT_EQ(CupsDriver().whyUnreachable("no\x1Bsuch", "no\x1Bsuch"), unknown);
  EXPECT_EQ(driver_.whyUnreachable(queue(), queue()), "");

  cups_.Stop();
  EXPECT_FALSE(driver_.pageOf(queue(), queue()));
  const char* why = std::filesystem::exists(cups_.socket()) ? "Connection refused" : "No such file or directory";
  EXPECT_EQ(driver_.whyUnreachable(queue(), queue()), "the CUPS server " + cups_.socket() + ": " + why);
}

TEST_F(CupsDriverTest, SetupOffersTheQueuesMediaAndResolutions) {
  const SetupChoices choices = driver_.setupChoices(queue(), queue());
  EXPECT_FALSE(choices.hasFolder);
  EXPECT_EQ(choices.resolutions, (std::vector<int>{150, 300, 600, 1200, 2400}));
  for (const char* media : {"iso_a4_210x297mm", "na_letter_8.5x11in", "na_legal_8.5x14in"}) {
    EXPECT_NE(std::find(choices.papers.begin(), choices.papers.end(), media), choices.papers.end()) << media;
  }
}

TEST_F(CupsDriverTest, AnAppliedModeGivesLaterContextsTheirMetrics) {
  PrinterMode mode = *driver_.currentMode(queue(), queue());
  mode.paper = "na_letter_8.5x11in";
  mode.resolution = 600;
  mode.orientation = Orientation::Landscape;
  ASSERT_TRUE(driver_.applyMode(queue(), queue(), mode));

  EXPECT_EQ(driver_.currentMode(queue(), queue()), mode);
  const std::optional<PageGeometry> info = driver_.pageOf(queue(), queue());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 6600);
  EXPECT_EQ(info->height, 5100);
  EXPECT_EQ(info->dpiY, 600);
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->page().width, 6600);
}

TEST_F(CupsDriverTest, ModesTheQueueDoesNotTakeAreRefused) {
  const PrinterMode before = *driver_.currentMode(queue(), queue());
  PrinterMode napkin = before, odd = before, huge = before;
  napkin.paper = "napkin";
  odd.resolution = 333;
  huge.paper = "iso_a0_841x1189mm";
  huge.resolution = 1200;
  for (const PrinterMode& mode : {napkin, odd, huge}) {
    EXPECT_FALSE(driver_.applyMode(queue(), queue(), mode)) << mode.paper << " " << mode.resolution;
  }
  EXPECT_EQ(driver_.currentMode(queue(), queue()), before);
}

TEST_F(CupsDriverTest, AQueueWhoseDefaultsOverflowSixteenBitsGivesNoContext) {
  // A0 at 1200 dpi is 39,000 dots wide: no length of the logic could hold it.
  const testing::ProgramResult set =
      cups_.Run("lpadmin", {"-p", queue(), "-o", "PageSize=A0", "-o", "Resolution=1200dpi"});
  ASSERT_EQ(set.exitStatus, 0) << set.err;
  const std::optional<PrinterMode> mode = driver_.currentMode(queue(), queue());
  ASSERT_TRUE(mode.has_value());
  ASSERT_EQ(mode->resolution, 1200);
  EXPECT_FALSE(driver_.pageOf(queue(), queue()));
  EXPECT_EQ(driver_.openJob(queue(), queue()), nullptr);
  EXPECT_EQ(driver_.whyUnreachable(queue(), queue()),
            "the page of '" + queue() + "' (iso_a0_841x1189mm at 1200 dpi) is too large to print on");
}

TEST_F(CupsDriverTest, AJobCompletesWithItsPages) {
  const std::string name = UniqueJobName("three");
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(dc->begin(name), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 3), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);

  const std::optional<ServerJob> job = LastJobOn(queue());
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(dc->outputDescription(), queue() + "-" + std::to_string(job->id));
  EXPECT_EQ(job->title, name);
  ASSERT_EQ(FinalState(queue(), job->id), IPP_JSTATE_COMPLETED) << cups_.ErrorLog();
  const std::optional<std::string> output = CupsPdfOutput(name);
  ASSERT_TRUE(output.has_value()) << cups_.ErrorLog();
  ForgetLater(*output);
  EXPECT_EQ(testing::PdfPageCount(*output), 3);
}

struct ModeCase {
  const char* media;
  Orientation orientation;
  double sheetWidth;  // of what comes out, in points
  double sheetHeight;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.media << (c.orientation == Orientation::Landscape ? "_landscape" : "_portrait");
}

class JobModeTest : public CupsDriverTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(JobModeTest, TheModeGoesWithTheJob) {
  const ModeCase& c = GetParam();
  PrinterMode mode = *driver_.currentMode(queue(), queue());
  mode.paper = c.media;
  mode.orientation = c.orientation;
  ASSERT_TRUE(driver_.applyMode(queue(), queue(), mode));
  const std::string name = UniqueJobName("mode");
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin(name), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 2), JobResult::Done);
  ASSERT_EQ(dc->finish(), JobResult::Done);

  ASSERT_EQ(FinalState(queue(), LastJobOn(queue())->id), IPP_JSTATE_COMPLETED) << cups_.ErrorLog();
  const std::optional<std::string> output = CupsPdfOutput(name);
  ASSERT_TRUE(output.has_value());
  ForgetLater(*output);
  EXPECT_EQ(testing::PdfPageCount(*output), 2);
  // A turned page is printed turned on the sheet, which stays as the media is.
  const testing::PdfPageSize size = testing::PdfFirstPageSize(*output);
  EXPECT_NEAR(size.width, c.sheetWidth, 1);
  EXPECT_NEAR(size.height, c.sheetHeight, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, JobModeTest,
                         ::testing::Values(ModeCase{"na_legal_8.5x14in", Orientation::Portrait, 612, 1008},
                                           ModeCase{"iso_a4_210x297mm", Orientation::Landscape, 595, 842}));

TEST_F(CupsDriverTest, TheJobNameIsCutToWhatIppAllowsBetweenCharacters) {
  std::string longName;
  for (int i = 0; i < 200; ++i) longName += "\xc3\xa9";  // 400 bytes of é
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin(longName), JobResult::Done);
  const std::optional<ServerJob> job = LastJobOn(queue());
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->title, longName.substr(0, 254));
  EXPECT_TRUE(IsValidUtf8(job->title.data(), job->title.size()));
  dc->abort();
}

TEST_F(CupsDriverTest, AServerStoppedBeforeTheJobIsAGeneralError) {
  ASSERT_TRUE(driver_.pageOf(queue(), queue()));
  cups_.Stop();
  EXPECT_FALSE(driver_.pageOf(queue(), queue()));
  // The printer was seen, so the job can be tried; it fails as it starts.
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->page().width, 2479);
  EXPECT_EQ(dc->begin(UniqueJobName("down")), JobResult::Failed);
  EXPECT_EQ(driver_.openJob("never-seen", "never-seen"), nullptr);
}

TEST_F(CupsDriverTest, AServerStoppedDuringTheJobIsAGeneralError) {
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin(UniqueJobName("cut")), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  cups_.Stop();
  JobResult result = PrintPages(*dc, 1);
  if (result == JobResult::Done) result = dc->finish();
  EXPECT_EQ(result, JobResult::Failed);
  EXPECT_EQ(dc->outputDescription(), "");
}

enum class NextStep { EndPage, Finish };

void PrintTo(NextStep step, std::ostream* os) {
  *os << (step == NextStep::EndPage ? "endPage" : "finish");
}

class CancelledOnServerTest : public CupsDriverTest, public ::testing::WithParamInterface<NextStep> {};

TEST_P(CancelledOnServerTest, IsAUserAbort) {
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin(UniqueJobName("cancelled")), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 1), JobResult::Done);
  const testing::ProgramResult cancelled = cups_.Run("cancel", {"-a", queue()});
  ASSERT_EQ(cancelled.exitStatus, 0) << cancelled.err;

  const JobResult result = GetParam() == NextStep::EndPage ? PrintPages(*dc, 1) : dc->finish();
  EXPECT_EQ(result, JobResult::CancelledThere);
  EXPECT_EQ(dc->outputDescription(), "");
  EXPECT_EQ(FinalState(queue(), LastJobOn(queue())->id), IPP_JSTATE_CANCELED);
}

INSTANTIATE_TEST_SUITE_P(Steps, CancelledOnServerTest, ::testing::Values(NextStep::EndPage, NextStep::Finish));

enum class OurCancel { Abort, KeepGoing, Destroy };

void PrintTo(OurCancel cancel, std::ostream* os) {
  *os << (cancel == OurCancel::Abort ? "abort" : cancel == OurCancel::KeepGoing ? "KeepGoing" : "Destroy");
}

class CancelledByUsTest : public CupsDriverTest, public ::testing::WithParamInterface<OurCancel> {};

TEST_P(CancelledByUsTest, CancelsTheJobOnTheServer) {
  std::unique_ptr<PrinterJob> dc = DC();
  bool stop = false;
  dc->setKeepGoing([&stop] { return !stop; });
  ASSERT_EQ(dc->begin(UniqueJobName("ours")), JobResult::Done);
  ASSERT_EQ(PrintPages(*dc, 2), JobResult::Done);
  const int id = LastJobOn(queue())->id;
  switch (GetParam()) {
    case OurCancel::Abort:
      dc->abort();
      break;
    case OurCancel::KeepGoing:
      stop = true;
      EXPECT_EQ(PrintPages(*dc, 1), JobResult::Stopped);
      break;
    case OurCancel::Destroy:
      Text(*dc, 0, "half a page");
      dc.reset();
      break;
  }
  EXPECT_EQ(FinalState(queue(), id), IPP_JSTATE_CANCELED);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledByUsTest,
                         ::testing::Values(OurCancel::Abort, OurCancel::KeepGoing, OurCancel::Destroy));

TEST_F(CupsDriverTest, AQueueThatRefusesJobsIsAGeneralError) {
  const testing::ProgramResult rejected = cups_.Run("cupsreject", {queue()});
  ASSERT_EQ(rejected.exitStatus, 0) << rejected.err;
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->begin(UniqueJobName("refused")), JobResult::Failed);
}

TEST_F(CupsDriverTest, ADocumentWithoutPagesPrintsNothing) {
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_EQ(dc->begin(UniqueJobName("empty")), JobResult::Done);
  EXPECT_EQ(dc->finish(), JobResult::Done);
  EXPECT_EQ(dc->outputDescription(), "");
  EXPECT_EQ(FinalState(queue(), LastJobOn(queue())->id), IPP_JSTATE_CANCELED);
}

// A server that takes the connection and never answers. Each question gives up after a wait of our
// own, a few seconds; libcups' own connection would wait minutes. The bound tells a bounded wait from
// a hang, nothing more.
constexpr auto kHang = std::chrono::seconds(20);

class SilentServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(silent_.listening());
    env_.Unset("LPDEST");
    env_.Unset("PRINTER");
  }
  void TearDown() override { cupsSetServer(nullptr); }

  void UseSilentServer() {
    env_.Set("CUPS_SERVER", silent_.socket());
    cupsSetServer(nullptr);
  }

  // Runs what, and fails the test when it held us up for as long as a hang.
  template <typename What>
  auto Bounded(const char* what, What run) {
    const auto start = std::chrono::steady_clock::now();
    auto result = run();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kHang) << what;
    return result;
  }

  testing::SilentServer silent_;
  testing::ScopedEnv env_;
  CupsDriver driver_;
};

TEST_F(SilentServerTest, GivesNoDefaultAndNoPrinter) {
  UseSilentServer();
  EXPECT_FALSE(Bounded("default", [] { return CupsDefaultDestination(); }).has_value());
  EXPECT_FALSE(Bounded("page", [&] { return driver_.pageOf("lab", "lab"); }));
  EXPECT_EQ(Bounded("job", [&] { return driver_.openJob("lab", "lab"); }), nullptr);
  EXPECT_FALSE(Bounded("mode", [&] { return driver_.currentMode("lab", "lab"); }).has_value());
}

TEST_F(SilentServerTest, APrinterSeenBeforeFailsAsItsJobStarts) {
  PrivateCups cups;
  QUIRA_START_PRIVATE_CUPS(cups);
  cupsSetServer(nullptr);
  ASSERT_TRUE(driver_.pageOf(cups.queue(), cups.queue()));

  UseSilentServer();
  EXPECT_FALSE(Bounded("page", [&] { return driver_.pageOf(cups.queue(), cups.queue()); }));
  // As with a server that is down: the job is tried, and fails as it starts, saying why.
  const std::unique_ptr<PrinterJob> dc = Bounded("job", [&] { return driver_.openJob(cups.queue(), cups.queue()); });
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(Bounded("start", [&] { return dc->begin("silent"); }), JobResult::Failed);
  EXPECT_EQ(dc->failureDetail(), "the CUPS server " + silent_.socket() + ": no answer within 3 s");
}

// A server that answers a byte at a time. A lookup has its deadline in all, however the bytes come:
// slower than our waits ask whether to go on, or faster, when only the cut at the deadline ends it.

struct Pace {
  int milliseconds;
  testing::SlowRelay::Slows slows;
};

// Questions and answers a byte every 600 ms, each wait in vain; answers alone a byte every 50 ms, which
// no wait notices.
const Pace kEverythingSlowly{600, testing::SlowRelay::Slows::Both};
const Pace kAnswersInATrickle{50, testing::SlowRelay::Slows::Answers};

std::string NameOf(const Pace& p) {
  return std::string(p.slows == testing::SlowRelay::Slows::Both ? "Everything" : "Answers") + "AByteEvery" +
         std::to_string(p.milliseconds) + "ms";
}

void PrintTo(const Pace& p, std::ostream* os) {
  *os << NameOf(p);
}

// The lookups of SlowLookupTest wait this long for the server; the bound tells a deadline from a hang,
// nothing more.
const CupsWaits kQuickLookups{.lookup = std::chrono::milliseconds(600)};
constexpr auto kQuickLookupBound = std::chrono::seconds(3);

// A lookup, and whether it found nothing.
struct Lookup {
  const char* name;
  std::function<bool(CupsDriver&, const std::string&)> foundNothing;
};

const Lookup kLookups[] = {
    {"Default", [](CupsDriver&, const std::string&) { return !CupsDefaultDestination(kQuickLookups).has_value(); }},
    {"Destinations", [](CupsDriver&, const std::string&) { return CupsDestinations(kQuickLookups).empty(); }},
    {"pageOf", [](CupsDriver& d, const std::string& q) { return !d.pageOf(q, q); }},
    {"Mode", [](CupsDriver& d, const std::string& q) { return !d.currentMode(q, q).has_value(); }},
    {"Choices", [](CupsDriver& d, const std::string& q) { return d.setupChoices(q, q).papers.empty(); }},
    {"PageSurface", [](CupsDriver& d, const std::string& q) { return d.openJob(q, q) == nullptr; }},
    {"Capabilities", [](CupsDriver& d, const std::string& q) { return d.capabilities(q, q) == JobCapabilities{}; }},
};

void PrintTo(const Lookup& l, std::ostream* os) {
  *os << l.name;
}

class SlowServerTest : public ::testing::Test {
 protected:
  void Start(const Pace& pace) {
    QUIRA_START_PRIVATE_CUPS(cups_);
    relay_ = std::make_unique<testing::SlowRelay>(cups_.socket(), std::chrono::milliseconds(pace.milliseconds),
                                                  testing::SlowRelay::Start::Slow, pace.slows);
    ASSERT_TRUE(relay_->listening());
    env_.Set("CUPS_SERVER", relay_->socket());
    cupsSetServer(nullptr);
  }
  void TearDown() override { cupsSetServer(nullptr); }

  PrivateCups cups_;
  std::unique_ptr<testing::SlowRelay> relay_;
  testing::ScopedEnv env_;
  CupsDriver driver_;
};

class SlowLookupTest : public SlowServerTest, public ::testing::WithParamInterface<std::tuple<Pace, Lookup>> {
 protected:
  CupsDriver quick_{kQuickLookups};
};

TEST_P(SlowLookupTest, EndsWithinItsDeadlineAndFindsNothing) {
  Start(std::get<0>(GetParam()));
  if (IsSkipped() || HasFatalFailure()) return;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(std::get<1>(GetParam()).foundNothing(quick_, cups_.queue()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kQuickLookupBound);
  // The relay did pass the questions on: the server was slow, not gone.
  EXPECT_GT(relay_->connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lookups, SlowLookupTest,
                         ::testing::Combine(::testing::Values(kEverythingSlowly, kAnswersInATrickle),
                                            ::testing::ValuesIn(kLookups)),
                         [](const auto& info) {
                           return NameOf(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// The start asks for the printer's page more than once: a server that just left the question
// unanswered is not asked again at once, and is asked again a moment later.
TEST_F(SlowServerTest, SaysWhyAndDoesNotAskAgainAtOnce) {
  Start(kEverythingSlowly);
  if (IsSkipped() || HasFatalFailure()) return;
  const std::string& q = cups_.queue();
  const std::string why = "the CUPS server " + relay_->socket() + ": no answer within 3 s";
  EXPECT_FALSE(driver_.pageOf(q, q));
  EXPECT_EQ(driver_.whyUnreachable(q, q), why);
  const int asked = relay_->connections();
  EXPECT_GT(asked, 0);
  EXPECT_FALSE(driver_.pageOf(q, q));
  EXPECT_EQ(driver_.whyUnreachable(q, q), why);
  EXPECT_EQ(relay_->connections(), asked);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_FALSE(driver_.currentMode(q, q).has_value());
  EXPECT_GT(relay_->connections(), asked);
}

// A job whose server stops taking its document after it started: the scheduler is reached through a
// relay that stalls the connections open then, and answers new connections at once.
class StuckJobTest : public CupsDriverTest {
 protected:
  void SetUp() override {
    CupsDriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    relay_ = std::make_unique<testing::SlowRelay>(cups_.socket(), std::chrono::milliseconds(500),
                                                  testing::SlowRelay::Start::Fast);
    ASSERT_TRUE(relay_->listening());
    env_.Set("CUPS_SERVER", relay_->socket());
    cupsSetServer(nullptr);
  }

  // Starts a job and makes the server stop taking it; the job's id on the scheduler.
  int StartAndStick(PrinterJob& dc) {
    EXPECT_EQ(dc.begin(UniqueJobName("stuck")), JobResult::Done);
    const std::optional<ServerJob> job = LastJobOn(queue(), cups_.socket().c_str());
    EXPECT_TRUE(job.has_value());
    relay_->StallOpenConnections();
    stuck_ = std::chrono::steady_clock::now();
    return job ? job->id : 0;
  }

  // Pages of text that compresses poorly, until one fails; the result of the last.
  static JobResult PrintUntilItFails(PrinterJob& dc) {
    std::uint32_t seed = 12345;
    JobResult result = JobResult::Done;
    for (int page = 0; page < 20000 && result == JobResult::Done; ++page) {
      for (int line = 0; line < 60; ++line) {
        std::string text;
        for (int i = 0; i < 100; ++i) {
          seed = seed * 1664525u + 1013904223u;
          text += static_cast<char>('!' + (seed >> 24) % 90);
        }
        Text(dc, line * 40, text);
      }
      result = dc.endPage();
    }
    return result;
  }

  std::unique_ptr<testing::SlowRelay> relay_;
  testing::ScopedEnv env_;
  std::chrono::steady_clock::time_point stuck_;
};

// The job is asked whether it goes on while a write waits for the server, so the Cancel button, Ctrl-C and
// SIGTERM stop the job at once; the job is cancelled on the server over a connection of its own.
TEST_F(StuckJobTest, TheAbortProcedureStopsAWriteThatTheServerDoesNotTake) {
  const std::unique_ptr<PrinterJob> dc = DC();
  ASSERT_NE(dc, nullptr);
  std::optional<std::chrono::steady_clock::time_point> stopped;
  bool stuck = false;
  dc->setKeepGoing([&] {
    const auto now = std::chrono::steady_clock::now();
    if (!stuck || now - stuck_ < std::chrono::seconds(2)) return true;
    if (!stopped) stopped = now;
    return false;
  });
  const int id = StartAndStick(*dc);
  stuck = true;
  EXPECT_EQ(PrintUntilItFails(*dc), JobResult::Stopped);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - *stopped, std::chrono::seconds(5));
  EXPECT_EQ(FinalState(queue(), id, cups_.socket().c_str()), IPP_JSTATE_CANCELED);
}

TEST_F(StuckJobTest, AWriteThatTheServerDoesNotTakeFailsAtItsDeadline) {
  CupsDriver hasty(CupsWaits{.write = std::chrono::seconds(2)});
  const std::unique_ptr<PrinterJob> dc = hasty.openJob(queue(), queue());
  ASSERT_NE(dc, nullptr);
  const int id = StartAndStick(*dc);
  EXPECT_EQ(PrintUntilItFails(*dc), JobResult::Failed);
  // The write's two seconds, the question about the job that follows, and the cancel.
  EXPECT_LT(std::chrono::steady_clock::now() - stuck_, std::chrono::seconds(20));
  EXPECT_EQ(dc->failureDetail(), "the CUPS server " + relay_->socket() + ": a write of the job took more than 2 s");
  EXPECT_EQ(FinalState(queue(), id, cups_.socket().c_str()), IPP_JSTATE_CANCELED);
}

}  // namespace
}  // namespace quira::platform
