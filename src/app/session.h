#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "fit/text_flow.h"
#include "platform/platform.h"
#include "print/print_job.h"
#include "print/printer_info.h"
#include "print/text_renderer.h"
#include "store/document.h"

namespace quira {

// The faces that a session starts with, for the title and for the body.
inline constexpr const char* kTitleFace = "Times New Roman";
inline constexpr const char* kBodyFace = "Arial";

// What the program holds for its whole run, made once for every face of it (the window, the command line,
// the benchmark, the tests) and in the order in which the main window makes it: the printer, whose
// broken profile entry is reported right here, its page, the title face, the body face.
// The settings start from their defaults; the table is empty until the first computation. Everything it
// reaches beneath it, it reaches through its platform, which outlives it.
class Session {
 public:
  // origin says where printerEntry comes from, for the report of a broken one; empty means the profile,
  // and so does no printerEntry. A printer chosen in an earlier run is tried first, its driver given
  // the settings kept with it; when it cannot be reached, printerEntry's stands.
  explicit Session(platform::Platform& platform, PrinterInfo::EntrySource printerEntry = {}, std::string origin = {},
                   const std::optional<platform::PrinterChoice>& keptPrinter = {});
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::Platform& platform() const { return platform_; }
  PrinterInfo& printer() { return *printer_; }
  FontSpec& titleFont() { return *titleFont_; }
  FontSpec& bodyFont() { return *bodyFont_; }
  const FontSpec& titleFont() const { return *titleFont_; }
  const FontSpec& bodyFont() const { return *bodyFont_; }
  std::shared_ptr<const LineStore> document() const { return documents.current(); }

  // Makes the file at path the current document (LoadFile), its tabs expanded with the tab size in force;
  // a problem is reported, and its code returned (0 when it loaded in full).
  std::int16_t Load(const std::string& path);
  // The fit table of the current document, with the settings, the page and the body face in force:
  // 0, or 8 with no document (nothing changes then). A row picked in the list stays picked while the
  // rows and their default stay the same for the same document; otherwise the default is selected.
  std::int16_t ComputeFitTable();
  // The rows that the current document prints as, with the settings, the page and the body face in force
  // (null without a document): its lines, unless form feeds break its pages or long lines wrap. The text
  // is measured again only when the document, the body face or the settings that widths depend on
  // change, and laid out again only when the wrap width changes too.
  std::shared_ptr<const TextFlow> Flow();
  // What a job started now prints: the current document with the selected row, asking options of the
  // printer.
  PrintInputs JobInputs(const platform::JobOptions& options = {});
  // Starts the job of the current document under jobName (StartPrintJob) with options, for a caller that
  // answers its events while the pages go out.
  JobStart StartPrint(PrintJobHost& host, std::string_view jobName, const platform::JobOptions& options = {});
  // Prints the current document under jobName as one job, its steps in a row (PrintJob).
  std::int16_t Print(PrintJobHost& host, std::string_view jobName);

  // The gutter of the current document's line numbers, in average characters of the body face; 0 when
  // lines are not numbered or there is no document.
  int LineNumberCells() const;
  // The current document's title as its pages print it: with titleText in place of its path when the
  // run has one; empty without a document.
  std::string DocumentTitle() const;

  LayoutSettings settings;
  PageMetrics metrics;
  FitTable table;
  DocumentSlot documents;
  // Printed in the title line in place of the document's path, for this run only; none keeps the path.
  std::optional<std::string> titleText;

 private:
  platform::Platform& platform_;
  std::unique_ptr<PrinterInfo> printer_;
  std::unique_ptr<FontSpec> titleFont_;
  std::unique_ptr<FontSpec> bodyFont_;

  // What the text was last measured for, and what it gave; and the rows last laid out of it.
  struct Measured {
    std::weak_ptr<const LineStore> document;
    platform::FontRequest face;
    std::int16_t width100 = 0;
    std::int16_t tabSize = 0;
    std::int16_t proportionalTabs = 0;
    std::int16_t leadSpaces = 0;
    std::int16_t wrapLines = 0;
    std::int16_t formFeeds = 0;
    std::shared_ptr<const MeasuredText> text;
  };
  std::optional<Measured> measured_;
  std::shared_ptr<const TextFlow> flow_;
  // The document and the default row of the last computation, by which a pick is kept or let go.
  std::weak_ptr<const LineStore> computedFor_;
  std::int16_t defaultRow_ = -1;
};

// The session of options: the printer entry in place of the profile's, else the printer kept from an
// earlier run, the layout options read as the Layout dialog's OK would read them, and the faces and
// styles chosen for the two fonts.
std::unique_ptr<Session> MakeSession(platform::Platform& platform, const Options& options,
                                     const std::optional<platform::PrinterChoice>& keptPrinter = {});

// Paste Over: the clipboard's text, pasted at the time now, becomes the current document, with whatever
// its load reports. False when the clipboard has no text (nothing happens and nothing is shown) or gave
// none after offering it (105 is shown and the document stays); the window then need not repaint.
bool PasteOver(Session& session, std::time_t now);

// How the user reached a row of the list: selected it, activated it (a double click, Enter), or only
// moved the focus to the list.
enum class RowChoice { Select, Activate, Focus };

// The Print button: starts the job of the current document under its name; starts nothing without one.
// A print dialog's OK gives the options that the user chose there.
JobStart PrintCurrentDocument(Session& session, PrintJobHost& host, const platform::JobOptions& options = {});

// The user reached a row of the list of candidates: selects the row of the list's selection (-1, nothing
// selected, keeps the row that is selected), and an activated row then starts a job as the Print button
// does.
JobStart ChooseRow(Session& session, RowChoice choice, std::int16_t selection, PrintJobHost& host);

}  // namespace quira
