#include "app/cli/command_line.h"

#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/options.h"
#include "app/page_aim.h"
#include "app/preview/preview_pages.h"
#include "app/preview/preview_png.h"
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
#include "printers/pdf/pdf_driver.h"
#include "store/stdin_source.h"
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
  out << "body font: " << body.fontRequest.face << " height100 " << body.height100 << " width100 " << body.width100
      << '\n';
}

// Whether a paper of the setup goes by name: its own name, its label (also without the size that a
// label may give after it, "A4 (210x297mm)"), or the name in the middle of a PWG name
// ("iso_a4_210x297mm"), without regard to case.
bool PaperGoesBy(std::string_view paper, std::string_view label, std::string_view name) {
  if (platform::EqualsIgnoringCase(paper, name) || platform::EqualsIgnoringCase(label, name)) return true;
  if (const std::size_t size = label.find(" (");
      size != std::string_view::npos && platform::EqualsIgnoringCase(label.substr(0, size), name)) {
    return true;
  }
  const std::size_t first = paper.find('_');
  const std::size_t last = paper.rfind('_');
  return first != std::string_view::npos && last > first &&
         platform::EqualsIgnoringCase(paper.substr(first + 1, last - first - 1), name);
}

// The setup's first choice that goes by name; empty when the printer has none of that name.
std::string PaperNamed(const platform::SetupChoices& choices, const std::string& name) {
  for (std::size_t i = 0; i < choices.papers.size(); ++i) {
    const std::string_view label = i < choices.paperLabels.size() ? choices.paperLabels[i] : std::string_view();
    if (PaperGoesBy(choices.papers[i], label, name)) return choices.papers[i];
  }
  return {};
}

