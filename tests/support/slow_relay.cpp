/*
 * Takes connections on a Unix socket in a temporary folder and pairs each with a new connection to
 * the target, copying bytes both ways on one background thread. The constructor starts that thread
 * only once the socket listens. Run then loops over poll, at most one accept, and one Move for
 * each direction of each connection, until the lifetime is over or the destructor stops it. The
 * open connections belong to that thread alone; other threads reach it through atomics and a pipe
 * that wakes poll.
 */
#include "support/slow_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <vector>

namespace quira::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = 64 * 1024;
// The longest that poll sleeps, so a slow byte may pass up to a tick late: a pace of 50 ms, with
// nothing else waking the loop, is met at about 60.
constexpr auto kTick = std::chrono::milliseconds(20);

bool Address(const std::string& path, sockaddr_un& address) {
  // A path exactly as long as sun_path is refused too, as its closing zero would not fit.
  if (path.size() >= sizeof address.sun_path) return false;
  address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void NonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// One direction of a connection: what was read from `from` and is not yet written to `to`.
struct Flow {
  int from = -1;
  int to = -1;
  std::vector<char> pending;
  std::size_t sent = 0;
  bool ended = false;  // `from` has no more, and `to` was told so
  bool drained() const { return sent == pending.size(); }
};

struct Joined {
  Flow up;    // client to server
  Flow down;  // server to client
  bool slow = false;
  bool stalled = false;
  int ordinal = 0;
  Clock::time_point next = Clock::now();  // when a slow connection may pass its next byte each way
  Clock::time_point nextDown = Clock::now();
};

// Moves what it may of one flow, taking nothing more in when it is held; false when the connection is
// broken.
bool Move(Flow& flow, bool slow, bool held, Clock::time_point& next, std::chrono::milliseconds pace) {
  if (!flow.drained()) {
    const ssize_t sent =
        ::send(flow.to, flow.pending.data() + flow.sent, flow.pending.size() - flow.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    // A full socket is no failure: the rest stays pending and is tried again on the next pass.
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    flow.sent += static_cast<std::size_t>(sent);
  }
  if (!flow.drained() || flow.ended || held) return true;
  if (slow && Clock::now() < next) return true;
  flow.pending.resize(slow ? 1 : kChunk);
  flow.sent = 0;
  const ssize_t got = ::recv(flow.from, flow.pending.data(), flow.pending.size(), MSG_DONTWAIT);
  if (got < 0) {
    // The buffer was already sized for the read; left so, its unfilled bytes would count as
    // pending and be sent.
    flow.pending.clear();
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
  flow.pending.resize(static_cast<std::size_t>(got));
  // The end of input closes this direction alone; the other goes on until its own end.
  if (got == 0) {
    flow.ended = true;
    ::shutdown(flow.to, SHUT_WR);
    return true;
  }
  // Counted from the byte just read, so the first byte after a quiet spell passes at once.
  if (slow) next = Clock::now() + pace;
  return true;
}

}  // namespace

SlowRelay::SlowRelay(std::string target, std::chrono::milliseconds pace, Start start, Slows slows,
                     std::chrono::seconds lifetime)
    : target_(std::move(target)),
      pace_(pace),
      slowFromTheStart_(start == Start::Slow),
      questionsToo_(slows == Slows::Both),
      lifetime_(lifetime) {
  const std::string path = dir_.PathOf("relay.sock");
  sockaddr_un address;
  if (!Address(path, address) || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return;
  }
  listener_ = fd;
  socket_ = path;
  thread_ = std::thread([this] { Run(); });
}

SlowRelay::~SlowRelay() {
  // The flag is set before the byte is written, so that the woken loop sees it. The descriptors
  // are closed only after the join, as Run uses them until it returns.
  stopping_ = true;
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  for (const int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

void SlowRelay::Run() {
  const auto end = Clock::now() + lifetime_;
  std::list<Joined> joined;
  sockaddr_un server;
  const bool targetFits = Address(target_, server);
  while (!stopping_ && Clock::now() < end) {
    // After three connections (ordinals 0 to 2) a stall sets stallBefore_ to 3, so the next one,
    // ordinal 3, runs free. Once stalled, a connection stays so.
    for (Joined& j : joined) j.stalled = j.stalled || j.ordinal < stallBefore_;
    std::vector<pollfd> watched = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (const Joined& j : joined) {
      for (const Flow* flow : {&j.up, &j.down}) {
        const bool slow = (j.slow && (flow == &j.down || questionsToo_)) || (j.stalled && flow == &j.down);
        const bool held = j.stalled && flow == &j.up;
        if (!flow->drained()) watched.push_back({flow->to, POLLOUT, 0});
        // A slow flow is left out, or its waiting input would end every poll at once and spin the
        // loop until the byte is due.
        if (flow->drained() && !flow->ended && !slow && !held) watched.push_back({flow->from, POLLIN, 0});
      }
    }
    // A slow connection's next byte is due on a tick of the clock.
    ::poll(watched.data(), watched.size(), static_cast<int>(kTick.count()));

    if (watched[0].revents & POLLIN) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client >= 0) {
        const int upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (targetFits && upstream >= 0 &&
            ::connect(upstream, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0) {
          // Made non-blocking only now, so that connect itself could wait for the server.
          NonBlocking(upstream);
          Joined& j = joined.emplace_back();
          j.up.from = j.down.to = client;
          j.up.to = j.down.from = upstream;
          j.slow = slowFromTheStart_;
          j.ordinal = connections_++;
        } else {
          ::close(client);
          if (upstream >= 0) ::close(upstream);
        }
      }
    }
    for (auto it = joined.begin(); it != joined.end();) {
      Joined& j = *it;
      const bool up = Move(j.up, j.slow && questionsToo_, j.stalled, j.next, pace_);
      const bool down = Move(j.down, j.slow || j.stalled, false, j.nextDown, pace_);
      const bool done = j.up.ended && j.down.ended && j.up.drained() && j.down.drained();
      if (!up || !down || done) {
        ::close(j.up.from);
        ::close(j.up.to);
        it = joined.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const Joined& j : joined) {
    ::close(j.up.from);
    ::close(j.up.to);
  }
}

}  // namespace quira::testing
