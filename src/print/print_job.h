#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fit/fontspec.h"
#include "print/printer_info.h"
#include "print/text_renderer.h"

namespace quira {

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

// What a print job needs of the place it runs from: the parent window that takes no input meanwhile and
// the abort dialog. The window implements it over Qt, the command line over the terminal, the tests with
// a script. Everything but PageStarting is called on the thread that starts and finishes the job.
class PrintJobHost {
 public:
  // Shows, modeless, the dialog with the job's name, the printer's name and a Cancel button. Any command
  // in it cancels the job through cancel (which outlives the dialog) and leaves it open; only
  // CloseAbortDialog removes it. False when it cannot be shown.
  virtual bool ShowAbortDialog(std::string_view jobName, std::string_view deviceName, CancelToken& cancel) = 0;
  virtual void CloseAbortDialog() = 0;
  virtual void DisableParent() = 0;
  virtual void EnableParent() = 0;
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
// text among the failures': its message names the numbers that made it so.
inline constexpr std::int16_t kNoLayoutFits = 9;
// What PrintJob returns for a document without lines, which would print nothing: its message names the
// document.
inline constexpr std::int16_t kNothingToPrint = 10;
// What PrintJob returns for a job whose page range names no page of the document, or is no range at all:
// its message names the range and the document's pages.
inline constexpr std::int16_t kNoPageInRange = 11;

// Whether a job's result ends a batch: a document that could not be printed at all is skipped, as one
// that cannot be loaded is, and the files after it still print; a printer's failure stops the rest.
inline bool StopsABatch(std::int16_t result) {
  return result != 0 && result != kNoLayoutFits && result != kNothingToPrint && result != kNoPageInRange;
}

class StartedJob;

// A job that StartPrintJob started, or the code that it showed when it started none (0 when there was
// nothing to start).
struct [[nodiscard]] JobStart {
  std::unique_ptr<StartedJob> job;
  std::int16_t refused = 0;
};

// The first of a job's three steps, on the calling thread: the checks, the job's own copies of its inputs,
// the dialog shown and the parent disabled. The job draws from those copies with a renderer of its own,
// so that the window may repaint, recompute its table or load another document while the pages go out.
// When a check fails, its message has been shown and refused is its code: the printer's stored status,
// kNothingToPrint, kNoLayoutFits, kNoPageInRange or 401.
JobStart StartPrintJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName);

// A job between its start and its finish.
class StartedJob {
 public:
  StartedJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName);
  StartedJob(const StartedJob&) = delete;
  StartedJob& operator=(const StartedJob&) = delete;

  // The token that the job's dialog, a close or a signal cancels it by; the job reads it ahead of each
  // page and while a page goes out.
  CancelToken& cancel() { return cancel_; }

  // The second step, on a thread of its own or the caller's: opens the printer's job (which may talk to
  // a print server), draws and writes every page and lets the job go. It touches nothing of the
  // printer's or the host's but PageStarting, so the calling thread goes on meanwhile.
  void Run();

  // The last step, on the thread that started the job, once Run has returned: the parent enabled, the
  // dialog closed, the printer's stored status, where the document went, the message of a failure.
  // Returns 0 when the job completed or the user cancelled it, otherwise the code that it has shown:
  // the printer's stored status, 402, or 400 plus the result of the escape that failed.
  [[nodiscard]] std::int16_t Finish();

 private:
  PrinterInfo& printer_;
  PrintJobHost& host_;
  CancelToken cancel_;
  // The job's own copies: the faces take the print heights of this job, and nothing that the window
  // changes meanwhile reaches the job.
  PrintInputs inputs_;
  std::optional<FontSpec> titleFont_;
  std::optional<FontSpec> bodyFont_;
  std::string name_;
  PrinterInfo::JobOpener openJob_;

  // What Run hands to Finish.
  bool opened_ = false;
  platform::JobResult result_ = platform::JobResult::Done;
  // The result of the last step that was taken, for the printer's lastJobResult.
  platform::JobResult lastStep_ = platform::JobResult::Done;
  std::string failureDetail_;
  // Where the document went, once it was ended and accepted.
  std::optional<std::string> output_;
};

// The three steps in a row on the calling thread, for a caller with no events to answer meanwhile: gives
// the code that the start refused the job with, else that of its finish.
std::int16_t RunToEnd(JobStart start);

// Prints the document of inputs on printer with its row, under jobName, as one job, its steps in a row.
std::int16_t PrintJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName);

// Where file number (counted from 1) of count stands in a batch: two blanks and "(number of count)".
std::string BatchPosition(int number, int count);

// The name of the job that prints file number of count in a batch: the document's name and its position.
std::string BatchJobName(std::string_view documentName, int number, int count);

}  // namespace quira
