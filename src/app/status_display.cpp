#include "app/status_display.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "fit/page_preview.h"
#include "store/document.h"

namespace quira {

std::int16_t sysCharWidth = 0;
std::int16_t sysCharHeight = 0;

namespace {

constexpr int kInfoColumn = 22;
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

void DrawFaceName(platform::DeviceContext& dc, int row, const FontSpec* font) {
  if (font == nullptr) return;
  const char* name = font->logFont.lfFaceName;
  DrawCell(dc, kInfoColumn, row, std::string_view(name, strnlen(name, sizeof font->logFont.lfFaceName)));
}

void ShowControls(StatusWindow& window, Visibility visibility) {
  for (const StatusControl control : {StatusControl::ListBox, StatusControl::PrintButton}) {
    if (window.HasControl(control)) window.ShowControl(control, visibility);
  }
}

void DrawDocumentLines(platform::DeviceContext& dc, const LineStore& document) {
  DrawCell(dc, kHeaderColumn, kHeaderRow, kListHeader);
  DrawCell(dc, kInfoColumn, kNameRow, document.DocumentName());
  DrawCount(dc, kInfoColumn, kMaxLengthRow, ClampToInt16(document.maxLength()), "Maxlen");
  DrawCount(dc, kInfoColumn, kLineCountRow, document.LineCount(), "Lines");
}

}  // namespace

void DrawCell(platform::DeviceContext& dc, int column, int row, std::string_view text) {
  dc.TextOut(column * sysCharWidth, row * sysCharHeight, text.data(), static_cast<int>(text.size()));
}

void DrawCount(platform::DeviceContext& dc, int column, int row, std::int16_t number, const char* label) {
  char text[32];
  std::snprintf(text, sizeof text, "%d %s", number, label);
  DrawCell(dc, column, row, text);
}

std::int16_t PaintStatus(StatusWindow& window, platform::DeviceContext* hdc) {
  // A print started on the icon reads the table, so it must belong to the current document even then.
  if (window.IsIconic()) {
    ComputeFitTable();
    return 0;
  }
  PaintContext context(window, hdc);
  platform::DeviceContext& dc = context.dc();
  DrawPagePreview(dc, 2, 2, ClampToInt16(21 * sysCharWidth), ClampToInt16(3 * sysCharHeight - 4));
  if (layoutSettings.printTitle != 0) DrawFaceName(dc, kTitleFontRow, titleFontSpec);
  DrawFaceName(dc, kBodyFontRow, bodyFontSpec);
  DrawCount(dc, kInfoColumn, kTabSizeRow, layoutSettings.tabSize, "Tab Size");

  const std::shared_ptr<const LineStore> document = CurrentDocument();
  ShowControls(window, document != nullptr ? Visibility::Shown : Visibility::Hidden);
  if (document == nullptr) return 0;
  DrawDocumentLines(dc, *document);
  ComputeFitTable();
  if (ListBox* list = window.listBox()) FillFitList(*list);
  return 0;
}

}  // namespace quira
