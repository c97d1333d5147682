#include "app/page_aim.h"

#include <memory>
#include <vector>

#include "app/session.h"
#include "fit/text_flow.h"

namespace quira {
namespace {

constexpr std::int16_t kMostColumns = 6;

// What one count of columns makes of the document: the fit table and the page of its computation, and
// the rows it printed.
struct ColumnFit {
  std::int16_t columns;
  FitTable table;
  PageMetrics metrics;
  LayoutSettings settings;
  std::shared_ptr<const TextFlow> flow;
};

// The layout of the largest characters, of those the fits give, that goes on pages pages.
std::optional<PageAim> Best(const std::vector<ColumnFit>& fits, const FontSpec& body, int pages) {
  std::optional<PageAim> best;
  for (const ColumnFit& fit : fits) {
    const std::optional<FitRow> row = RowForPages(fit.table, fit.metrics, fit.settings, body, *fit.flow, pages);
    if (!row) continue;
    const std::int16_t printed = PagesPrinted(*row, *fit.flow, fit.columns);
    if (printed < 1 || printed > pages) continue;
    if (!best || row->charHeight > best->row.charHeight) best = PageAim{*row, fit.columns, printed};
  }
  return best;
}

}  // namespace

AimResult AimAtPages(Session& session, int pages, bool chooseColumns) {
  AimResult result;
  const LayoutSettings kept = session.settings;
  std::vector<ColumnFit> fits;
  const std::int16_t first = chooseColumns ? std::int16_t{1} : kept.columns;
  const std::int16_t last = chooseColumns ? kMostColumns : kept.columns;
  for (std::int16_t columns = first; columns <= last; ++columns) {
    session.settings.columns = columns;
    session.ComputeFitTable();
    if (session.table.rows[0].pages <= 0) continue;
    fits.push_back({columns, session.table, session.metrics, session.settings, session.Flow()});
  }
  session.settings = kept;
  session.ComputeFitTable();
  if (fits.empty()) {
    result.nothingFits = true;
    return result;
  }
  result.aim = Best(fits, session.bodyFont(), pages);
  if (result.aim) return result;
  // Every layout goes on its row 0's pages, so the fewest pages lie between what was asked and those.
  int hi = INT16_MAX;
  for (const ColumnFit& fit : fits) hi = std::min<int>(hi, fit.table.printedPages[0]);
  int lo = pages;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (Best(fits, session.bodyFont(), mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  result.fewest = Best(fits, session.bodyFont(), hi);
  result.fewestPages = hi;
  // However many lines a column holds, each form feed still starts a page.
  result.formFeedPages = fits.front().flow->Pages(INT32_MAX);
  return result;
}

void ApplyAim(Session& session, const PageAim& aim) {
  session.settings.columns = aim.columns;
  session.ComputeFitTable();
  FitTable aimed;
  aimed.rows[0] = aim.row;
  aimed.printedPages[0] = aim.printedPages;
  aimed.selected = 0;
  session.table = aimed;
}

}  // namespace quira
