#include "app/session.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/layout_form.h"
#include "fit/line_width.h"
#include "fit/text_flow.h"
#include "platform/page_surface.h"
#include "print/title_line.h"
#include "store/clipboard_source.h"

namespace quira {

Session::Session(platform::Platform& platform, PrinterInfo::EntrySource printerEntry, std::string origin,
                 const std::optional<platform::PrinterChoice>& keptPrinter)
    : platform_(platform) {
  std::optional<platform::PrinterName> chosen;
  if (keptPrinter) {
    chosen = keptPrinter->printer;
    // Settings that the driver no longer takes (a paper the queue lost) leave its own.
    platform::PrinterDriver* driver = platform_.FindDriver(chosen->driver);
    if (driver != nullptr && keptPrinter->mode) driver->applyMode(chosen->device, chosen->port, *keptPrinter->mode);
  }
  printer_ = std::make_unique<PrinterInfo>(platform_, std::move(printerEntry), std::move(origin), std::move(chosen));
  platform_.ReportIf(printer_->entryProblem());
  RefreshPageMetrics(*printer_, metrics);
  titleFont_ = std::make_unique<FontSpec>(platform_, platform::FaceKind::Serif, kTitleFace);
  bodyFont_ = std::make_unique<FontSpec>(platform_, platform::FaceKind::Sans, kBodyFace);
}

std::int16_t Session::Load(const std::string& path) {
  return platform_.ReportIf(LoadFile(path.c_str(), settings.tabSize, documents));
}

namespace {

bool SameFace(const platform::FontRequest& a, const platform::FontRequest& b) {
  return a.face == b.face && a.weight == b.weight && a.italic == b.italic && a.kind == b.kind;
}

// Compares the layouts and ignores which row is selected. A row with pages on one side alone still
// counts as a difference.
bool SameRows(const FitTable& a, const FitTable& b) {
  for (int i = 0; i < kFitRows; ++i) {
    const FitRow& x = a.rows[i];
    const FitRow& y = b.rows[i];
    // Rows without pages are no candidates, whatever their stale fields hold.
    if (x.pages <= 0 && y.pages <= 0) continue;
    if (x.charWidth != y.charWidth || x.charHeight != y.charHeight || x.linesPerColumn != y.linesPerColumn ||
        x.linesPerPage != y.linesPerPage || x.pages != y.pages) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const TextFlow> Session::Flow() {
  const std::shared_ptr<const LineStore> current = document();
  if (current == nullptr) return nullptr;
  const FontSpec& body = *bodyFont_;
  const bool same = measured_ && measured_->document.lock() == current && SameFace(measured_->face, body.fontRequest) &&
                    measured_->width100 == body.width100 && measured_->tabSize == settings.tabSize &&
                    measured_->proportionalTabs == settings.proportionalTabs &&
                    measured_->leadSpaces == settings.leadSpaces && measured_->wrapLines == settings.wrapLines &&
                    measured_->formFeeds == settings.formFeeds;
  if (!same) {
    measured_ = Measured{current,
                         body.fontRequest,
                         body.width100,
                         settings.tabSize,
                         settings.proportionalTabs,
                         settings.leadSpaces,
                         settings.wrapLines,
                         settings.formFeeds,
                         std::make_shared<const MeasuredText>(current, settings, body)};
    flow_.reset();
  }
  // The wrap width follows the page and the columns, which change nothing of the measures.
  // The gutter of line numbers takes its part of the width that the text has.
  const int wrapWidth = measured_->text->WrapWidth(ReadableWidth(metrics, settings, body) - LineNumberCells());
  if (flow_ == nullptr || flow_->wrapWidth() != wrapWidth) {
    PrintedWidth width(settings, body);
    flow_ = std::make_shared<const TextFlow>(measured_->text, wrapWidth, width);
  }
  return flow_;
}

std::int16_t Session::ComputeFitTable() {
  const std::shared_ptr<const LineStore> current = document();
  if (current == nullptr) return quira::ComputeFitTable(table, metrics, settings, *bodyFont_, nullptr);
  const FitTable before = table;
  const bool sameDocument = computedFor_.lock() == current;
  const std::shared_ptr<const TextFlow> flow = Flow();
  const std::int16_t result = quira::ComputeFitTable(
      table, metrics, settings, *bodyFont_, current.get(), *flow,
      static_cast<std::uint16_t>(std::min<int>(flow->longest() + LineNumberCells(), UINT16_MAX)));
  // Commands that change nothing of the layout (a dialog cancelled, the help opened) recompute it too;
  // the row that the user picked is kept through them, and let go as soon as anything it rests on moves.
  const bool unchanged = sameDocument && before.selected >= 0 && SameRows(before, table) &&
                         defaultRow_ == table.selected && table.rows[before.selected].pages > 0;
  defaultRow_ = table.selected;
  if (unchanged) table.selected = before.selected;
  computedFor_ = current;
  return result;
}

int Session::LineNumberCells() const {
  const std::shared_ptr<const LineStore> current = document();
  return current != nullptr ? quira::LineNumberCells(*current, settings, *bodyFont_) : 0;
}

std::string Session::DocumentTitle() const {
  const std::shared_ptr<const LineStore> current = document();
  const char* title = current != nullptr ? current->Line(0) : nullptr;
  if (title == nullptr) return {};
  return titleText ? TitleWithText(title, *titleText) : std::string(title);
}

PrintInputs Session::JobInputs(const platform::JobOptions& options) {
  PrintInputs inputs;
  inputs.document = document();
  inputs.flow = Flow();
  if (const FitRow* row = table.selectedRow()) inputs.row = *row;
  inputs.settings = settings;
  inputs.metrics = metrics;
  inputs.titleFont = titleFont_.get();
  inputs.bodyFont = bodyFont_.get();
  inputs.job = options;
  inputs.lineNumberCells = LineNumberCells();
  inputs.titleText = titleText;
  return inputs;
}

JobStart Session::StartPrint(PrintJobHost& host, std::string_view jobName, const platform::JobOptions& options) {
  return StartPrintJob(*printer_, host, JobInputs(options), jobName);
}

std::int16_t Session::Print(PrintJobHost& host, std::string_view jobName) {
  return PrintJob(*printer_, host, JobInputs(), jobName);
}

namespace {

// The face and style of choice in font, measured again.
void ApplyFace(FontSpec& font, const FaceChoice& choice) {
  if (choice.empty()) return;
  if (choice.face) platform::SetFaceName(font.fontRequest, *choice.face);
  // The command line takes only the styles' own names.
  if (choice.style) {
    if (const std::optional<platform::FaceStyle> style = platform::StyleNamed(*choice.style)) {
      platform::SetStyle(font.fontRequest, *style);
    }
  }
  font.Measure();
}

}  // namespace

std::unique_ptr<Session> MakeSession(platform::Platform& platform, const Options& options,
                                     const std::optional<platform::PrinterChoice>& keptPrinter) {
  // A printer named on the command line wins over the one kept.
  auto session = options.printer
                     ? std::make_unique<Session>(
                           platform, [entry = *options.printer] { return entry; }, "--printer")
                     : std::make_unique<Session>(platform, PrinterInfo::EntrySource{}, std::string{}, keptPrinter);
  if (!options.layout.empty()) {
    session->settings = EditLayout(session->settings, options.layout, session->metrics.logPixelsY);
  }
  session->titleText = options.titleText;
  ApplyFace(session->titleFont(), options.titleFont);
  ApplyFace(session->bodyFont(), options.bodyFont);
  return session;
}

bool PasteOver(Session& session, std::time_t now) {
  // Only text is pasted: the document is lines of text, and any other format would have to be guessed at.
  platform::Clipboard* clipboard = session.platform().clipboard;
  if (clipboard == nullptr || !clipboard->HasText()) return false;
  const std::optional<std::string> block = clipboard->TakeText();
  if (!block) {
    session.platform().Report(platform::Failure::NoClipboardText);
    return false;
  }
  ClipboardSource source(block->c_str(), block->size() + 1, now);
  session.platform().ReportIf(LoadSource(source, session.settings.tabSize, session.documents));
  return true;
}

JobStart PrintCurrentDocument(Session& session, PrintJobHost& host, const platform::JobOptions& options) {
  const std::shared_ptr<const LineStore> document = session.document();
  if (document == nullptr) return {};
  // The job takes a copy of the name.
  return session.StartPrint(host, document->DocumentName(), options);
}

JobStart ChooseRow(Session& session, RowChoice choice, std::int16_t selection, PrintJobHost& host) {
  SelectFitRow(session.table, selection);
  if (choice != RowChoice::Activate) return {};
  return PrintCurrentDocument(session, host);
}

}  // namespace quira
