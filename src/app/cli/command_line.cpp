#include "app/cli/command_line.h"

#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/options.h"
#include "app/session.h"
#include "app/status_display.h"
#include "fit/fit_list.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "platform/message_box.h"
#include "platform/qt/face_choice.h"
#include "platform/qt/face_list.h"
#include "platform/qt/install.h"
#include "platform/text_encoding.h"
#include "print/print_job.h"
#include "version.h"

namespace quira {
namespace {

// Messages go to err as the message box would word them, and are counted for the exit status.
class CountingPresenter final : public platform::MessagePresenter {
 public:
  explicit CountingPresenter(std::ostream& err) : err_(err) {}

  void Show(std::string_view text, std::string_view caption, std::string_view detail) override {
    // The detail carries paths and what servers said: nothing of them may act on the terminal.
    err_ << platform::MessageLines(platform::VisibleText(text), platform::VisibleText(caption),
                                   platform::VisibleText(detail))
         << std::flush;
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::ostream& err_;
  int count_ = 0;
};

// Paths handed to the loader are absolute, as the file dialog gives them; a leading "./" adds nothing.
std::string AbsolutePath(const std::string& path) {
  std::string_view rest = path;
  while (rest.size() > 2 && rest.substr(0, 2) == "./") rest.remove_prefix(2);
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(rest), error);
  return error ? path : absolute.string();
}

void ListVerbose(Session& session, std::ostream& out) {
  const PageMetrics& page = session.metrics;
  const FontSpec& body = session.bodyFont();
  out << "printer: " << platform::VisibleText(session.printer().deviceString) << '\n';
  out << "page: " << page.horzRes << " x " << page.vertRes << " at " << page.logPixelsY << " dpi\n";
  out << "body font: " << body.logFont.lfFaceName << " height100 " << body.height100 << " width100 " << body.width100
      << '\n';
}

// The listing is read on terminals and by scripts: a name's control characters are written as escapes,
// so that they can neither act on the terminal nor break the listing's lines.
void ListDocument(const LineStore& store, std::ostream& out) {
  const char* title = store.Line(0);
  out << platform::VisibleText(title != nullptr ? title : "") << '\n';
  out << platform::VisibleText(store.DocumentName()) << '\n';
  out << store.maxLength() << " Maxlen\n";
  out << store.LineCount() << " Lines\n";
}

// The panel and the list as the window shows them. The document's own lines of the panel are left out:
// they lead the listing already.
void ListPanel(Session& session, std::ostream& out) {
  session.ComputeFitTable();
  const StatusView view = ViewOf(session);
  for (const PanelText& text : view.texts) {
    switch (text.item) {
      case PanelItem::DocumentName:
      case PanelItem::MaxLength:
      case PanelItem::LineCount:
        continue;
      default:
        out << platform::VisibleText(text.text) << '\n';
    }
  }
  const std::vector<CandidateRow>& rows = view.candidates.rows;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    out << rows[static_cast<std::size_t>(i)].text << (i == view.candidates.selected ? "  *" : "") << '\n';
  }
}

int List(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
         const CountingPresenter& presenter) {
  const std::unique_ptr<Session> session = MakeSession(platform, options, kept.printer);
  if (options.verbose) ListVerbose(*session, out);
  session->Load(AbsolutePath(options.files.front()));
  if (std::shared_ptr<const LineStore> document = session->document()) {
    ListDocument(*document, out);
    ListPanel(*session, out);
  }
  return presenter.count() > 0 ? 1 : 0;
}

// Qt's own notes (a runtime folder it defaults, fonts it falls back on) are no errors of the user's: only
// what stops Qt goes to standard error, so that standard error holds the program's messages alone.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "quira10: %s\n", text.constData());
  }
}

volatile std::sig_atomic_t interrupted = 0;
// The token of the job that runs now, null between jobs. A lock-free atomic, so that the handler may read
// it.
std::atomic<CancelToken*> runningJob{nullptr};
static_assert(std::atomic<CancelToken*>::is_always_lock_free, "read from a signal handler");

// An interrupt asks the running job to stop, as the abort dialog's Cancel button does.
void Interrupt(int) {
  interrupted = 1;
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
  ConsoleHost(std::ostream& out, std::ostream& err)
      : out_(out), err_(err), progress_(::isatty(2) != 0), outputOnTerminal_(::isatty(1) != 0) {}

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
    if (output.empty()) return;
    // As written for a script the path is exact; on a terminal nothing of it may act on the terminal.
    out_ << (outputOnTerminal_ ? platform::VisibleText(output) : std::string(output)) << '\n' << std::flush;
  }

 private:
  void ClearProgress() {
    if (progress_) err_ << "\r\033[K" << std::flush;
  }

  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  bool outputOnTerminal_;
  std::string jobName_;
};

// The rows of the document's list: the candidates with pages, as the list box holds them.
int ListedRows(const FitTable& table) {
  int rows = 0;
  while (rows < kFitRows && table.rows[rows].pages > 0) ++rows;
  return rows;
}

