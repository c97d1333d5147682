#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "print/text_renderer.h"

namespace quira {

class PrinterInfo;

// The cancel of one job: set by the job's dialog, a close of the window or an interrupt, read by the job
// ahead of each page and while a page goes out. A signal handler may set it, so it is a lock-free atomic
// and nothing more.
class CancelToken {
 public:
  void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
  bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
  std::atomic<bool> cancelled_{false};
};

// What a print job needs of the place it runs from: the parent window that takes no input meanwhile, the
// abort dialog, and a thread to draw and write the pages on while the window goes on answering. The
// window implements it over Qt, the command line over the terminal, the tests with a script.
class PrintJobHost {
 public:
  // Shows, modeless, the dialog with the job's name, the printer's name and a Cancel button. Any command
  // in it cancels the job through cancel (which outlives the dialog) and leaves it open; only
  // CloseAbortDialog removes it. False when it cannot be shown.
  virtual bool ShowAbortDialog(std::string_view jobName, std::string_view deviceName, CancelToken& cancel) = 0;
  virtual void CloseAbortDialog() = 0;
  virtual void DisableParent() = 0;
  virtual void EnableParent() = 0;
  // Runs work, which makes the device context, draws and writes every page, and returns once it has
  // ended. A host with events to answer runs it on another thread and answers them meanwhile; work
  // touches nothing of the host's but PageStarting.
  virtual void RunJob(const std::function<void()>& work) = 0;
  // Told from the thread that runs the job, ahead of each page: page counted from 1, of the pages that the
  // job prints, for a display of the job's progress.
  virtual void PageStarting(std::int16_t page, std::int16_t pages) = 0;
  // Told when the document has been ended and accepted, with where it went (a file's path, a printer's
  // job), so that the user can find it; output is empty when nothing was printed.
  virtual void DocumentEnded(std::string_view output) = 0;

 protected:
  ~PrintJobHost() = default;
};

// What PrintJob returns for a document that has lines and no candidate to print them with. It has no
// text in the string table: its message names the numbers that made it so.
inline constexpr std::int16_t kNoLayoutFits = 9;
// What PrintJob returns for a document without lines, which would print nothing: its message names the
// document.
inline constexpr std::int16_t kNothingToPrint = 10;

// Whether a job's result ends a batch: a document that could not be printed at all is skipped, as one
// that cannot be loaded is, and the files after it still print; a printer's failure stops the rest.
inline bool StopsABatch(std::int16_t result) {
  return result != 0 && result != kNoLayoutFits && result != kNothingToPrint;
}

// Prints the document of inputs on printer with its row, under jobName, as one job. The job draws from
// copies of its inputs with a renderer of its own, so that the window may repaint, recompute its table or
// load another document while the pages go out. Messages are shown and the printer's status is stored on
// the calling thread, once the job has ended. Returns 0 when the job completed or the user cancelled it,
// otherwise the code that it has shown: the printer's stored status, kNothingToPrint, kNoLayoutFits, 401,
// 402, or 400 plus the result of the escape that failed, which is then stored.
std::int16_t PrintJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName);

// Where file number (counted from 1) of count stands in a batch: two blanks and "(number of count)".
std::string BatchPosition(int number, int count);

// The name of the job that prints file number of count in a batch: the document's name and its position.
std::string BatchJobName(std::string_view documentName, int number, int count);

}  // namespace quira
