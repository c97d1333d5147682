#include "app/cli/console_job.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "app/cli/document_run.h"
#include "app/cli/printer_options.h"
#include "app/session.h"
#include "fit/fit_table.h"
#include "platform/fonts.h"
#include "platform/standard_streams.h"
#include "platform/text_encoding.h"
#include "print/print_job.h"
#include "store/document.h"
#include "store/stdin_source.h"

namespace quira::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;
// The token of the job that runs now, null between jobs. A lock-free atomic, so that the handler may read
// it.
std::atomic<CancelToken*> runningJob{nullptr};
static_assert(std::atomic<CancelToken*>::is_always_lock_free, "read from a signal handler");

// An interrupt asks the running job to stop, as the abort dialog's Cancel button does.
void Interrupt(int signal) {
  interrupted = signal;
  if (CancelToken* job = runningJob.load()) job->Cancel();
}

// Ctrl-C, SIGTERM and SIGHUP (the terminal closed) cancel the job for as long as this lives, so that
// nothing of it is left behind.
class InterruptHandlers {
 public:
  InterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~InterruptHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[std::size(kSignals)]{};
};

// The terminal in the abort dialog's place: a progress line while a job runs, and where each finished
// document went.
class ConsoleHost final : public PrintJobHost {
 public:
  // A quiet host tells neither the progress nor where the output went.
  ConsoleHost(std::ostream& out, std::ostream& err, bool quiet)
      : out_(out),
        err_(err),
        quiet_(quiet),
        progress_(!quiet && ::isatty(2) != 0),
        outputOnTerminal_(::isatty(1) != 0) {}

  bool ShowAbortDialog(std::string_view jobName, std::string_view, CancelToken& cancel) override {
    jobName_ = platform::VisibleText(jobName);
    runningJob.store(&cancel);
    // An interrupt that came before the job had a token: the job stops at its first page.
    if (interrupted != 0) cancel.Cancel();
    return true;
  }
  void CloseAbortDialog() override {
    runningJob.store(nullptr);
    ClearProgress();
  }
  void DisableParent() override {}
  void EnableParent() override {}
  void PageStarting(std::int16_t page, std::int16_t pages) override {
    if (!progress_) return;
    err_ << "\r\033[K" << jobName_ << ": printing page " << page << " of " << pages << std::flush;
  }
  void DocumentEnded(std::string_view output) override {
    // The progress line goes first, so that it cannot erase the line that says where the output went.
    ClearProgress();
    if (output.empty() || quiet_) return;
    // As written for a script the path is exact; on a terminal nothing of it may act on the terminal.
    out_ << (outputOnTerminal_ ? platform::VisibleText(output) : std::string(output)) << '\n' << std::flush;
  }

 private:
  void ClearProgress() {
    if (progress_) err_ << "\r\033[K" << std::flush;
  }

  std::ostream& out_;
  std::ostream& err_;
  bool quiet_;
  bool progress_;
  bool outputOnTerminal_;
  std::string jobName_;
};

// Every line that the fit measures of a document is printed next: while this lives, what the measures shape
// is kept for the print to draw, instead of being shaped a second time.
class KeptShapes {
 public:
  explicit KeptShapes(platform::FontSystem* fonts) : fonts_(fonts) {
    if (fonts_ != nullptr) fonts_->KeepShapedText(true);
  }
  ~KeptShapes() {
    if (fonts_ != nullptr) fonts_->KeepShapedText(false);
  }
  KeptShapes(const KeptShapes&) = delete;
  KeptShapes& operator=(const KeptShapes&) = delete;

 private:
  platform::FontSystem* fonts_;
};

}  // namespace

int PrintFromConsole(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
                     std::ostream& err, const CountingPresenter& presenter) {
  const std::unique_ptr<Session> sessionHolder = MakeSession(platform, options, kept.printer);
  Session& session = *sessionHolder;
  // A PDF is no text to show: a terminal would take its bytes as commands, as compressors refuse it too.
  if (options.job.outputFile == kStandardInput && ::isatty(STDOUT_FILENO) != 0) {
    return Refuse(err, "-o -: standard output is a terminal; send it to a file or a pipe");
  }
  if (const int refused = ApplyPrinterOptions(session, options, err); refused != 0) return refused;
  // Standard input is read before the interrupts are taken: a pipe whose writer never ends it is then
  // ended by Ctrl-C as any reader is, and nothing of a job is there yet to clean up.
  DocumentSlot input(session.documents.memory());
  std::int16_t inputLoaded = 0;
  if (std::find(options.files.begin(), options.files.end(), kStandardInput) != options.files.end()) {
    inputLoaded = platform.ReportIf(LoadStandardInput(platform::StandardStream(STDIN_FILENO), std::time(nullptr),
                                                      session.settings.tabSize, input, session.titleText.value_or("")));
  }
  // Pages written to standard output go to a reader that may stop reading: its going away fails the job
  // as a full disk would, rather than killing the program.
  if (options.job.outputFile == kStandardInput) std::signal(SIGPIPE, SIG_IGN);
  InterruptHandlers handlers;
  ConsoleHost host(out, err, options.quiet);
  interrupted = 0;
  int otherErrors = 0;
  const int count = static_cast<int>(options.files.size());
  for (int i = 0; i < count && interrupted == 0; ++i) {
    const std::string& file = options.files[static_cast<std::size_t>(i)];
    const KeptShapes shapes(platform.fonts);
    if (file == kStandardInput) {
      if (inputLoaded != 0 || input.current() == nullptr) continue;
      session.documents.Install(input.current());
    } else if (session.Load(AbsolutePath(file)) != 0) {
      continue;
    }
    session.ComputeFitTable();
    const std::shared_ptr<const LineStore> document = session.document();
    if (options.candidate) {
      const int rows = ListedRows(session.table);
      if (*options.candidate > rows) {
        err << "quira10: " << platform::VisibleText(document->DocumentName()) << " has no candidate "
            << *options.candidate << " (its list has " << rows << ")\n";
        ++otherErrors;
        continue;
      }
      SelectFitRow(session.table, static_cast<std::int16_t>(*options.candidate - 1));
    }
    if (options.fitPages && !AimOrSayWhy(session, *options.fitPages, !options.columnsGiven, err)) {
      ++otherErrors;
      continue;
    }
    const std::string jobName =
        count == 1 ? std::string(document->DocumentName()) : BatchJobName(document->DocumentName(), i + 1, count);
    PrintInputs inputs = session.JobInputs();
    inputs.job = options.job;
    // A file that no layout fits or that has nothing to print is reported and skipped, as one that cannot
    // be loaded.
    if (StopsABatch(PrintJob(session.printer(), host, inputs, jobName))) break;
  }
  if (interrupted != 0) {
    // Ctrl-C is answered on the terminal that typed it; a SIGTERM or a hang-up is asked by no one there.
    if (interrupted == SIGINT) err << "quira10: interrupted\n";
    // As shells report a program that a signal ended: 128 and the signal's number.
    return 128 + interrupted;
  }
  return presenter.count() > 0 || otherErrors > 0 ? 1 : 0;
}

}  // namespace quira::cli
