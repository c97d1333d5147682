#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira::testing {

// Whether the tests run in CI, where a test that cannot set up what it needs fails instead of skipping.
bool InCi();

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

}  // namespace quira::testing
