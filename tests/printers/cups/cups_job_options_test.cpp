#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "printers/cups/cups_driver.h"
#include "support/private_cups.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

using testing::PrivateCups;

// The attributes of names in attributes, "-" for those it lacks.
std::map<std::string, std::string> Only(const std::map<std::string, std::string>& attributes,
                                        const std::vector<std::string>& names) {
  std::map<std::string, std::string> only;
  for (const std::string& name : names) {
    const auto it = attributes.find(name);
    only[name] = it != attributes.end() ? it->second : "-";
  }
  return only;
}

const std::vector<std::string> kAsked = {
    "copies", "sides", "number-up", "media", "orientation-requested", "multiple-document-handling", "page-ranges"};

// A scheduler of the test's own with the user's saved options in a home of the test's own, where lpoptions
// writes them and libcups reads them, away from the machine's.
class CupsJobOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", home_.path());
    env_.Set("CUPS_SERVERROOT", serverRoot_.path());
    env_.Set("PAPERSIZE", "a4");
    QUIRA_START_PRIVATE_CUPS(cups_);
    cupsSetServer(nullptr);
  }
  void TearDown() override {
    cups_.Stop();
    cupsSetServer(nullptr);
  }

  // Adds a queue of the changed PPD; it takes jobs and keeps them, printing none.
  void AddQueue(const std::string& name, const testing::PpdChanges& changes) {
    ASSERT_TRUE(cups_.AddQueue(name, changes)) << cups_.error();
    const testing::ProgramResult stopped = cups_.Run("cupsdisable", {name});
    ASSERT_EQ(stopped.exitStatus, 0) << stopped.err;
  }

  void SaveOptions(const std::string& queue, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"-p", queue};
    for (const std::string& option : options) {
      args.push_back("-o");
      args.push_back(option);
    }
    const testing::ProgramResult saved = cups_.Run("lpoptions", args);
    ASSERT_EQ(saved.exitStatus, 0) << saved.err;
    ASSERT_NE(testing::ReadFile(home_.PathOf(".cups/lpoptions")), "") << "lpoptions wrote elsewhere";
  }

  // libcups reads HOME and CUPS_SERVERROOT once for each thread, as it first runs on it: the driver runs
  // on a thread of its own, as the window runs it, started once they are set.
  template <typename What>
  static std::invoke_result_t<What> OnItsOwnThread(What what) {
    std::invoke_result_t<What> result{};
    std::thread thread([&] { result = what(); });
    thread.join();
    return result;
  }

  // Prints a page on queue with options and gives the scheduler's job; 0 when the job failed.
  int PrintJob(const std::string& queue, const JobOptions& options) {
    return OnItsOwnThread([&] {
      const std::unique_ptr<PrinterJob> dc = driver_.openJob(queue, queue, options);
      if (dc == nullptr || dc->begin("options") != JobResult::Done) return 0;
      dc->drawText(0, 0, std::string_view("page", 4));
      if (dc->endPage() != JobResult::Done || dc->finish() != JobResult::Done) return 0;
      const std::string output = dc->outputDescription();
      return output.starts_with(queue + "-") ? std::stoi(output.substr(queue.size() + 1)) : 0;
    });
  }

  testing::ScopedEnv env_;
  testing::TempDir home_;
  testing::TempDir serverRoot_;
  PrivateCups cups_;
  CupsDriver driver_;
};

struct JobCase {
  const char* name;
  JobOptions options;
  std::map<std::string, std::string> expected;
};

void PrintTo(const JobCase& c, std::ostream* os) {
  *os << c.name;
}

class SavedOptionsTest : public CupsJobOptionsTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(SavedOptionsTest, GoWithEveryJobAndTheJobsOwnChoicesWin) {
  const JobCase& c = GetParam();
  AddQueue("two-sided", {.papers = {}, .unknownDefault = false, .duplex = true});
  SaveOptions("two-sided", {"copies=2", "sides=two-sided-long-edge", "number-up=2"});
  const int id = PrintJob("two-sided", c.options);
  ASSERT_GT(id, 0) << cups_.ErrorLog();
  EXPECT_EQ(Only(testing::JobAttributes(id), kAsked), c.expected);
}

