#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fit/fit_table.h"
#include "fit/layout_settings.h"
#include "fit/text_flow.h"
#include "platform/driver.h"
#include "platform/page_surface.h"
#include "store/line_store.h"

namespace quira {

class FontSpec;

// What a job prints: the document, the row that lays it out, the settings and the page, and the two
// faces whose print fonts it makes (their fontRequest heights are the job's to write).
struct PrintInputs {
  std::shared_ptr<const LineStore> document;
  // The rows that the document prints as; none: its lines, one row each.
  std::shared_ptr<const TextFlow> flow;
  // The selected row; one of no pages when the table has not been computed.
  FitRow row;
  LayoutSettings settings;
  PageMetrics metrics;
  FontSpec* titleFont = nullptr;
  FontSpec* bodyFont = nullptr;
  // What the job asks of the printer: copies, sides, a page range, an output file.
  platform::JobOptions job;
  // The gutter of line numbers in average characters of the row (LineNumberCells); 0 numbers no line.
  int lineNumberCells = 0;
  // Printed in the title line in place of the document's path; none keeps the path.
  std::optional<std::string> titleText;
};

// Puts a document on pages.
//
// A job prints what it started with: BeginJob takes a copy of its inputs. The window goes on repainting
// while a job runs, which recomputes the fit table and resets its selection, and the user may close the
// document; neither may change the line pitch halfway or leave the job reading a freed store.
class TextRenderer final {
 public:
  // Starts a job of inputs on surface, which must outlive it, and makes its two print fonts.
  void BeginJob(platform::PageSurface& surface, const PrintInputs& inputs);
  // Whether a page is left to print. Never true for a job whose row or settings give no room for a
  // line: such a job prints nothing rather than empty pages without end.
  bool HasMoreLines() const;
  // Draws the title of page (counted from 1) and the rows of the next page: up to the row's lines a
  // column in each column, fewer where a form feed ends the page.
  void PrintPage(std::int16_t page);
  // Makes page (counted from 1) the next that PrintPage draws, without drawing the pages ahead of it. A
  // page past the last leaves nothing to print.
  void SeekPage(std::int16_t page);
  // The rows of the flow (counted from 0) that page takes, from first to one before end; none for a page
  // past the last.
  struct RowRange {
    int first = 0;
    int end = 0;
  };
  RowRange RowsOfPage(std::int16_t page) const;
  // The rows that the job prints.
  const TextFlow* flow() const { return flow_.get(); }
  // Leaves the context with the font of a new one, so that nothing drawn after the job takes a print
  // font, and lets the document go.
  void EndJob();
  // The pages that the running job prints, as its title counts them.
  std::int16_t pagesPrinted() const { return pagesPrinted_; }

 private:
  // Draws length bytes of one stored line, which need not be followed by a NUL, at the surface's origin.
  // With proportional tabs the line is cut at those tab stops that leadSpaces blanks precede, and each
  // piece starts at its stop's column in cells of the row's character width, whatever the widths of
  // the characters ahead of it, unless the piece ahead reaches that far: it then starts a blank's width
  // after that piece. Columns count characters.
  void DrawLine(const char* text, std::int16_t length);
  void ReleaseJob();
  void PrintTitle(std::int16_t page);
  void PrintColumn(int column, const RowRange& rows);
  void DrawContinuationMark(int x, int y);
  // Draws number right-aligned in the gutter of the line whose text starts at x, y: left of that origin,
  // where no piece of a line is drawn.
  void DrawLineNumber(int x, int y, int number);
  void SetAlignAndFont(platform::Align align, const std::optional<platform::FontRequest>& font);
  static std::optional<platform::FontRequest> MakePrintFont(FontSpec* face, std::int16_t height);

  platform::Align align_ = platform::Align::TopLeft;
  // What the surface was last given: nothing yet at a job's start.
  std::optional<platform::FontRequest> curFont_;
  // The page that PrintPage draws next, counted from 1.
  int nextPage_ = 1;
  platform::PageSurface* surface_ = nullptr;

  std::shared_ptr<const LineStore> document_;
  std::shared_ptr<const TextFlow> flow_;
  // The first row of each page of the job.
  std::vector<int> pageStarts_;
  FitRow row_;
  std::int16_t pagesPrinted_ = 0;
  LayoutSettings settings_;
  std::int16_t horzRes_ = 0;
  std::int16_t columnWidth_ = 0;
  // None for a face that the inputs lack.
  std::optional<platform::FontRequest> bodyFont_;
  std::optional<platform::FontRequest> titleFont_;
  int lineNumberCells_ = 0;
  std::optional<std::string> titleText_;
};

}  // namespace quira
