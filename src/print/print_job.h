#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/text_renderer.h"

namespace quira {

class PrinterInfo;

// Set by every command that reaches the abort dialog, and by an interrupt on the command line, which is
// why it is a flag that a signal handler may write. Each job clears it at its start; it keeps its value
// after the job.
extern volatile std::sig_atomic_t abortRequested;

// What a print job needs of the place it runs from: the parent window that takes no input meanwhile, the
// abort dialog, and the events that keep both alive. The window implements it over Qt, the command line
// over the terminal, the tests with a script.
class PrintJobHost {
 public:
  // Shows, modeless, the dialog with the job's name, the printer's name and a Cancel button. Any command
  // in it sets abortRequested and leaves it open; only CloseAbortDialog removes it. False when it cannot
  // be shown.
  virtual bool ShowAbortDialog(std::string_view jobName, std::string_view deviceName) = 0;
  virtual void CloseAbortDialog() = 0;
  virtual void DisableParent() = 0;
  virtual void EnableParent() = 0;
  // Handles one pending event, or all of them where the toolkit cannot hand them out one at a time.
  // False when none was pending.
  virtual bool ProcessPendingEvent() = 0;
  // Told ahead of each page, page counted from 1, for a display of the job's progress.
  virtual void PageStarting(std::int16_t page) = 0;
  // Told when the document has been ended and accepted, with where it went (a file's path, a printer's
  // job), so that the user can find it; output is empty when nothing was printed.
  virtual void DocumentEnded(std::string_view output) = 0;

 protected:
  ~PrintJobHost() = default;
};

// The abort procedure, which the printing system consults while a page goes out and the job calls ahead
// of each page: handles pending events until none is left or a cancel has been asked for. True to go on.
bool ABORTPROC(PrintJobHost& host);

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

// Prints the document of inputs on printer with its row, under jobName, as one job. Returns 0 when the
// job completed or the user cancelled it, otherwise the code that it has shown: the printer's stored
// status, kNothingToPrint, kNoLayoutFits, 401, 402, or 400 plus the result of the escape that failed,
// which is then stored.
std::int16_t PrintJob(PrinterInfo& printer, PrintJobHost& host, TextRenderer& renderer, const PrintInputs& inputs,
                      std::string_view jobName);

// Where file number (counted from 1) of count stands in a batch: two blanks and "(number of count)".
std::string BatchPosition(int number, int count);

// The name of the job that prints file number of count in a batch: the document's name and its position.
std::string BatchJobName(std::string_view documentName, int number, int count);

}  // namespace quira
