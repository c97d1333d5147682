// A text file of any bytes printed to PDF as the program prints it: loaded from its file, fitted by the five
// layouts with any settings that the Layout dialog takes (one to six columns, wrapping, form feeds, line
// numbers, a title of its own, a page range), printed by the job and written by the PDF writer onto a small page. The
// job must finish, end each page it prints once, and hand over a whole PDF. With QUIRA_FUZZ_PDFS naming a folder, every
// 64th PDF is left there with its input, for a checker such as qpdf to read.
#include <QGuiApplication>
#include <QMarginsF>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/session.h"
#include "fit/page_metrics.h"
#include "fit/text_flow.h"
#include "fuzz_support.h"
#include "platform/driver.h"
#include "platform/qt/qt_fonts.h"
#include "print/print_job.h"
#include "printers/pdf_job.h"

namespace {

using namespace quira;

// Past this many bytes a document only takes longer: its lines, pages and glyphs are those of a shorter one
// many times over.
constexpr std::size_t kMostDocumentBytes = 8192;

// What one job handed its sink.
struct SinkRecord {
  int begun = 0;
  int pagesEnded = 0;
  int finished = 0;
  int discarded = 0;
  std::string bytes;
};

// Keeps a job's bytes in memory.
class MemorySink final : public platform::JobSink {
 public:
  explicit MemorySink(SinkRecord& record) : record_(record) {}
  platform::JobResult Begin(std::string_view) override {
    ++record_.begun;
    record_.bytes.clear();
    return platform::JobResult::Done;
  }
  platform::JobResult Write(const char* data, std::size_t size) override {
    QUIRA_CHECK(record_.begun == 1 && record_.finished == 0, "bytes go out between the begin and the finish");
    record_.bytes.append(data, size);
    return platform::JobResult::Done;
  }
  platform::JobResult PageEnded() override {
    ++record_.pagesEnded;
    return platform::JobResult::Done;
  }
  platform::JobResult Finish() override {
    ++record_.finished;
    return platform::JobResult::Done;
  }
  void Discard() override { ++record_.discarded; }
  std::string Description() const override { return "memory"; }

 private:
  SinkRecord& record_;
};

// The printer of the runs: a page that each input sets, and jobs that become PDFs in memory.
class MemoryPrinter final : public platform::PrinterDriver {
 public:
  std::optional<platform::PageGeometry> pageOf(std::string_view, std::string_view) override {
    if (!format.FitsInSixteenBits()) return std::nullopt;
    return format.Geometry();
  }
  std::unique_ptr<platform::PrinterJob> openJob(std::string_view, std::string_view,
                                                const platform::JobOptions&) override {
    record = SinkRecord{};
    ++opened;
    return std::make_unique<platform::PdfJob>(format, std::make_unique<MemorySink>(record),
                                              platform::PdfJob::Title::JobName);
  }
  platform::JobCapabilities capabilities(std::string_view, std::string_view) override {
    platform::JobCapabilities offered;
    offered.pageRanges = true;
    return offered;
  }
  std::optional<platform::PrinterMode> currentMode(std::string_view, std::string_view) override { return {}; }
  platform::SetupChoices setupChoices(std::string_view, std::string_view) override { return {}; }
  bool applyMode(std::string_view, std::string_view, const platform::PrinterMode&) override { return false; }

  platform::PageFormat format;
  SinkRecord record;
  int opened = 0;
};

// A host with no dialog and no parent: the job's pages are counted as they start.
class CountingHost final : public PrintJobHost {
 public:
  bool ShowAbortDialog(std::string_view, std::string_view, CancelToken&) override { return true; }
  void CloseAbortDialog() override {}
  void DisableParent() override {}
  void EnableParent() override {}
  void PageStarting(std::int16_t, std::int16_t) override { ++pagesStarted; }
  void DocumentEnded(std::string_view output) override { ended = std::string(output); }
  int pagesStarted = 0;
  std::string ended;
};

// Everything that lives for the whole run, made once the toolkit runs.
struct Run {
  fuzz::Quiet quiet;
  platform::QtFontSystem fonts;
  MemoryPrinter printer;
  platform::Platform platform;
  std::unique_ptr<Session> session;
  std::string keepFolder;
  unsigned long finishedJobs = 0;

