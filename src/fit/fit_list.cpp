#include "fit/fit_list.h"

#include <cstdio>

namespace quira {

namespace {

// Without a resolution there is no point size to show, and without a column no share of it; both show 0.
int TenthsOfPoint(std::int16_t charHeight, std::int16_t logPixelsY) {
  if (logPixelsY <= 0) return 0;
  return ClampToInt16(charHeight * 720.01 / logPixelsY);
}

int ShareOfColumn(std::int16_t cellsPerLine, std::int16_t charWidth, std::int16_t columnWidth) {
  if (columnWidth <= 0) return 0;
  return ClampToInt16(cellsPerLine * 100.01 * charWidth / columnWidth);
}

}  // namespace

FitListNumbers ListNumbers(const FitRow& row, std::int16_t printedPages, const PageMetrics& metrics) {
  FitListNumbers numbers;
  numbers.pages = printedPages;
  numbers.points = TenthsOfPoint(row.charHeight, metrics.logPixelsY);
  numbers.linesPerColumn = row.linesPerColumn;
  numbers.percent = ShareOfColumn(metrics.cellsPerLine, row.charWidth, metrics.columnWidth);
  return numbers;
}

std::string FormatListRow(const FitListNumbers& numbers) {
  // Room for four numbers of any int, so that nothing is ever cut.
  char text[64];
  std::snprintf(text, sizeof text, "%3d %4d %4d %4d", numbers.pages, numbers.points, numbers.linesPerColumn,
                numbers.percent);
  return ApplyPicture(kFitRowPicture, text);
}

std::string ApplyPicture(std::string_view picture, std::string_view input) {
  std::string out;
  out.reserve(input.size() + picture.size());
  std::size_t next = 0;
  for (const char mark : picture) {
    // The rest of the picture has no input character left to place; a short input simply ends the text.
    if (next == input.size()) return out;
    const char c = input[next++];
    out += c;
    if (mark == ' ') continue;
    if (mark == '9') {
      if (c == ' ') out += ' ';
      continue;
    }
    out += mark;
  }
  out.append(input.substr(next));
  return out;
}

CandidateList ListCandidates(const FitTable& table, const PageMetrics& metrics) {
  CandidateList list;
  for (int i = 0; i < kFitRows; ++i) {
    const FitRow& row = table.rows[i];
    if (row.pages <= 0) continue;
    const FitListNumbers numbers = ListNumbers(row, table.printedPages[i], metrics);
    list.rows.push_back({numbers, FormatListRow(numbers)});
  }
  const bool named = table.selected >= 0 && static_cast<std::size_t>(table.selected) < list.rows.size();
  list.selected = named ? table.selected : -1;
  return list;
}

}  // namespace quira
