#include "app/window/interrupt_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace quira {
namespace {

// The pipe's end that the handler writes; a lock-free atomic, so that a handler may read it.
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnInterrupt(int signal) {
  const int savedErrno = errno;
  const auto number = static_cast<unsigned char>(signal);
  // The pipe does not block: when it is full, a signal is waiting to be read already.
  const ssize_t ignored = ::write(writeEnd.load(), &number, 1);
  (void)ignored;
  errno = savedErrno;
}

}  // namespace

InterruptWatch::InterruptWatch() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd.store(pipe_[1]);
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptWatch::~InterruptWatch() {
  if (pipe_[0] < 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  writeEnd.store(-1);
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void InterruptWatch::Drain() {
  unsigned char numbers[16];
  ssize_t n = 0;
  int last = 0;
  while ((n = ::read(pipe_[0], numbers, sizeof numbers)) > 0) last = numbers[n - 1];
  if (last != 0) emit interrupted(last);
}

}  // namespace quira