  Run() {
    platform.fonts = &fonts;
    platform.AddDriver("MEMORY", printer);
    platform.set_presenter(&quiet);
    // A letter sheet at the start, which every input replaces with its own.
    printer.format.widthPoints = 612;
    printer.format.heightPoints = 792;
    printer.format.marginsPoints = QMarginsF(18, 18, 18, 18);
    session = std::make_unique<Session>(platform, [] { return std::string("Fuzz,MEMORY,memory"); });
    if (const char* folder = std::getenv("QUIRA_FUZZ_PDFS")) keepFolder = folder;
  }
};

Run* run = nullptr;

// The faces that a body may be printed in: proportional and fixed, and one whose glyphs are taken from
// others for most scripts.
struct BodyFace {
  const char* name;
  platform::FaceKind kind;
};
constexpr BodyFace kBodyFaces[] = {{"Arial", platform::FaceKind::Sans},
                                   {"Courier New", platform::FaceKind::Fixed},
                                   {"Times New Roman", platform::FaceKind::Serif},
                                   {"Noto Sans", platform::FaceKind::Sans}};

constexpr int kResolutions[] = {72, 96, 150, 300};

// Whether bytes look like a whole PDF: its header, its end, and a cross-reference stream where startxref
// says.
void CheckWholePdf(const std::string& bytes) {
  QUIRA_CHECK(bytes.starts_with("%PDF-1."), "a PDF starts with its header");
  QUIRA_CHECK(bytes.ends_with("%%EOF\n"), "a PDF ends with its end-of-file mark");
  const std::size_t mark = bytes.rfind("startxref\n");
  QUIRA_CHECK(mark != std::string::npos, "a PDF says where its cross-references are");
  std::size_t offset = 0;
  const char* begin = bytes.data() + mark + 10;
  const auto [end, error] = std::from_chars(begin, bytes.data() + bytes.size(), offset);
  QUIRA_CHECK(error == std::errc() && end != begin, "the cross-references' offset is a number");
  QUIRA_CHECK(offset < mark, "the cross-references come before their offset");
  const std::string_view xref(bytes.data() + offset, mark - offset);
  QUIRA_CHECK(xref.find(" 0 obj") != std::string_view::npos && xref.find("/Type/XRef") != std::string_view::npos,
              "the offset is that of the cross-reference stream");
}

void Keep(const std::uint8_t* data, std::size_t size, const std::string& pdf) {
  // Named by the process too: runs side by side (-fork, -jobs) share the folder.
  const std::string stem = run->keepFolder + "/" + std::to_string(::getpid()) + "-" + std::to_string(run->finishedJobs);
  for (const auto& [path, bytes] :
       {std::pair{stem + ".input", std::string_view(reinterpret_cast<const char*>(data), size)},
        std::pair{stem + ".pdf", std::string_view(pdf)}}) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The fonts need the toolkit's application, which needs no display on the offscreen platform. It lives
  // as long as the process: ended at exit, it would leave fontconfig's caches to the leak check.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(*argc, *argv);
  // The toolkit's warnings (a face without OpenType tables for a script) would bury the fuzzer's own lines.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  run = new Run;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session& session = *run->session;
  MemoryPrinter& printer = run->printer;
  fuzz::InputReader in(data, size);

  // The page: a small sheet, so that a page costs little, at one of the printers' resolutions.
  const std::uint8_t pageByte = in.Byte();
  platform::PageFormat& format = printer.format;
  format.dpi = kResolutions[pageByte % 4];
  format.orientation = (pageByte & 4) != 0 ? platform::Orientation::Landscape : platform::Orientation::Portrait;
  format.widthPoints = 72 + in.Byte();
  format.heightPoints = 72 + in.Byte() * 2;
  const double margin = (pageByte >> 3) % 19;
  format.marginsPoints = QMarginsF(margin, margin, margin, margin);
  QUIRA_CHECK(RefreshPageMetrics(session.printer(), session.metrics) == 0, "the page is read");

  // The layout, each setting inside the range that the Layout dialog and the options force it into.
  const std::uint8_t layoutByte = in.Byte();
  const std::uint8_t flags = in.Byte();
  const std::uint8_t spacing = in.Byte();
  const std::uint8_t margins = in.Byte();
  const std::uint8_t faceByte = in.Byte();
  LayoutSettings& settings = session.settings;
  const std::int16_t dpi = session.metrics.logPixelsY;
  settings.columns = static_cast<std::int16_t>(1 + layoutByte % 6);
  settings.tabSize = static_cast<std::int16_t>(1 + (layoutByte / 6) % 16);
  settings.wrapLines = (flags & 1) != 0 ? 1 : 0;
  settings.formFeeds = (flags & 2) != 0 ? 0 : 1;
  settings.lineNumbers = (flags & 4) != 0 ? 1 : 0;
  settings.proportionalTabs = (flags & 8) != 0 ? 1 : 0;
  settings.printTitle = (flags & 16) != 0 ? 0 : 1;
  settings.leadSpaces = static_cast<std::int16_t>(1 + spacing % 4);
  settings.padChars = static_cast<std::int16_t>((spacing / 4) % 4);
  settings.minCharHeight = PointsToDu(6 + (spacing / 16) % 12, dpi);
  settings.titleHeight = PointsToDu(6 + (margins % 16), dpi);
  settings.rightMargin = static_cast<std::int16_t>(session.metrics.horzRes * ((margins / 16) % 8) / 32);
  settings.topMargin = static_cast<std::int16_t>(session.metrics.vertRes * ((margins / 16) / 2) / 32);

  // The body's face and style, measured again only when they change.
  const BodyFace& face = kBodyFaces[faceByte % 4];
  platform::FontRequest& body = session.bodyFont().fontRequest;
  const int weight = (faceByte & 4) != 0 ? platform::kBoldWeight : platform::kRegularWeight;
  const bool italic = (faceByte & 8) != 0;
  if (body.face != face.name || body.weight != weight || body.italic != italic) {
    body.face = face.name;
    body.kind = face.kind;
    body.weight = weight;
    body.italic = italic;
    session.bodyFont().Measure();
  }

  // A title of its own and a page range, when the flags ask for them; then the document.
  session.titleText.reset();
  if ((flags & 32) != 0) session.titleText = in.Line();
  platform::JobOptions options;
  int firstPage = 0;
  int lastPage = 0;
  if ((flags & 64) != 0) {
    const std::uint8_t range = in.Byte();
    firstPage = 1 + range % 4;
    lastPage = firstPage + (range / 4) % 4;
    options.pageRanges = std::to_string(firstPage) + "-" + std::to_string(lastPage);
  }
  const std::string_view rest = in.Rest();
  static fuzz::MemoryFile file;
  file.Hold(reinterpret_cast<const std::uint8_t*>(rest.data()), std::min(rest.size(), kMostDocumentBytes));
  session.Load(file.path());
  if (session.document() == nullptr) return 0;

  QUIRA_CHECK(session.ComputeFitTable() == 0, "a document has a table");
  FitTable& table = session.table;
  // Any of the candidates, chosen as the list is.
  int candidates = 0;
  while (candidates < kFitRows && table.rows[candidates].pages > 0) ++candidates;
  if (candidates > 0) table.selected = static_cast<std::int16_t>((flags >> 7 | (faceByte >> 4) << 1) % candidates);
  const FitRow row = table.rows[table.selected];
  const std::shared_ptr<const TextFlow> flow = session.Flow();
  const int pages =
      row.pages > 0 ? static_cast<int>(flow->PageStarts(row.linesPerColumn * settings.columns).size()) : 0;

  CountingHost host;
  const std::string jobName = session.titleText.value_or(session.document()->DocumentName());
  printer.opened = 0;
  const std::int16_t result = RunToEnd(session.StartPrint(host, jobName, options));

  if (row.pages <= 0 || flow->rowCount() == 0) {
    QUIRA_CHECK(result == kNoLayoutFits || result == kNothingToPrint, "a job that cannot print says why");
    QUIRA_CHECK(printer.opened == 0, "a job that cannot print opens no job");
    return 0;
  }
  if (firstPage > pages) {
    QUIRA_CHECK(result == kNoPageInRange, "a range past the document's pages prints nothing");
    QUIRA_CHECK(printer.opened == 0, "a range past the document's pages opens no job");
    return 0;
  }
  QUIRA_CHECK(result == 0, "a job of a memory printer completes");
  const SinkRecord& record = printer.record;
  const int printed = firstPage == 0 ? pages : std::min(lastPage, pages) - firstPage + 1;
  QUIRA_CHECK(printer.opened == 1 && record.begun == 1 && record.finished == 1 && record.discarded == 0,
              "one job, begun and finished once");
  QUIRA_CHECK(record.pagesEnded == printed && host.pagesStarted == printed, "every page printed is ended once");
  QUIRA_CHECK(table.printedPages[table.selected] == pages, "the table tells the pages that print");
  QUIRA_CHECK(host.ended == "memory", "the document went where its sink says");
  CheckWholePdf(record.bytes);

  if (!run->keepFolder.empty() && run->finishedJobs % 64 == 0) Keep(data, size, record.bytes);
  ++run->finishedJobs;
  return 0;
}
