#pragma once

#include <string>

#include "support/temp_dir.h"

namespace quira::testing {

// A server that takes connections and never answers: a Unix socket that listens and is never read,
// for as long as this lives. CUPS_SERVER may name its path.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // False when the socket could not be made; the path is then empty.
  bool listening() const { return fd_ >= 0; }
  const std::string& socket() const { return socket_; }

 private:
  TempDir dir_;
  std::string socket_;
  int fd_ = -1;
};

}  // namespace quira::testing
