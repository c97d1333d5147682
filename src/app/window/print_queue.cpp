#include "app/window/print_queue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>

namespace quira {

PrintQueue::PrintQueue(Session& session, PrintJobHost& host, std::function<bool()> printsOneFile)
    : session_(session), host_(host), printsOneFile_(std::move(printsOneFile)) {}

PrintQueue::~PrintQueue() {
  // The application may end with a job running: it stops at its next page, and its thread ends before
  // anything that the thread reports to goes.
  if (job_ && job_->thread) {
    job_->job->cancel().Cancel();
    disconnect(job_->thread.get(), nullptr, this, nullptr);
    // What the job's thread waits for this one to do (a driver's blocking call) is done meanwhile.
    while (!job_->thread->wait(QDeadlineTimer(10))) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  job_.reset();
}

void PrintQueue::Print(const Start& start) {
  // The window takes no input during a job, but a toolkit still delivers some events to it; and a queue
  // that was stopped starts nothing more.
  if (busy() || stopped_) return;
  if (StartJob(start)) GoOn();
}

std::optional<std::int16_t> PrintQueue::StartJob(const Start& start) {
  job_.emplace();
  JobStart started = start();
  if (started.job == nullptr) {
    job_.reset();
    return started.refused;
  }
  StartedJob* job = started.job.get();
  job_->job = std::move(started.job);
  // The pages are drawn and written on a thread of their own, so that a slow disk or print server holds
  // up the job and never the window: it goes on painting, and its dialog takes Cancel at once. The
  // thread's end comes to this thread as a queued call, from the window's own event loop.
  job_->thread.reset(QThread::create([job] { job->Run(); }));
  connect(job_->thread.get(), &QThread::finished, this, &PrintQueue::JobFinished, Qt::QueuedConnection);
  job_->thread->start();
  return std::nullopt;
}

void PrintQueue::JobFinished() {
  if (!job_ || !job_->thread) return;
  job_->thread->wait();
  // The job's messages may run a loop of their own: the job counts as running until they are answered.
  const std::int16_t result = job_->job->Finish();
  job_.reset();
  if (!batch_) {
    GoOn();
    return;
  }
  // A file that no layout fits or that has no lines is skipped as one that does not load; any other
  // failure stops the batch, and so does a stop.
  if (StopsABatch(result) || stopped_ || !batch_->Advance()) {
    EndBatch();
    return;
  }
  PrintBatch();
}

void PrintQueue::Drop(std::vector<std::string> paths) {
  // The drop is acknowledged at once, so that the file manager waits for no batch; it runs next, or after
  // the job or batch that runs now.
  waitingDrops_.push_back(std::move(paths));
  QTimer::singleShot(0, this, [this] { RunWaitingDrops(); });
}

void PrintQueue::RunWaitingDrops() {
  while (!ended_ && !busy() && !stopped_ && !waitingDrops_.empty()) {
    std::vector<std::string> names = std::move(waitingDrops_.front());
    waitingDrops_.pop_front();
    RunDrop(std::move(names));
  }
}

void PrintQueue::RunDrop(std::vector<std::string> names) {
  DropList list(std::move(names));
  if (list.count() == 0) return;
  if (list.count() > 1 || printsOneFile_()) {
    batch_.emplace(std::move(list));
    PrintBatch();
    return;
  }
  emit fileDropped(list.CurrentName());
  if (stopped_) emit idle();
}

void PrintQueue::PrintBatch() {
  do {
    // A stop during a job or while a file's message box was up prints nothing more.
    if (stopped_) break;
    if (session_.Load(batch_->CurrentName()) != 0) continue;
    // The table of this document, its default row: whatever row an earlier one had picked.
    emit documentChanged();
    const std::string jobName = session_.document()->DocumentName() + batch_->PositionText();
    const std::optional<std::int16_t> refused = StartJob([&] { return session_.StartPrint(host_, jobName); });
    // The batch goes on once the job has ended.
    if (!refused) return;
    if (StopsABatch(*refused)) break;
  } while (batch_->Advance());
  EndBatch();
}

void PrintQueue::EndBatch() {
  batch_.reset();
  emit documentChanged();
  GoOn();
}

void PrintQueue::GoOn() {
  emit idle();
  // From the window's loop, so that a batch that the drops start does not run inside the one that ended.
  if (!waitingDrops_.empty()) QTimer::singleShot(0, this, [this] { RunWaitingDrops(); });
}

void PrintQueue::CancelJob() {
  if (job_ && job_->job) job_->job->cancel().Cancel();
}

void PrintQueue::Stop() {
  CancelJob();
  stopped_ = true;
}

void PrintQueue::EndForGood() {
  ended_ = true;
  waitingDrops_.clear();
}

}  // namespace quira
