#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace quira::testing {

// A relay in front of a server's Unix socket (a private CUPS scheduler's), on a Unix socket of its own
// that CUPS_SERVER may name. Each connection that it takes is joined to a new connection to the server.
// A slow connection passes one byte every pace in each direction that it slows, and takes no more from
// that end meanwhile, so that what is written to it backs up as it would before a server that stopped reading.
// It stops by itself after lifetime, and when destroyed.
class SlowRelay {
 public:
  enum class Start { Fast, Slow };
  // What a slow connection slows: both directions, or only the server's answers, which then trickle in
  // while the questions pass at once.
  enum class Slows { Both, Answers };

  SlowRelay(std::string target, std::chrono::milliseconds pace, Start start, Slows slows = Slows::Both,
            std::chrono::seconds lifetime = std::chrono::seconds(120));
  ~SlowRelay();
  SlowRelay(const SlowRelay&) = delete;
  SlowRelay& operator=(const SlowRelay&) = delete;

  // False when the socket could not be made; the path is then empty.
  bool listening() const { return listener_ >= 0; }
  const std::string& socket() const { return socket_; }

  // The connections open now stall: they take nothing more from the client, pass on at once what they
  // took before, and pass the server's answers a byte every pace. Those taken later pass at full speed,
  // as a server that is stuck on one job still answers new ones. Nothing reaches the server slowly, so
  // the server itself is never held up by a half-sent line.
  void StallOpenConnections() { stallBefore_ = connections_.load(); }
  // Connections taken so far.
  int connections() const { return connections_; }

 private:
  void Run();

  TempDir dir_;
  std::string target_;
  std::chrono::milliseconds pace_;
  bool slowFromTheStart_;
  bool questionsToo_;
  std::chrono::seconds lifetime_;
  std::string socket_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<int> stallBefore_ = 0;  // the connections taken before the stall, by their order
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

}  // namespace quira::testing
