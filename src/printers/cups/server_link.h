#pragma once

// A connection of our own to the CUPS server: connecting with a deadline, a slice at a time, and a
// deadline for every question and write that follows.
#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "printers/cups/cups_driver.h"

namespace quira::platform::cups {

using Clock = std::chrono::steady_clock;
using Seconds = CupsWaits::Seconds;

// A connection of our own to the server that libcups would use, with a deadline for what it is asked,
// so that a server that is down, silent or slow holds us up for a bounded time. libcups consults us
// whenever a read or a write has waited a slice in vain; a server that trickles its answer in faster
// than that is cut off by a watch of our own when the deadline passes. A job's connections also ask
// whether its job goes on, so that a cancel stops even a write that the server does not take.
class ServerLink {
 public:
  // A lookup takes the silence of a server that left a question unanswered a moment ago as its answer;
  // a job's connections ask all the same.
  enum class Kind { Lookup, Job };

  ServerLink(Kind kind, Seconds budget, std::function<bool()> keepGoing = {});
  ~ServerLink();
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  http_t* http() const { return http_; }

  // What is asked from now on has budget for its answers, or for its write.
  void Allow(Seconds budget, bool writing = false);
  // Nothing is asked until the next Allow: an idle connection has no deadline.
  void Rest();

  // Whether the connection may be asked more: made, and neither late nor stopped.
  bool Usable() const { return http_ != nullptr && !late_ && !stopped_ && !cut_; }
  // Whether the job's keep-going check stopped a wait.
  bool Stopped() const { return stopped_; }
  // Why the server could not be reached or was too slow, as the report of a failure says it; empty
  // when neither happened.
  std::string Failure() const;
  const std::string& server() const { return server_; }

 private:
  // The start asks for the printer's page more than once, a moment apart: a server that did not
  // answer the first time costs one wait, not one for each.
  struct Silence {
    std::string server;
    Clock::time_point until;
    Seconds budget{0};
  };
  static constexpr auto kSilenceHolds = std::chrono::seconds(2);

  static std::mutex& SilenceMutex();
  static Silence& LastSilence();

  bool RecentlySilent();
  void NoteSilence() const;
  void SetDeadline(Seconds budget);
  // Tries to connect until the deadline, a slice at a time so that the job is asked whether it goes on
  // between tries; a refusal ends the tries at once.
  void Connect();
  static int OnWait(http_t*, void* data);
  bool GoOn();
  // Watches the connection's socket as it is now, through a descriptor of our own, which no other
  // file can come to have while we hold it.
  void Arm();
  // Cuts the socket when the deadline passes, which makes any read or write on it return at once.
  void Watch();

  std::function<bool()> keepGoing_;
  std::string server_;
  std::string connectFailure_;
  http_t* http_ = nullptr;
  bool late_ = false;
  bool stopped_ = false;
  bool writing_ = false;
  bool echo_ = false;  // late only because the server was silent a moment ago
  std::atomic<bool> cut_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  Seconds budget_{0};
  Clock::time_point deadline_;
  int watched_ = -1;
  bool stopping_ = false;
  std::thread watch_;
};

}  // namespace quira::platform::cups