JobOptions Asking(int copies, Sides sides, bool collate = true, std::string pageRanges = {}) {
  JobOptions options;
  options.copies = copies;
  options.sides = sides;
  options.collate = collate;
  options.pageRanges = std::move(pageRanges);
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, SavedOptionsTest,
    ::testing::Values(JobCase{"NothingAsked",
                              {},
                              {{"copies", "2"},
                               {"sides", "two-sided-long-edge"},
                               {"number-up", "2"},
                               {"media", "iso_a4_210x297mm"},
                               {"orientation-requested", "portrait"},
                               {"multiple-document-handling", "-"},
                               {"page-ranges", "-"}}},
                      JobCase{"CopiesAndOneSided",
                              Asking(3, Sides::OneSided),
                              {{"copies", "3"},
                               {"sides", "one-sided"},
                               {"number-up", "2"},
                               {"media", "iso_a4_210x297mm"},
                               {"orientation-requested", "portrait"},
                               {"multiple-document-handling", "separate-documents-collated-copies"},
                               {"page-ranges", "-"}}},
                      // One copy asked for, as --copies 1 and the print dialog ask, wins over the two saved.
                      JobCase{"OneCopyAskedFor",
                              [] {
                                JobOptions options = Asking(1, Sides::PrinterDefault);
                                options.copiesGiven = true;
                                return options;
                              }(),
                              {{"copies", "1"},
                               {"sides", "two-sided-long-edge"},
                               {"number-up", "2"},
                               {"media", "iso_a4_210x297mm"},
                               {"orientation-requested", "portrait"},
                               {"multiple-document-handling", "-"},
                               {"page-ranges", "-"}}},
                      JobCase{"UncollatedOnTheShortEdgeOfAFewPages",
                              Asking(1, Sides::TwoSidedShortEdge, false, "2-3"),
                              {{"copies", "2"},
                               {"sides", "two-sided-short-edge"},
                               {"number-up", "2"},
                               {"media", "iso_a4_210x297mm"},
                               {"orientation-requested", "portrait"},
                               {"multiple-document-handling", "separate-documents-uncollated-copies"},
                               {"page-ranges", "-"}}}));

TEST_F(CupsJobOptionsTest, ThePaperLaidOutGoesWithTheJobOverTheSavedOne) {
  AddQueue("office", {});
  // The saved paper is the one the pages are laid out on, and it goes with them.
  SaveOptions("office", {"media=na_legal_8.5x14in", "landscape", "page-ranges=1"});
  EXPECT_EQ(OnItsOwnThread([&] { return driver_.currentMode("office", "office"); })->paper, "na_legal_8.5x14in");
  int id = PrintJob("office", {});
  ASSERT_GT(id, 0) << cups_.ErrorLog();
  // A saved landscape would turn pages laid out upright; a saved range goes as lp sends it while the job
  // has none of its own.
  EXPECT_EQ(Only(testing::JobAttributes(id), {"media", "orientation-requested", "landscape", "page-ranges"}),
            (std::map<std::string, std::string>{{"media", "na_legal_8.5x14in"},
                                                {"orientation-requested", "portrait"},
                                                {"landscape", "-"},
                                                {"page-ranges", "1-1"}}));
  // A paper chosen in the setup wins over the saved one, and the job's own range over the saved range.
  ASSERT_TRUE(OnItsOwnThread([&] {
    PrinterMode mode = *driver_.currentMode("office", "office");
    mode.paper = "na_letter_8.5x11in";
    mode.orientation = Orientation::Landscape;
    mode.resolution = 600;
    return driver_.applyMode("office", "office", mode);
  }));
  id = PrintJob("office", Asking(1, Sides::PrinterDefault, true, "1"));
  ASSERT_GT(id, 0) << cups_.ErrorLog();
  EXPECT_EQ(Only(testing::JobAttributes(id), {"media", "orientation-requested", "printer-resolution", "page-ranges"}),
            (std::map<std::string, std::string>{{"media", "na_letter_8.5x11in"},
                                                {"orientation-requested", "landscape"},
                                                {"printer-resolution", "600dpi"},
                                                {"page-ranges", "-"}}));
}

