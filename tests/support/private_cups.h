#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira::testing {

// Whether the tests run in CI, where a test that cannot set up what it needs fails instead of skipping.
bool InCi();

// Ends a gtest test, or its SetUp, that lacks what this machine cannot give without root (a scheduler of
// its own, a tmpfs, another user): skipped, but failed under CI=true, where the machine is set up for it
// and a skip would hide that the test never ran.
#define QUIRA_SKIP_OUTSIDE_CI(why)                      \
  do {                                                  \
    const std::string quira_why_ = (why);               \
    if (::quira::testing::InCi()) FAIL() << quira_why_; \
    GTEST_SKIP() << quira_why_;                         \
  } while (false)

// The same for a Qt Test function.
#define QUIRA_QSKIP_OUTSIDE_CI(why)                          \
  do {                                                       \
    const std::string quira_why_ = (why);                    \
    if (::quira::testing::InCi()) QFAIL(quira_why_.c_str()); \
    QSKIP(quira_why_.c_str());                               \
  } while (false)

// Starts `cups` with Start's arguments, or ends the test as QUIRA_SKIP_OUTSIDE_CI does, giving the
// reason the scheduler did not start.
#define QUIRA_START_PRIVATE_CUPS(cups, ...)                                \
  do {                                                                     \
    if (!(cups).Start(__VA_ARGS__)) QUIRA_SKIP_OUTSIDE_CI((cups).error()); \
  } while (false)

// A PPD of the cups-pdf queue with the changes that a test wants: only some of its papers (by their PPD
// names, "A4", "Letter"), a default paper that it does not define, for which the scheduler says
// "unknown", two-sided printing.
struct PpdChanges {
  std::set<std::string> papers;  // empty: all of them
  bool unknownDefault = false;
  bool duplex = false;
};
std::string CupsPdfPpd(const PpdChanges& changes);

// A CUPS scheduler of the test's own, beside any other on the machine: its configuration, spool, cache,
// state and logs in a temporary folder, reached through a Unix socket there, with one queue that turns
// jobs into PDF files (cups-pdf) as its default destination. While it exists CUPS_SERVER names its
// socket, also after Stop, so that clients then find a server that is down.
class PrivateCups {
 public:
  PrivateCups() = default;
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Starts the scheduler, waits until it answers and adds the queue. False with the reason in error()
  // when any of it fails (cupsd needs root to run its backends).
  bool Start(const std::string& queue = "quira-pdf");
  // Adds another queue of cups-pdf, not the default. False with the reason in error() when it fails.
  bool AddQueue(const std::string& name);
  // Adds another queue of cups-pdf with the PPD of changes, not the default.
  bool AddQueue(const std::string& name, const PpdChanges& changes);
  // Ends the scheduler and waits for it.
  void Stop();

  bool running() const { return pid_ > 0; }
  const std::string& queue() const { return queue_; }
  const std::string& socket() const { return socket_; }
  const std::string& error() const { return error_; }
  std::string ErrorLog() const;

  // Runs a CUPS client tool (lpstat, cancel, lpadmin) on this scheduler.
  ProgramResult Run(const std::string& tool, const std::vector<std::string>& args) const;

  // Where cups-pdf puts the files of this process's user: the folder PDF in the user's home.
  static std::string CupsPdfFolder();

 private:
  bool Fail(std::string why);
  bool WaitUntilAnswering();

  std::unique_ptr<TempDir> dir_;
  std::string queue_;
  std::string socket_;
  std::string error_;
  pid_t pid_ = -1;
  std::optional<std::string> previousServer_;
  bool serverSet_ = false;
};

// The attributes of the job numbered id as the private scheduler keeps them, each value as IPP writes it;
// none when the scheduler does not answer.
std::map<std::string, std::string> JobAttributes(int id);

}  // namespace quira::testing
