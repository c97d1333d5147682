#pragma once

#include <cstdint>
#include <optional>

#include "fit/fit_table.h"

namespace quira {

class Session;

// A layout that puts a document on a number of pages: its row, the columns it is laid out in and the
// pages that it prints.
struct PageAim {
  FitRow row;
  std::int16_t columns = 1;
  std::int16_t printedPages = 0;
};

// What aiming at a number of pages found.
struct AimResult {
  // No layout could be tried: no column count gives the document a row (the job then says why).
  bool nothingFits = false;
  // The layout of the largest characters that goes on the pages asked for; none when no layout does.
  std::optional<PageAim> aim;
  // When none does: the layout for the fewest pages that one goes on, and how many pages the form feeds
  // alone start, which no layout can print on fewer.
  std::optional<PageAim> fewest;
  int fewestPages = 0;
  int formFeedPages = 0;
};

// The layout for the current document of session that goes on pages pages with the largest characters:
// with chooseColumns over one to six columns (the fewer on a tie), else in the session's columns. The
// session's settings are as they were afterwards.
AimResult AimAtPages(Session& session, int pages, bool chooseColumns);

// Makes aim the session's one candidate, selected, in its columns.
void ApplyAim(Session& session, const PageAim& aim);

}  // namespace quira