TEST_F(CupsJobOptionsTest, APaperSavedByItsPpdNameIsTheOneTheQueueLists) {
  AddQueue("office", {});
  SaveOptions("office", {"media=Legal"});
  EXPECT_EQ(OnItsOwnThread([&] { return driver_.currentMode("office", "office"); })->paper, "na_legal_8.5x14in");
}

struct CapabilitiesCase {
  const char* name;
  bool duplex;
  JobCapabilities expected;
};

void PrintTo(const CapabilitiesCase& c, std::ostream* os) {
  *os << c.name;
}

class CapabilitiesTest : public CupsJobOptionsTest, public ::testing::WithParamInterface<CapabilitiesCase> {};

TEST_P(CapabilitiesTest, AreWhatTheQueueSaysItTakes) {
  const CapabilitiesCase& c = GetParam();
  AddQueue("q", {.papers = {}, .unknownDefault = false, .duplex = c.duplex});
  EXPECT_EQ(OnItsOwnThread([&] { return driver_.capabilities("q", "q"); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, CapabilitiesTest,
    ::testing::Values(
        CapabilitiesCase{"OneSided", false, {9999, {Sides::OneSided}, true, true, false}},
        CapabilitiesCase{
            "TwoSided",
            true,
            {9999, {Sides::OneSided, Sides::TwoSidedLongEdge, Sides::TwoSidedShortEdge}, true, true, false}}));

TEST_F(CupsJobOptionsTest, AnUnknownDestinationOffersNothing) {
  EXPECT_EQ(OnItsOwnThread([&] { return driver_.capabilities("nowhere", "nowhere"); }), JobCapabilities{});
}

struct MediaCase {
  const char* name;
  std::set<std::string> papers;  // of the queue's PPD
  const char* systemPaper;
  const char* expected;
};

void PrintTo(const MediaCase& c, std::ostream* os) {
  *os << c.name;
}

class UnknownDefaultMediaTest : public CupsJobOptionsTest, public ::testing::WithParamInterface<MediaCase> {};

// The scheduler says "unknown" for the default of a queue whose PPD has no default paper, and calls some
// of the papers of its region ready (A3, A4, A5 and DL where A4 is the paper).
TEST_P(UnknownDefaultMediaTest, PreselectsAReadyPaperOrTheSystemsNeverTheFirstListed) {
  const MediaCase& c = GetParam();
  AddQueue("q", {.papers = c.papers, .unknownDefault = true, .duplex = false});
  env_.Set("PAPERSIZE", c.systemPaper);
  const auto [mode, choices] = OnItsOwnThread(
      [&] { return std::pair(driver_.currentMode("q", "q").value_or(PrinterMode{}), driver_.setupChoices("q", "q")); });
  EXPECT_EQ(mode.paper, c.expected);
  ASSERT_FALSE(choices.papers.empty());
  EXPECT_NE(std::find(choices.papers.begin(), choices.papers.end(), c.expected), choices.papers.end());
  EXPECT_NE(choices.papers.front(), c.expected);
  // And what the setup preselects is what the job is laid out on and sends.
  const int id = PrintJob("q", {});
  ASSERT_GT(id, 0) << cups_.ErrorLog();
  EXPECT_EQ(testing::JobAttributes(id)["media"], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, UnknownDefaultMediaTest,
    ::testing::Values(
        MediaCase{"TheSystemsPaperWhenItIsReady", {}, "a4", "iso_a4_210x297mm"},
        MediaCase{"TheFirstReadyPaperBeforeTheSystemsOneThatIsNot", {}, "letter", "iso_a3_297x420mm"},
        MediaCase{"TheSystemsPaperWhenNoneIsReady", {"Executive", "Letter", "Legal"}, "legal", "na_legal_8.5x14in"}));

}  // namespace
}  // namespace quira::platform