// Prints the files one after another, as files dropped on the window's icon: each with its own default
// candidate (or the one asked for), a file that cannot be loaded skipped, the batch stopped by the first
// job that fails or by an interrupt.
int Print(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
          std::ostream& err, const CountingPresenter& presenter) {
  const std::unique_ptr<Session> sessionHolder = MakeSession(platform, options, kept.printer);
  Session& session = *sessionHolder;
  InterruptHandlers handlers;
  ConsoleHost host(out, err);
  interrupted = 0;
  int otherErrors = 0;
  const int count = static_cast<int>(options.files.size());
  for (int i = 0; i < count && interrupted == 0; ++i) {
    const std::string path = AbsolutePath(options.files[static_cast<std::size_t>(i)]);
    if (session.Load(path) != 0) continue;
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
    const std::string jobName =
        count == 1 ? std::string(document->DocumentName()) : BatchJobName(document->DocumentName(), i + 1, count);
    // A file that no layout fits or that has nothing to print is reported and skipped, as one that cannot
    // be loaded.
    if (StopsABatch(session.Print(host, jobName))) break;
  }
  if (interrupted != 0) err << "quira10: interrupted\n";
  return presenter.count() > 0 || otherErrors > 0 || interrupted != 0 ? 1 : 0;
}

// The command line never shows a window, so it needs no display: fonts and PDF pages work offscreen.
std::unique_ptr<QGuiApplication> StartGui() {
  qInstallMessageHandler(QtMessages);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "quira10";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

std::string FontChoiceProblem(Options& options) {
  // Listing the faces asks every face of the system: once, and only when a face is named.
  const std::vector<std::string> offered =
      options.bodyFont.face || options.titleFont.face ? platform::OfferedFaces() : std::vector<std::string>{};
  std::string problem = platform::FaceChoiceProblem(offered, "--body-font", options.bodyFont.face, "--body-style",
                                                    options.bodyFont.style, kBodyFace);
  if (problem.empty()) {
    problem = platform::FaceChoiceProblem(offered, "--title-font", options.titleFont.face, "--title-style",
                                          options.titleFont.style, kTitleFace);
  }
  return problem;
}

KeptLoad LoadKeptSettings(const platform::Platform& platform) {
  KeptLoad load = LoadKept(platform);
  std::optional<std::vector<std::string>> offered;
  for (FaceChoice* choice : {&load.kept.titleFont, &load.kept.bodyFont}) {
    if (!choice->face) continue;
    // Listing the faces asks every face of the system: once, and only when a face is kept.
    if (!offered) offered = platform::OfferedFaces();
    const auto it = std::find_if(offered->begin(), offered->end(), [&](const std::string& face) {
      return platform::EqualsIgnoringCase(face, *choice->face);
    });
    if (it == offered->end()) {
      *choice = {};
      continue;
    }
    choice->face = *it;
    const std::optional<platform::FaceStyle> style =
        choice->style ? platform::StyleNamed(*choice->style) : std::optional<platform::FaceStyle>();
    const std::vector<platform::FaceStyle> styles = platform::StylesOf(*it);
    if (style && std::find(styles.begin(), styles.end(), *style) == styles.end()) choice->style.reset();
  }
  return load;
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, bool canShowWindow, std::ostream& err) {
  try {
    return ParseOptions(args, canShowWindow);
  } catch (const UsageError& error) {
    // The message quotes what was typed, which may hold what a terminal acts on.
    err << "quira10: " << platform::VisibleText(error.what()) << "\nTry 'quira10 --help' for more information.\n";
    return std::nullopt;
  }
}

int RunCommandLine(platform::Platform& platform, Options options, std::ostream& out, std::ostream& err) {
  switch (options.mode) {
    case Mode::Help:
      out << kUsage;
      return 0;
    case Mode::Version:
      out << "quira10 (Quira 10) " << QUIRA_VERSION << '\n';
      return 0;
    case Mode::Fonts: {
      const std::unique_ptr<QGuiApplication> app = StartGui();
      for (const std::string& face : platform::OfferedFaces()) out << face << '\n';
      return 0;
    }
    case Mode::List:
    case Mode::Print: {
      CountingPresenter presenter(err);
      const platform::PresenterFor counted(platform, presenter);
      const std::unique_ptr<QGuiApplication> app = StartGui();
      const KeptLoad kept = LoadKeptSettings(platform);
      if (!kept.failure.empty()) {
        err << "quira10: the settings file " << platform::VisibleText(platform.settings->path()) << " cannot be read ("
            << platform::VisibleText(kept.failure) << "); it is ignored\n";
      }
      options = WithKept(std::move(options), kept.kept);
      if (const std::string problem = FontChoiceProblem(options); !problem.empty()) {
        err << "quira10: " << platform::VisibleText(problem) << '\n';
        return 2;
      }
      return options.mode == Mode::List ? List(platform, options, kept.kept, out, presenter)
                                        : Print(platform, options, kept.kept, out, err, presenter);
    }
    case Mode::Window:
      break;
  }
  return 2;
}

}  // namespace quira