std::string PaperList(const platform::SetupChoices& choices) {
  const std::vector<std::string>& names =
      choices.paperLabels.size() == choices.papers.size() ? choices.paperLabels : choices.papers;
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// A usage error: why, with what a terminal would act on made visible, and where help is; 2, its status.
int Refuse(std::ostream& err, const std::string& why) {
  err << "quira10: " << platform::VisibleText(why) << "\nTry 'quira10 --help' for more information.\n";
  return 2;
}

// --paper, --landscape and --portrait, given to the printer's setup for this run as Setup Printer would
// give them, and what the job asks checked against what the printer can do. 0, or 2 after a usage error
// on err. A printer that cannot be reached is left as it is, for the job to report.
int ApplyPrinterOptions(Session& session, const Options& options, std::ostream& err) {
  PrinterInfo& printer = session.printer();
  platform::PrinterDriver* driver = session.platform().FindDriver(printer.driverName);
  if (driver == nullptr || printer.status() != 0) return 0;
  if (options.paper || options.orientation) {
    std::optional<platform::PrinterMode> mode = driver->currentMode(printer.deviceName, printer.portName);
    if (!mode) return 0;
    if (options.paper) {
      const platform::SetupChoices choices = driver->setupChoices(printer.deviceName, printer.portName);
      const std::string paper = PaperNamed(choices, *options.paper);
      if (paper.empty()) {
        return Refuse(err, "--paper " + *options.paper + " is no paper of " + printer.deviceName +
                               "; it has: " + PaperList(choices));
      }
      mode->paper = paper;
    }
    if (options.orientation) mode->orientation = *options.orientation;
    if (!driver->applyMode(printer.deviceName, printer.portName, *mode)) {
      return Refuse(err, "the paper and orientation asked for are not ones that " + printer.deviceName + " takes");
    }
    RefreshPageMetrics(printer, session.metrics);
  }
  const platform::JobOptions& job = options.job;
  if (job.copies == 1 && job.sides == platform::Sides::PrinterDefault && job.pageRanges.empty()) return 0;
  const platform::JobCapabilities can = driver->capabilities(printer.deviceName, printer.portName);
  if (job.copies > can.maxCopies) {
    return Refuse(err, "--copies " + std::to_string(job.copies) + ": " + printer.deviceName + " prints at most " +
                           std::to_string(can.maxCopies) + (can.maxCopies == 1 ? " copy" : " copies"));
  }
  if (job.sides != platform::Sides::PrinterDefault &&
      std::find(can.sides.begin(), can.sides.end(), job.sides) == can.sides.end()) {
    return Refuse(err, "--sides: " + printer.deviceName + " does not print so");
  }
  if (!job.pageRanges.empty() && !can.pageRanges) {
    return Refuse(err, "--page-range: " + printer.deviceName + " does not print a range of pages");
  }
  return 0;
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

// What shows a layout's columns in the plain listing, where --fit-pages may have chosen them.
enum class ColumnsShown { No, Yes };

// The panel and the list as the window shows them, of the table computed last. The document's own lines
// of the panel are left out: they lead the listing already. With the columns shown, the rows end with
// the layout's columns, under a header of their own.
void ListPanel(Session& session, ColumnsShown columns, std::ostream& out) {
  const StatusView view = ViewOf(session);
  for (const PanelText& text : view.texts) {
    switch (text.item) {
      case PanelItem::DocumentName:
      case PanelItem::MaxLength:
      case PanelItem::LineCount:
        continue;
      case PanelItem::ListHeader:
        out << text.text << (columns == ColumnsShown::Yes ? "  cols" : "") << '\n';
        continue;
      default:
        out << platform::VisibleText(text.text) << '\n';
    }
  }
  char count[16];
  std::snprintf(count, sizeof count, "%6d", static_cast<int>(session.settings.columns));
  const std::vector<CandidateRow>& rows = view.candidates.rows;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    out << rows[static_cast<std::size_t>(i)].text << (columns == ColumnsShown::Yes ? count : "")
        << (i == view.candidates.selected ? "  *" : "") << '\n';
  }
}

// Makes FILE the session's current document: a file by its path, or standard input for -.
std::int16_t LoadDocument(Session& session, const std::string& file) {
  if (file == kStandardInput) {
    return LoadStandardInput(STDIN_FILENO, std::time(nullptr), session.renderer(), session.documents,
                             session.platform().presenter());
  }
  return session.Load(AbsolutePath(file));
}

// Tenths of a point as a number with one decimal.
std::string Points(int tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d.%d", tenths < 0 ? "-" : "", std::abs(tenths) / 10, std::abs(tenths) % 10);
  return text;
}

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// In place of the list's rows, the one layout that puts the document on pages pages, selected: over one to
// six columns unless the options named the columns. False, with the reason on err, when no layout can. A
// document that no layout fits at all keeps its empty list, for the job to say why.
bool AimOrSayWhy(Session& session, int pages, bool chooseColumns, std::ostream& err) {
  const AimResult result = AimAtPages(session, pages, chooseColumns);
  if (result.nothingFits) return true;
  if (result.aim) {
    ApplyAim(session, *result.aim);
    return true;
  }
  const std::shared_ptr<const LineStore> document = session.document();
  err << "quira10: " << platform::VisibleText(document->DocumentName()) << " does not go on "
      << Counted(pages, "page", "pages") << ": ";
  if (result.formFeedPages > pages) {
    err << "its form feeds start " << Counted(result.formFeedPages, "page", "pages");
  } else {
    err << "its " << Counted(session.metrics.lineCount, "line", "lines")
        << " would need characters less than a dot high";
  }
  if (result.fewest) {
    const PageAim& fewest = *result.fewest;
    err << "; it goes on " << Counted(fewest.printedPages, "page", "pages") << " at "
        << Points(ListNumbers(fewest.row, fewest.printedPages, session.metrics).points) << " points in "
        << Counted(fewest.columns, "column", "columns");
  }
  err << '\n';
  return false;
}

// text as UTF-8, which what scripts read takes: a valid UTF-8 text as it is, any other read as
// Windows-1252, as a document's lines are.
std::string AsUtf8(std::string_view text) {
  if (platform::IsValidUtf8(text.data(), text.size())) return std::string(text);
  std::string decoded;
  for (const char c : text) {
    const char32_t u = platform::Windows1252ToUnicode(static_cast<unsigned char>(c));
    if (u < 0x80) {
      decoded += static_cast<char>(u);
    } else if (u < 0x800) {
      decoded += static_cast<char>(0xC0 | (u >> 6));
      decoded += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      decoded += static_cast<char>(0xE0 | (u >> 12));
      decoded += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      decoded += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return decoded;
}

// A field of a TSV line in UTF-8: as it is, or quoted, its quotes doubled, when it holds a tab, a line's
// end or a quote, as spreadsheets and Python's csv module read tab-separated values.
std::string TsvField(std::string_view text) {
  const std::string decoded = AsUtf8(text);
  if (decoded.find_first_of("\t\n\r\"") == std::string::npos) return decoded;
  std::string field = "\"";
  for (const char c : decoded) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

// text as a JSON string, in UTF-8, its control characters escaped.
std::string JsonString(std::string_view text) {
  const std::string decoded = AsUtf8(text);
  std::string json = "\"";
  for (const char c : decoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c == '\r') {
      json += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The values of the listing by name, for scripts: the document's, the panel's and each row's.
struct ListingValues {
  std::string title;
  std::string name;
  int maxLength = 0;
  int lines = 0;
  std::optional<std::string> titleFont;  // none when no title is printed
  std::string bodyFont;
  int tabSize = 0;
  int columns = 1;
  CandidateList candidates;
};

ListingValues ValuesOf(const Session& session, const LineStore& document) {
  ListingValues values;
  const char* title = document.Line(0);
  values.title = title != nullptr ? title : "";
  values.name = document.DocumentName();
  values.maxLength = static_cast<int>(document.maxLength());
  values.lines = document.LineCount();
  const StatusView view = ViewOf(session);
  for (const PanelText& text : view.texts) {
    if (text.item == PanelItem::TitleFace) values.titleFont = text.text;
    if (text.item == PanelItem::BodyFace) values.bodyFont = text.text;
  }
  values.tabSize = session.settings.tabSize;
  values.columns = session.settings.columns;
  values.candidates = view.candidates;
  return values;
}

void ListTsv(const ListingValues& values, std::ostream& out) {
  out << "title\tname\tmaxlen\tlines\ttitle_font\tbody_font\ttab_size\tpages\tpoints\tlines_per_column\tpercent\t"
         "default\tcolumns\n";
  const std::vector<CandidateRow>& rows = values.candidates.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FitListNumbers& n = rows[i].numbers;
    out << TsvField(values.title) << '\t' << TsvField(values.name) << '\t' << values.maxLength << '\t' << values.lines
        << '\t' << TsvField(values.titleFont.value_or("")) << '\t' << TsvField(values.bodyFont) << '\t'
        << values.tabSize << '\t' << n.pages << '\t' << Points(n.points) << '\t' << n.linesPerColumn << '\t'
        << n.percent << '\t' << (static_cast<int>(i) == values.candidates.selected ? "yes" : "no") << '\t'
        << values.columns << '\n';
  }
}

void ListJson(const ListingValues& values, std::ostream& out) {
  out << "{\"title\": " << JsonString(values.title) << ", \"name\": " << JsonString(values.name)
      << ", \"maxlen\": " << values.maxLength << ", \"lines\": " << values.lines
      << ", \"title_font\": " << (values.titleFont ? JsonString(*values.titleFont) : std::string("null"))
      << ", \"body_font\": " << JsonString(values.bodyFont) << ", \"tab_size\": " << values.tabSize << ", \"rows\": [";
  const std::vector<CandidateRow>& rows = values.candidates.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FitListNumbers& n = rows[i].numbers;
    out << (i > 0 ? ", " : "") << "{\"pages\": " << n.pages << ", \"points\": " << Points(n.points)
        << ", \"lines_per_column\": " << n.linesPerColumn << ", \"percent\": " << n.percent
        << ", \"default\": " << (static_cast<int>(i) == values.candidates.selected ? "true" : "false")
        << ", \"columns\": " << values.columns << "}";
  }
  out << "]}\n";
}

int List(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
         std::ostream& err, const CountingPresenter& presenter) {
  const std::unique_ptr<Session> session = MakeSession(platform, options, kept.printer);
  if (const int refused = ApplyPrinterOptions(*session, options, err); refused != 0) return refused;
  if (options.verbose) ListVerbose(*session, out);
  LoadDocument(*session, options.files.front());
  if (std::shared_ptr<const LineStore> document = session->document()) {
    session->ComputeFitTable();
    // No listing stands for a layout that was asked for and cannot be made.
    if (options.fitPages && !AimOrSayWhy(*session, *options.fitPages, !options.columnsGiven, err)) return 1;
    switch (options.format) {
      case ListFormat::Plain:
        ListDocument(*document, out);
        ListPanel(*session, options.fitPages ? ColumnsShown::Yes : ColumnsShown::No, out);
        break;
      case ListFormat::Tsv:
        ListTsv(ValuesOf(*session, *document), out);
        break;
      case ListFormat::Json:
        ListJson(ValuesOf(*session, *document), out);
        break;
    }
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
    inputLoaded = LoadStandardInput(STDIN_FILENO, std::time(nullptr), session.renderer(), input, platform.presenter());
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
    err << "quira10: interrupted\n";
    // As shells report a program that a signal ended: 128 and the signal's number.
    return 128 + interrupted;
  }
  return presenter.count() > 0 || otherErrors > 0 ? 1 : 0;
}

// The printer that -d or -o chooses, as a device entry in place of the profile's: the CUPS destination
// that -d names, or for -o the PDF printer writing into the folder of the output file (whose file the
// job then names), or into the folder that -o names; for standard output, into the documents folder,
// which then only stands for the printer.
Options WithPrinterOfOptions(Options options) {
  if (options.queue) {
    const std::string name = platform::EscapePortBytes(*options.queue);
    options.printer = name + ",CUPS," + name;
  } else if (!options.job.outputFile.empty()) {
    std::string port(platform::kDocumentsPort);
    if (options.job.outputFile != kStandardInput) {
      const std::filesystem::path output = platform::OutputFilePath(options.job.outputFile);
      std::error_code error;
      const bool folder = std::filesystem::is_directory(output, error);
      port = platform::EscapePortBytes((folder ? output : output.parent_path()).string());
      options.job.outputFile = output.string();
    }
    options.printer = "PDF files,PDF," + port;
  }
  return options;
}

// One page of the file as the preview draws it, with the default row or the one asked for, into a PNG.
int WritePreview(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& err,
                 const CountingPresenter& presenter) {
  const std::unique_ptr<Session> session = MakeSession(platform, options, kept.printer);
  if (const int refused = ApplyPrinterOptions(*session, options, err); refused != 0) return refused;
  if (LoadDocument(*session, options.files.front()) != 0 || session->document() == nullptr) return 1;
  session->ComputeFitTable();
  const std::string name = platform::VisibleText(session->document()->DocumentName());
  if (options.fitPages && !AimOrSayWhy(*session, *options.fitPages, !options.columnsGiven, err)) return 1;
  if (options.candidate) {
    const int rows = ListedRows(session->table);
    if (*options.candidate > rows) {
      err << "quira10: " << name << " has no candidate " << *options.candidate << " (its list has " << rows << ")\n";
      return 1;
    }
    SelectFitRow(session->table, static_cast<std::int16_t>(*options.candidate - 1));
  }
  const PreviewPages pages(session->JobInputs());
  const std::string problem = WritePreviewPng(pages, options.preview.page, options.preview.dpi, options.preview.output);
  if (!problem.empty()) {
    err << "quira10: " << name << ": " << platform::VisibleText(problem) << '\n';
    return 1;
  }
  return presenter.count() > 0 ? 1 : 0;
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
    if (!choice->style) continue;
    const std::optional<platform::FaceStyle> style = platform::StyleNamed(*choice->style);
    if (!style) continue;
    const std::vector<platform::FaceStyle> styles = platform::StylesOf(*it);
    const platform::FaceStyle wanted = *style;
    if (std::find(styles.begin(), styles.end(), wanted) == styles.end()) choice->style.reset();
  }
  return load;
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, bool canShowWindow, std::ostream& err,
                                        bool inputIsText) {
  try {
    return ParseOptions(args, canShowWindow, inputIsText);
  } catch (const UsageError& error) {
    // The message quotes what was typed, which may hold what a terminal acts on: Refuse writes it visibly.
    Refuse(err, error.what());
    return std::nullopt;
  }
}

int EndAsSignalled(int status) {
  if (status <= 128 || status >= 128 + NSIG) return status;
  std::fflush(nullptr);
  const int signal = status - 128;
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  return status;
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
    case Mode::Print:
    case Mode::PreviewPng: {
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
      const Options withPrinter = WithPrinterOfOptions(options);
      if (options.mode == Mode::PreviewPng) return WritePreview(platform, withPrinter, kept.kept, err, presenter);
      return options.mode == Mode::List ? List(platform, withPrinter, kept.kept, out, err, presenter)
                                        : Print(platform, withPrinter, kept.kept, out, err, presenter);
    }
    case Mode::Window:
      break;
  }
  return 2;
}

}  // namespace quira
