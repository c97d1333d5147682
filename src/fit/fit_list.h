#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fit/fit_table.h"
#include "fit/page_metrics.h"

namespace quira {

// The four numbers that a list row shows for one candidate.
struct FitListNumbers {
  int pages = 0;
  // The cell height in tenths of a point.
  int points = 0;
  int linesPerColumn = 0;
  // The share of the column that the longest line with its pad characters takes, in percent.
  int percent = 0;

  bool operator==(const FitListNumbers&) const = default;
};

inline constexpr std::string_view kFitRowPicture = "999 99.9 9999 9999";

// The numbers of row, which prints printedPages pages.
FitListNumbers ListNumbers(const FitRow& row, std::int16_t printedPages, const PageMetrics& metrics);

// The numbers as the list shows them, spread out under kFitRowPicture.
std::string FormatListRow(const FitListNumbers& numbers);

// input spread out under picture: a blank under a '9' is doubled, any character other than a blank or a
// '9' is written after the input character under it, and input past the picture's end is kept as it is.
std::string ApplyPicture(std::string_view picture, std::string_view input);

// One row of the candidate list: its numbers, and the text that shows them.
struct CandidateRow {
  FitListNumbers numbers;
  std::string text;
};

// The candidate list of a fit table: a row for each candidate with pages, in table order, each showing
// the pages it prints, and the row of the table's selection, or -1 when that names no row.
struct CandidateList {
  std::vector<CandidateRow> rows;
  int selected = -1;
};

CandidateList ListCandidates(const FitTable& table, const PageMetrics& metrics);

}  // namespace quira
