#include "app/command_line.h"

#include <unistd.h>

#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/options.h"
#include "app/status_display.h"
#include "fit/fit_list.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "platform/message_box.h"
#include "platform/qt/install.h"
#include "print/print_job.h"
#include "print/printer_info.h"
#include "print/text_renderer.h"
#include "store/document.h"
#include "version.h"

namespace quira {
namespace {

// Messages go to err as the message box would word them, and are counted for the exit status.
class CountingPresenter final : public platform::MessagePresenter {
 public:
  explicit CountingPresenter(std::ostream& err) : err_(err), previous_(platform::SetMessagePresenter(this)) {}
  ~CountingPresenter() override { platform::SetMessagePresenter(previous_); }
  CountingPresenter(const CountingPresenter&) = delete;
  CountingPresenter& operator=(const CountingPresenter&) = delete;

  void Show(std::string_view text, std::string_view caption) override {
    err_ << caption << ": " << text << '\n' << std::flush;
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::ostream& err_;
  MessagePresenter* previous_;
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

// The objects that the main window makes at its start, made in the same order, so that the command line
// shows what the window would show: the printer (a broken entry is reported here), its page, the
// renderer, the two faces; then the layout options, applied as the Layout dialog's OK would apply them.
class Session {
 public:
  explicit Session(const Options& options)
      : printer_(options.printer ? PrinterInfo::EntrySource([entry = *options.printer] { return entry; })
                                 : PrinterInfo::EntrySource(PrinterInfo::ProfileEntry)) {
    printerInfo = &printer_;
    RefreshPageMetrics(printer_);
    titleFont_ = std::make_unique<FontSpec>(platform::VARIABLE_PITCH | platform::FF_ROMAN, "Times New Roman");
    bodyFont_ = std::make_unique<FontSpec>(platform::VARIABLE_PITCH | platform::FF_SWISS, "Arial");
    titleFontSpec = titleFont_.get();
    bodyFontSpec = bodyFont_.get();
    if (!options.layout.empty()) {
      layoutSettings = EditLayout(layoutSettings, options.layout, pageMetrics.logPixelsY);
    }
  }
  ~Session() {
    CloseDocument();
    titleFontSpec = nullptr;
    bodyFontSpec = nullptr;
    printerInfo = nullptr;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  PrinterInfo& printer() { return printer_; }
  TextRenderer& renderer() { return renderer_; }

 private:
  PrinterInfo printer_;
  TextRenderer renderer_;
  std::unique_ptr<FontSpec> titleFont_;
  std::unique_ptr<FontSpec> bodyFont_;
};

// A surface that keeps the texts drawn on it, with the panel row each was drawn on.
class TextPanel final : public platform::NullDC {
 public:
  struct Cell {
    int row;
    std::string text;
  };

  void TextOut(int, int y, const char* text, int length) override {
    cells.push_back({y / sysCharHeight, std::string(text, static_cast<std::size_t>(length))});
  }

  std::vector<Cell> cells;
};

// The main window as the status panel sees it, with no controls of its own: the list goes to a list
// that only keeps its rows.
class ListingWindow final : public StatusWindow {
 public:
  bool IsIconic() const override { return false; }
  platform::DeviceContext* GetDC() override { return nullptr; }
  void ReleaseDC(platform::DeviceContext*) override {}
  bool HasControl(StatusControl) const override { return false; }
  void ShowControl(StatusControl, Visibility) override {}
  ListBox* listBox() override { return &list; }

  TextListBox list;
};

void ListVerbose(const PrinterInfo& printer, std::ostream& out) {
  out << "printer: " << printer.deviceString << '\n';
  out << "page: " << pageMetrics.horzRes << " x " << pageMetrics.vertRes << " at " << pageMetrics.logPixelsY
      << " dpi\n";
  out << "body font: " << bodyFontSpec->logFont.lfFaceName << " height100 " << bodyFontSpec->height100 << " width100 "
      << bodyFontSpec->width100 << '\n';
}

void ListDocument(const LineStore& store, std::ostream& out) {
  const char* title = store.Line(0);
  out << (title != nullptr ? title : "") << '\n';
  out << store.DocumentName() << '\n';
  out << store.maxLength() << " Maxlen\n";
  out << store.LineCount() << " Lines\n";
}

// The panel and the list as a paint leaves them. The document's own lines of the panel (rows 4 to 6)
// are left out: they lead the listing already.
void ListPanel(std::ostream& out) {
  sysCharWidth = 8;
  sysCharHeight = 16;
  TextPanel panel;
  ListingWindow window;
  PaintStatus(window, &panel);
  for (const TextPanel::Cell& cell : panel.cells) {
    if (cell.row < 4) out << cell.text << '\n';
  }
  const std::vector<std::string>& rows = window.list.rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    out << rows[static_cast<std::size_t>(i)] << (i == window.list.GetCurSel() ? "  *" : "") << '\n';
  }
}

int List(const Options& options, std::ostream& out, const CountingPresenter& presenter) {
  Session session(options);
  if (options.verbose) ListVerbose(session.printer(), out);
  const std::string path = AbsolutePath(options.files.front());
  LoadFile(path.c_str(), session.renderer());
  if (std::shared_ptr<const LineStore> document = CurrentDocument()) {
    ListDocument(*document, out);
    ListPanel(out);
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

// An interrupt asks the running job to stop, as the abort dialog's Cancel button does.
void Interrupt(int) {
  interrupted = 1;
  abortRequested = 1;
}

// Ctrl-C and SIGTERM cancel the job for as long as this lives.
class InterruptHandlers {
 public:
  InterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~InterruptHandlers() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  InterruptHandlers(const InterruptHandlers&) = delete;
  InterruptHandlers& operator=(const InterruptHandlers&) = delete;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// The terminal in the abort dialog's place: a progress line while a job runs, and where each finished
// document went.
class ConsoleHost final : public PrintJobHost {
 public:
  ConsoleHost(std::ostream& out, std::ostream& err, const TextRenderer& renderer)
      : out_(out), err_(err), renderer_(renderer), progress_(::isatty(2) != 0) {}

  bool ShowAbortDialog(std::string_view jobName, std::string_view) override {
    jobName_ = jobName;
    return true;
  }
  void CloseAbortDialog() override { ClearProgress(); }
  void DisableParent() override {}
  void EnableParent() override {}
  // The terminal has no events of its own: an interrupt reaches the job through its flag.
  bool ProcessPendingEvent() override { return false; }
  void PageStarting(std::int16_t page) override {
    if (!progress_) return;
    err_ << "\r\033[K" << jobName_ << ": printing page " << page << " of " << renderer_.pagesPrinted() << std::flush;
  }
  void DocumentEnded(std::string_view output) override {
    // The progress line goes first, so that it cannot erase the line that says where the output went.
    ClearProgress();
    if (!output.empty()) out_ << output << '\n' << std::flush;
  }

 private:
  void ClearProgress() {
    if (progress_) err_ << "\r\033[K" << std::flush;
  }

  std::ostream& out_;
  std::ostream& err_;
  const TextRenderer& renderer_;
  bool progress_;
  std::string jobName_;
};

// The rows of the current document's list: the candidates with pages, as the list box holds them.
int ListedRows() {
  int rows = 0;
  while (rows < kFitRows && fitTable.rows[rows].pages > 0) ++rows;
  return rows;
}

// Prints the files one after another, as files dropped on the window's icon: each with its own default
// candidate (or the one asked for), a file that cannot be loaded skipped, the batch stopped by the first
// job that fails or by an interrupt.
int Print(const Options& options, std::ostream& out, std::ostream& err, const CountingPresenter& presenter) {
  Session session(options);
  InterruptHandlers handlers;
  ConsoleHost host(out, err, session.renderer());
  interrupted = 0;
  int otherErrors = 0;
  const int count = static_cast<int>(options.files.size());
  for (int i = 0; i < count && interrupted == 0; ++i) {
    const std::string path = AbsolutePath(options.files[static_cast<std::size_t>(i)]);
    if (LoadFile(path.c_str(), session.renderer()) != 0) continue;
    ComputeFitTable();
    const std::shared_ptr<const LineStore> document = CurrentDocument();
    if (options.candidate) {
      if (*options.candidate > ListedRows()) {
        err << "quira10: " << document->DocumentName() << " has no candidate " << *options.candidate
            << " (its list has " << ListedRows() << ")\n";
        ++otherErrors;
        continue;
      }
      SelectFitRow(static_cast<std::int16_t>(*options.candidate - 1));
    }
    const std::string jobName =
        count == 1 ? std::string(document->DocumentName()) : BatchJobName(document->DocumentName(), i + 1, count);
    // A file that no layout fits is reported and skipped, as one that cannot be loaded.
    const std::int16_t result = PrintJob(session.printer(), host, session.renderer(), jobName);
    if (result != 0 && result != kNoLayoutFits) break;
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
  auto app = std::make_unique<QGuiApplication>(argc, argv);
  platform::InstallSystemPlatform();
  return app;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& error) {
    err << "quira10: " << error.what() << "\nTry 'quira10 --help' for more information.\n";
    return 2;
  }
  switch (options.mode) {
    case Mode::Help:
      out << kUsage;
      return 0;
    case Mode::Version:
      out << "quira10 (Quira 10) " << QUIRA_VERSION << '\n';
      return 0;
    case Mode::List: {
      std::unique_ptr<QGuiApplication> app = StartGui();
      CountingPresenter presenter(err);
      return List(options, out, presenter);
    }
    case Mode::Print: {
      std::unique_ptr<QGuiApplication> app = StartGui();
      CountingPresenter presenter(err);
      return Print(options, out, err, presenter);
    }
    case Mode::None:
      break;
  }
  return 2;
}

}  // namespace quira
