#include "support/silent_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace quira::testing {
namespace {

// Connections wait in the listening socket's queue, complete to their clients, and are never taken:
// room for far more than any test makes.
constexpr int kBacklog = 256;

}  // namespace

SilentServer::SilentServer() {
  const std::string path = dir_.PathOf("silent.sock");
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, kBacklog) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  socket_ = path;
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace quira::testing
