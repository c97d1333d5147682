#include "fit/fit_table.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace quira {

namespace {

constexpr int kPagesPerStep = 13;

// For a >= 0 and b > 0.
int CeilDiv(int a, int b) {
  return a / b + (a % b != 0 ? 1 : 0);
}

// size × numerator / denominator, the product converted to single precision before it is divided. In 16
// bits the product of a large cell wraps into a meaningless size, so it is formed in 32, and the caller
// decides whether the quotient is a usable size.
std::int64_t ScaleCell(std::int16_t size, std::int16_t numerator, std::int16_t denominator) {
  const float product = static_cast<float>(static_cast<std::int32_t>(size) * numerator);
  return static_cast<std::int64_t>(std::trunc(product / denominator));
}

bool IsCellSize(std::int64_t size) {
  return size >= 1 && size <= INT16_MAX;
}

// The shape of the page and of the document that every row is computed from.
struct FitInputs {
  // How the document's rows fall onto pages.
  const RowPaging* paging = nullptr;
  int lineCount = 0;
  std::int16_t columns = 0;
  std::int16_t cellsPerLine = 0;
  std::int16_t columnWidth = 0;
  std::int16_t usableHeight = 0;
  std::int16_t height100 = 0;
  std::int16_t width100 = 0;
};

void DeriveDocumentMetrics(PageMetrics& metrics, const LayoutSettings& settings, const RowPaging& rows,
                           std::uint16_t longestLine) {
  metrics.maxLineLength = ClampToInt16(longestLine);
  metrics.lineCount = ClampToInt16(rows.rowCount());
  metrics.cellsPerLine = ClampToInt16(static_cast<std::int64_t>(metrics.maxLineLength) + settings.padChars);
  // No column count leaves no width to share; every row then fails on it.
  metrics.columnWidth =
      settings.columns < 1
          ? std::int16_t{0}
          : ClampToInt16((static_cast<std::int64_t>(metrics.horzRes) - settings.rightMargin) / settings.columns);
  metrics.usableHeight = ClampToInt16(static_cast<std::int64_t>(metrics.vertRes) - settings.topMargin);
}

// Row 0: the longest line with its pad characters just filling a column. What cannot be computed stays 0,
// and the row then has no pages, which leaves every later row without pages too; why tells which step
// failed.
FitRow FitLongestLine(const FitInputs& in, NoFit& why) {
  FitRow row;
  why = NoFit::None;
  if (in.columnWidth < 1 || in.columns < 1) {
    why = NoFit::NoWidth;
    return row;
  }
  if (in.cellsPerLine < 1) {
    why = NoFit::NoCells;
    return row;
  }
  if (in.width100 < 1 || in.height100 < 1) {
    why = NoFit::NoMeasure;
    return row;
  }
  why = NoFit::TooNarrow;
  row.charWidth = static_cast<std::int16_t>(in.columnWidth / in.cellsPerLine);
  if (row.charWidth < 1) return row;
  why = NoFit::TooTall;
  const std::int64_t charHeight = ScaleCell(row.charWidth, in.height100, in.width100);
  if (!IsCellSize(charHeight)) return row;
  row.charHeight = static_cast<std::int16_t>(charHeight);
  if (in.usableHeight < 1) return row;
  row.linesPerColumn = static_cast<std::int16_t>(in.usableHeight / row.charHeight);
  if (row.linesPerColumn < 1) return row;
  why = NoFit::None;
  const int perPage = row.linesPerColumn * in.columns;
  row.linesPerPage = ClampToInt16(perPage);
  row.pages = ClampToInt16(in.paging->Pages(perPage));
  return row;
}

// The fewest lines a column, from least on, with which the rows go on pages pages or fewer; none when even
// as many lines as the column has units of height are not enough. Without page breaks least is the
// answer; pages that form feeds end early leave more lines for each of the others.
std::optional<std::int64_t> ColumnLinesFor(const FitInputs& in, int pages, std::int64_t least) {
  const std::int64_t most = in.usableHeight;
  if (least > most) return std::nullopt;
  const auto fits = [&](std::int64_t lines) { return in.paging->Pages(static_cast<int>(lines * in.columns)) <= pages; };
  if (fits(least)) return least;
  if (!fits(most)) return std::nullopt;
  // Fewer pages never need fewer lines: the pages fall as the lines a column grow.
  std::int64_t lo = least;
  std::int64_t hi = most;
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

// A row that must bring the document onto pages pages. Fails when the lines that a column must then hold
// leave no room for a character cell of at least one unit each way.
bool FitPages(const FitInputs& in, int pages, FitRow& row) {
  const std::int64_t linesPerPage = CeilDiv(in.lineCount, pages);
  const std::int64_t least = CeilDiv(static_cast<int>(std::min<std::int64_t>(linesPerPage, INT32_MAX)), in.columns);
  const std::optional<std::int64_t> linesPerColumn = ColumnLinesFor(in, pages, least);
  if (!linesPerColumn) return false;
  FitRow fitted;
  fitted.pages = static_cast<std::int16_t>(pages);
  fitted.linesPerPage =
      ClampToInt16(*linesPerColumn == least ? linesPerPage : *linesPerColumn * static_cast<std::int64_t>(in.columns));
  fitted.linesPerColumn = static_cast<std::int16_t>(*linesPerColumn);
  fitted.charHeight = static_cast<std::int16_t>(in.usableHeight / fitted.linesPerColumn);
  if (fitted.charHeight < 1) return false;
  const std::int64_t charWidth = ScaleCell(fitted.charHeight, in.width100, in.height100);
  if (!IsCellSize(charWidth)) return false;
  fitted.charWidth = static_cast<std::int16_t>(charWidth);
  row = fitted;
  return true;
}

// Rows 1 to 4 with ever fewer pages. A row that is no candidate keeps its other fields, as nothing reads
// them. A row that cannot be fitted gets 0 pages; every later row needs as many lines a column or more,
// so it fails too, and the rows with pages stay one unbroken run from row 0.
//
// Where form feeds break the pages, a row's lines a column can bring the text onto fewer pages than it was
// aimed at, often as few as the next aim: each row then aims a step below the pages that the row ahead
// of it prints, so that no two rows are the same.
void FitFewerPages(const FitInputs& in, FitTable& table) {
  int pages = table.rows[0].pages;
  const int step = pages / kPagesPerStep + 1;
  for (int i = 1; i < kFitRows; ++i) {
    FitRow& row = table.rows[i];
    if (in.paging->breaksPages() && pages > 0 && table.rows[i - 1].pages > 0) {
      pages = std::min<int>(pages, PagesPrinted(table.rows[i - 1], *in.paging, in.columns));
    }
    pages -= step;
    row.pages = static_cast<std::int16_t>(pages);
    if (pages <= 0) continue;
    if (!FitPages(in, pages, row)) row.pages = 0;
  }
}

// The candidate with the fewest pages whose characters still reach the minimum height, else row 0.
std::int16_t DefaultRow(const FitTable& table, std::int16_t minCharHeight) {
  for (int i = kFitRows - 1; i >= 0; --i) {
    const FitRow& row = table.rows[i];
    if (row.pages > 0 && row.charHeight >= minCharHeight) return static_cast<std::int16_t>(i);
  }
  return 0;
}

FitInputs InputsOf(const PageMetrics& metrics, const LayoutSettings& settings, const FontSpec& bodyFont,
                   const RowPaging& rows) {
  FitInputs in;
  in.paging = &rows;
  in.lineCount = rows.rowCount();
  in.columns = settings.columns;
  in.cellsPerLine = metrics.cellsPerLine;
  in.columnWidth = metrics.columnWidth;
  in.usableHeight = metrics.usableHeight;
  in.height100 = bodyFont.height100;
  in.width100 = bodyFont.width100;
  return in;
}

}  // namespace

std::int16_t ComputeFitTable(FitTable& table, PageMetrics& metrics, const LayoutSettings& settings,
                             const FontSpec& bodyFont, const LineStore* document, const RowPaging& rows,
                             std::uint16_t longestLine) {
  if (document == nullptr) return 8;
  DeriveDocumentMetrics(metrics, settings, rows, longestLine);
  const FitInputs in = InputsOf(metrics, settings, bodyFont, rows);
  NoFit why = NoFit::None;
  table.rows[0] = FitLongestLine(in, why);
  FitFewerPages(in, table);
  for (int i = 0; i < kFitRows; ++i) {
    const FitRow& row = table.rows[i];
    table.printedPages[i] = row.pages > 0 ? PagesPrinted(row, rows, in.columns) : std::int16_t{0};
  }
  table.selected = DefaultRow(table, settings.minCharHeight);
  return 0;
}

std::int16_t ComputeFitTable(FitTable& table, PageMetrics& metrics, const LayoutSettings& settings,
                             const FontSpec& bodyFont, const LineStore* document, std::uint16_t longestLine) {
  if (document == nullptr) return 8;
  return ComputeFitTable(table, metrics, settings, bodyFont, document, CountedRows(document->LineCount()), longestLine);
}

std::int16_t ComputeFitTable(FitTable& table, PageMetrics& metrics, const LayoutSettings& settings,
                             const FontSpec& bodyFont, const LineStore* document) {
  if (document == nullptr) return 8;
  return ComputeFitTable(table, metrics, settings, bodyFont, document, document->maxLength());
}

std::optional<FitRow> RowForPages(const FitTable& table, const PageMetrics& metrics, const LayoutSettings& settings,
                                  const FontSpec& bodyFont, const RowPaging& rows, int pages) {
  const FitRow& first = table.rows[0];
  if (first.pages <= 0 || pages < 1) return std::nullopt;
  if (pages >= first.pages) return first;
  FitRow row;
  if (!FitPages(InputsOf(metrics, settings, bodyFont, rows), pages, row)) return std::nullopt;
  return row;
}

std::int16_t PagesPrinted(const FitRow& row, const RowPaging& rows, int columns) {
  const std::int64_t linesPerPage = static_cast<std::int64_t>(row.linesPerColumn) * columns;
  if (linesPerPage < 1 || linesPerPage > INT32_MAX) return 0;
  return ClampToInt16(rows.Pages(static_cast<int>(linesPerPage)));
}

std::int16_t PagesPrinted(const FitRow& row, int lines, int columns) {
  return PagesPrinted(row, CountedRows(lines), columns);
}

int ReadableWidth(const PageMetrics& metrics, const LayoutSettings& settings, const FontSpec& bodyFont) {
  if (settings.columns < 1 || bodyFont.height100 < 1 || bodyFont.width100 < 1) return 0;
  const std::int64_t columnWidth =
      (static_cast<std::int64_t>(metrics.horzRes) - settings.rightMargin) / settings.columns;
  if (columnWidth < 1) return 0;
  // The narrowest character width whose height, as row 0 scales it, reaches the minimum.
  std::int64_t charWidth = std::max<std::int64_t>(
      1, static_cast<std::int64_t>(settings.minCharHeight) * bodyFont.width100 / bodyFont.height100);
  while (charWidth > 1 && ScaleCell(static_cast<std::int16_t>(charWidth - 1), bodyFont.height100, bodyFont.width100) >=
                              settings.minCharHeight) {
    --charWidth;
  }
  while (charWidth <= columnWidth &&
         ScaleCell(ClampToInt16(charWidth), bodyFont.height100, bodyFont.width100) < settings.minCharHeight) {
    ++charWidth;
  }
  if (charWidth > columnWidth) return 0;
  return static_cast<int>(std::max<std::int64_t>(0, columnWidth / charWidth - settings.padChars));
}

NoFit WhyNoRowFits(const PageMetrics& metrics, const LayoutSettings& settings, const FontSpec& bodyFont) {
  NoFit why = NoFit::None;
  const CountedRows rows(metrics.lineCount);
  FitLongestLine(InputsOf(metrics, settings, bodyFont, rows), why);
  return why;
}

void SelectFitRow(FitTable& table, std::int16_t index) {
  if (index < 0 || index >= kFitRows) return;
  table.selected = index;
}

}  // namespace quira
