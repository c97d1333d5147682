#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace quira {

// While it lives, Ctrl-C, SIGTERM and SIGHUP (the desktop's session ending, a terminal going away) reach
// the window through its event loop, whichever one runs (a running job's and a message box's included),
// as interrupted(). The handler only writes the signal's number to a pipe that the loop watches, which is
// safe in a handler; the window then cancels its job and closes, all at once, so that no batch goes on
// between the two. One at a time.
class InterruptWatch final : public QObject {
  Q_OBJECT

 public:
  InterruptWatch();
  ~InterruptWatch() override;
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 signals:
  void interrupted(int signal);

 private:
  void Drain();

  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[std::size(kSignals)]{};
};

}  // namespace quira
