#include "printers/cups/server_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/text_encoding.h"

namespace quira::platform::cups {
namespace {

// How often a wait asks whether to go on: the deadline, and whether the job goes on. A cancel is
// noticed within this, however long the server takes.
constexpr double kWaitSlice = 0.25;
constexpr int kConnectSliceMs = 250;

std::string SecondsText(Seconds seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds.count());
  return text;
}

// The server that libcups would use, as a person reads it: a host name or a socket's path.
std::string ServerName() {
  const char* server = cupsServer();
  return VisibleText(server != nullptr ? server : "");
}

// Why no address of the server takes a connection, in the system's words; empty while one may still
// take it. libcups words every refusal "Host is down".
std::string Refusal(http_addrlist_t* addresses) {
  int error = EHOSTDOWN;
  for (http_addrlist_t* a = addresses; a != nullptr; a = a->next) {
    const int fd = ::socket(a->addr.addr.sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      error = errno;
      continue;
    }
    error = 0;
    if (::connect(fd, &a->addr.addr, static_cast<socklen_t>(httpAddrLength(&a->addr))) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd pending{fd, POLLOUT, 0};
        socklen_t length = sizeof error;
        if (::poll(&pending, 1, 100) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = 0;
      }
    }
    ::close(fd);
    if (error == 0) return {};
  }
  return std::strerror(error);
}

}  // namespace

ServerLink::ServerLink(Kind kind, Seconds budget, std::function<bool()> keepGoing) : keepGoing_(std::move(keepGoing)) {
  server_ = ServerName();
  SetDeadline(budget);
  if (kind == Kind::Lookup && RecentlySilent()) return;
  Connect();
  if (http_ == nullptr) return;
  httpSetTimeout(http_, kWaitSlice, &ServerLink::OnWait, this);
  watch_ = std::thread([this] { Watch(); });
  Arm();
}

ServerLink::~ServerLink() {
  if ((late_ || cut_) && !writing_ && !echo_) NoteSilence();
  if (watch_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_one();
    watch_.join();
  }
  if (watched_ >= 0) ::close(watched_);
  httpClose(http_);
}

void ServerLink::Allow(Seconds budget, bool writing) {
  writing_ = writing;
  SetDeadline(budget);
  Arm();
}

void ServerLink::Rest() {
  {
    const std::lock_guard lock(mutex_);
    deadline_ = Clock::time_point::max();
  }
  changed_.notify_one();
}

std::string ServerLink::Failure() const {
  if (!connectFailure_.empty()) return "the CUPS server " + server_ + ": " + connectFailure_;
  if (!late_ && !cut_) return {};
  return "the CUPS server " + server_ + (writing_ ? ": a write of the job took more than " : ": no answer within ") +
         SecondsText(budget_);
}

std::mutex& ServerLink::SilenceMutex() {
  static std::mutex mutex;
  return mutex;
}

ServerLink::Silence& ServerLink::LastSilence() {
  static Silence silence;
  return silence;
}

bool ServerLink::RecentlySilent() {
  const std::lock_guard lock(SilenceMutex());
  const Silence& silence = LastSilence();
  if (silence.server != server_ || Clock::now() >= silence.until) return false;
  budget_ = silence.budget;
  late_ = true;
  echo_ = true;
  return true;
}

void ServerLink::NoteSilence() const {
  const std::lock_guard lock(SilenceMutex());
  LastSilence() = {server_, Clock::now() + kSilenceHolds, budget_};
}

void ServerLink::SetDeadline(Seconds budget) {
  {
    const std::lock_guard lock(mutex_);
    budget_ = budget;
    deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(budget);
  }
  changed_.notify_one();
}

void ServerLink::Connect() {
  const char* server = cupsServer();
  const int port = ippPort();
  http_addrlist_t* addresses = httpAddrGetList(server, AF_UNSPEC, std::to_string(port).c_str());
  if (addresses == nullptr) {
    const char* said = cupsLastErrorString();
    connectFailure_ = said != nullptr && *said != '\0' ? said : "no address";
    return;
  }
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) {
      late_ = true;
      break;
    }
    const int slice = static_cast<int>(std::min<long long>(left, kConnectSliceMs));
    http_ = httpConnect2(server, port, addresses, AF_UNSPEC, cupsEncryption(), 1, slice, nullptr);
    if (http_ != nullptr) break;
    if (std::string refused = Refusal(addresses); !refused.empty()) {
      connectFailure_ = std::move(refused);
      break;
    }
    if (keepGoing_ && !keepGoing_()) {
      stopped_ = true;
      break;
    }
  }
  httpAddrFreeList(addresses);
}

int ServerLink::OnWait(http_t*, void* data) {
  return static_cast<ServerLink*>(data)->GoOn() ? 1 : 0;
}

bool ServerLink::GoOn() {
  if (cut_ || Clock::now() >= deadline_) {
    late_ = true;
    return false;
  }
  if (keepGoing_ && !keepGoing_()) {
    stopped_ = true;
    return false;
  }
  return true;
}

void ServerLink::Arm() {
  if (http_ == nullptr) return;
  const int fd = httpGetFd(http_);
  {
    const std::lock_guard lock(mutex_);
    if (watched_ >= 0) ::close(watched_);
    watched_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  }
  changed_.notify_one();
}

void ServerLink::Watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (watched_ >= 0 && Clock::now() >= deadline_) {
      // Marked first: the read or write that the cut ends must find why.
      cut_ = true;
      ::shutdown(watched_, SHUT_RDWR);
      ::close(watched_);
      watched_ = -1;
    } else if (watched_ >= 0 && deadline_ != Clock::time_point::max()) {
      changed_.wait_until(lock, deadline_);
    } else {
      changed_.wait(lock);
    }
  }
}

}  // namespace quira::platform::cups
