#pragma once

#include <cstdint>
#include <optional>

#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "fit/text_flow.h"
#include "store/line_store.h"

namespace quira {

// One candidate layout. A row whose pages is 0 or less is no candidate.
struct FitRow {
  std::int16_t charWidth = 0;
  std::int16_t charHeight = 0;
  std::int16_t linesPerColumn = 0;
  std::int16_t linesPerPage = 0;
  std::int16_t pages = 0;
};

inline constexpr int kFitRows = 5;

struct FitTable {
  FitRow rows[kFitRows];
  // The pages that each row really prints; 0 for a row that is no candidate. A row aimed at p pages holds
  // ceil(lines / p) lines a page, rounded up to whole columns, which can bring the text onto fewer pages.
  std::int16_t printedPages[kFitRows] = {};
  // The index of the selected row; -1 until the first computation, and from then on always 0 to 4.
  std::int16_t selected = -1;

  const FitRow* selectedRow() const { return selected < 0 ? nullptr : &rows[selected]; }
};

// Computes the five candidates for document from the printer part of metrics, the settings and the body
// font's shape, writes the document part of metrics, and selects the default row. The longest line is
// longestLine average characters wide, as the body font prints the document's widest line. Returns 0, or
// 8 when there is no document (nothing changes then).
std::int16_t ComputeFitTable(FitTable& table, PageMetrics& metrics, const LayoutSettings& settings,
                             const FontSpec& bodyFont, const LineStore* document, std::uint16_t longestLine);
// The same for a document that prints as rows, which may be other than its lines (wrapped, or broken
// onto pages by form feeds): the rows are counted in place of the lines, and a row aimed at p pages has
// as many lines a column as the rows need to go on p pages with their page breaks.
std::int16_t ComputeFitTable(FitTable& table, PageMetrics& metrics, const LayoutSettings& settings,
                             const FontSpec& bodyFont, const LineStore* document, const RowPaging& rows,
                             std::uint16_t longestLine);
// The same for a document whose characters are no wider than the body font's average: its longest line
// is as wide as it has characters.
std::int16_t ComputeFitTable(FitTable& table, PageMetrics& metrics, const LayoutSettings& settings,
                             const FontSpec& bodyFont, const LineStore* document);

// The layout that aims at pages pages by the rule of rows 1 to 4 (enough lines a column for the lines
// to go on that many pages), for the table that the last computation made of metrics, settings and
// bodyFont. Never one with larger characters than row 0's: an aim of row 0's pages or more gives row 0.
// None when row 0 has no pages, or when the lines that a column would need leave no room for a cell.
std::optional<FitRow> RowForPages(const FitTable& table, const PageMetrics& metrics, const LayoutSettings& settings,
                                  const FontSpec& bodyFont, const RowPaging& rows, int pages);

// The pages that rows take with row's lines a column and columns columns a page; 0 for a row that holds
// no line.
std::int16_t PagesPrinted(const FitRow& row, const RowPaging& rows, int columns);
std::int16_t PagesPrinted(const FitRow& row, int lines, int columns);

// The widest longest line, in average characters, whose row 0 on the page of metrics still has
// characters at least the settings' minimum height: past it, a wider line makes every character smaller
// than the smallest the user wants. 0 when not even the narrowest line reaches it.
int ReadableWidth(const PageMetrics& metrics, const LayoutSettings& settings, const FontSpec& bodyFont);

// Why no row has pages for a document that has lines: the first step of the longest line's fit that
// fails, from the page part of metrics that the last computation wrote.
enum class NoFit {
  None,
  NoWidth,    // the right margin leaves the columns no width
  NoCells,    // every line is empty and nothing pads them
  NoMeasure,  // the body font has no height or width
  TooNarrow,  // the longest line's characters would be narrower than a device unit
  TooTall,    // its characters would be taller than the page below the top margin
};
NoFit WhyNoRowFits(const PageMetrics& metrics, const LayoutSettings& settings, const FontSpec& bodyFont);

// Makes row index the selected one; an index outside 0 to 4 (-1: nothing selected) changes nothing.
void SelectFitRow(FitTable& table, std::int16_t index);

}  // namespace quira
