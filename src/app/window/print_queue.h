#pragma once

#include <QObject>
#include <QThread>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/drop_list.h"
#include "app/session.h"
#include "print/print_job.h"

namespace quira {

// The window's printing: the job that runs, its pages going out on a thread of their own; the batch of
// dropped files that it may belong to; and the drops that wait for them. It starts nothing while a job or
// a batch runs, nor once it has been told to stop.
class PrintQueue final : public QObject {
  Q_OBJECT

 public:
  // How a job is started: the session's start of a print job, or its refusal.
  using Start = std::function<JobStart()>;

  // Jobs print the session's documents through host. printsOneFile says whether a single file dropped now
  // is printed (the window is an icon) rather than only loaded.
  PrintQueue(Session& session, PrintJobHost& host, std::function<bool()> printsOneFile);
  // A job that still runs is cancelled, and its thread has ended when the queue is gone.
  ~PrintQueue() override;

  // A job or a batch runs.
  bool busy() const { return job_.has_value() || batch_.has_value(); }
  // A job runs: from the checks of its start to the messages of its finish.
  bool printing() const { return job_.has_value(); }

  // A print command of the user's, unless a job or a batch runs or the queue was told to stop.
  void Print(const Start& start);
  // Files dropped at once: one is loaded (see printsOneFile); several are loaded and printed one after
  // another as jobs "NAME  (k of n)", a file that does not load skipped, the batch stopped by the first
  // job that fails. They run after the job or batch that runs now.
  void Drop(std::vector<std::string> paths);
  // Cancels the job that runs, as its dialog's Cancel does.
  void CancelJob();
  // Nothing more starts: the job that runs is cancelled, a batch prints nothing more, and idle() comes
  // once they have ended.
  void Stop();
  // Stopped for good: the drops that waited are let go.
  void EndForGood();

 signals:
  // A single file dropped on the window, to be loaded as the document.
  void fileDropped(const std::string& path);
  // A batch loaded its next document, or ended: the window shows what it has.
  void documentChanged();
  // Nothing runs any more, after a job or a batch ended or a start was refused.
  void idle();

 private:
  // Starts the job that start gives and returns while its pages go out; gives the code that the start
  // refused it with instead (0 when there was nothing to print).
  std::optional<std::int16_t> StartJob(const Start& start);
  void JobFinished();
  // Loads and prints the files of the batch from the one it has reached, until one of them runs as a
  // job; the batch ends when none is left, when a job failed or when the queue was stopped.
  void PrintBatch();
  void EndBatch();
  void GoOn();
  void RunWaitingDrops();
  void RunDrop(std::vector<std::string> names);

  Session& session_;
  PrintJobHost& host_;
  std::function<bool()> printsOneFile_;
  // The job from its start to its finish, and the thread that its pages go out on once it has started.
  // Its start and its finish may show a message, whose loop delivers what waits: a job is running for
  // all of that time, and nothing else starts.
  struct RunningJob {
    std::unique_ptr<StartedJob> job;
    std::unique_ptr<QThread> thread;
  };
  std::optional<RunningJob> job_;
  std::optional<DropList> batch_;
  std::deque<std::vector<std::string>> waitingDrops_;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace quira
