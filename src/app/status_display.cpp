#include "app/status_display.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/session.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "fit/page_preview.h"
#include "print/title_line.h"

namespace quira {

namespace {

constexpr int kHeaderColumn = 1;
constexpr int kTitleFontRow = 0;
constexpr int kBodyFontRow = 1;
constexpr int kTabSizeRow = 2;
constexpr int kHeaderRow = 3;
constexpr int kNameRow = 4;
constexpr int kMaxLengthRow = 5;
constexpr int kLineCountRow = 6;

// The context to paint on: the one handed in, or one taken from the window and given back on every way
// out of the paint.
class PaintContext {
 public:
  PaintContext(StatusWindow& window, platform::DeviceContext* given) : window_(window) {
    if (given != nullptr) {
      dc_ = given;
      return;
    }
    taken_ = window.GetDC();
    dc_ = taken_ != nullptr ? taken_ : &none_;
  }
  ~PaintContext() {
    if (taken_ != nullptr) window_.ReleaseDC(taken_);
  }
  PaintContext(const PaintContext&) = delete;
  PaintContext& operator=(const PaintContext&) = delete;

  platform::DeviceContext& dc() { return *dc_; }

 private:
  StatusWindow& window_;
  platform::DeviceContext* taken_ = nullptr;
  platform::DeviceContext* dc_ = nullptr;
  // Stands in when the window gives no context, so that the paint still refreshes the table and the list.
  platform::NullDC none_;
};

// A text of the info column, shortened at cut where it would run past the panel's right edge.
void DrawInfo(platform::DeviceContext& dc, CellSize cells, int room, int row, std::string_view text, Cut cut) {
  if (room <= 0) {
    DrawCell(dc, cells, kInfoColumn, row, text);
    return;
  }
  const std::string shown = ShortenText(text, cut, [&](std::string_view candidate) {
    return dc.GetTextExtent(candidate.data(), static_cast<int>(candidate.size())) <= room;
  });
  DrawCell(dc, cells, kInfoColumn, row, shown);
}

void DrawFaceName(platform::DeviceContext& dc, CellSize cells, int room, int row, const FontSpec& font) {
  const char* name = font.logFont.lfFaceName;
  DrawInfo(dc, cells, room, row, std::string_view(name, strnlen(name, sizeof font.logFont.lfFaceName)), Cut::End);
}

void ShowControls(StatusWindow& window, Visibility visibility) {
  for (const StatusControl control : {StatusControl::ListBox, StatusControl::PrintButton}) {
    if (window.HasControl(control)) window.ShowControl(control, visibility);
  }
}

void DrawDocumentLines(platform::DeviceContext& dc, CellSize cells, int room, const LineStore& document) {
  DrawCell(dc, cells, kHeaderColumn, kHeaderRow, kListHeader);
  DrawInfo(dc, cells, room, kNameRow, document.DocumentName(), Cut::Middle);
  DrawCount(dc, cells, kInfoColumn, kMaxLengthRow, ClampToInt16(document.maxLength()), "Maxlen");
  DrawCount(dc, cells, kInfoColumn, kLineCountRow, document.LineCount(), "Lines");
}

}  // namespace

void DrawCell(platform::DeviceContext& dc, CellSize cells, int column, int row, std::string_view text) {
  dc.TextOut(column * cells.width, row * cells.height, text.data(), static_cast<int>(text.size()));
}

void DrawCount(platform::DeviceContext& dc, CellSize cells, int column, int row, std::int16_t number,
               const char* label) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %s", number, label);
  DrawCell(dc, cells, column, row, text);
}

void RefreshStatus(StatusWindow& window, Session& session) {
  // A print started on the icon reads the table, so it must belong to the current document even then.
  if (window.IsIconic()) {
    session.ComputeFitTable();
    return;
  }
  const std::shared_ptr<const LineStore> document = session.document();
  ShowControls(window, document != nullptr ? Visibility::Shown : Visibility::Hidden);
  if (document == nullptr) return;
  session.ComputeFitTable();
  if (ListBox* list = window.listBox()) FillFitList(*list, session.table, session.metrics);
}

void DrawStatus(StatusWindow& window, platform::DeviceContext* hdc, const Session& session) {
  if (window.IsIconic()) return;
  PaintContext context(window, hdc);
  platform::DeviceContext& dc = context.dc();
  const CellSize cells = window.cells();
  // A cell's width of margin stays at the right.
  const int room = window.panelWidth() > 0 ? window.panelWidth() - (kInfoColumn + 1) * cells.width : 0;
  DrawPagePreview(dc, 2, 2, ClampToInt16(21 * cells.width), ClampToInt16(3 * cells.height - 4), session.metrics,
                  session.settings);
  if (session.settings.printTitle != 0) DrawFaceName(dc, cells, room, kTitleFontRow, session.titleFont());
  DrawFaceName(dc, cells, room, kBodyFontRow, session.bodyFont());
  DrawCount(dc, cells, kInfoColumn, kTabSizeRow, session.settings.tabSize, "Tab Size");
  if (const std::shared_ptr<const LineStore> document = session.document()) {
    DrawDocumentLines(dc, cells, room, *document);
  }
}

void PaintStatus(StatusWindow& window, platform::DeviceContext* hdc, Session& session) {
  RefreshStatus(window, session);
  DrawStatus(window, hdc, session);
}

}  // namespace quira
