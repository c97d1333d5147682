#include "app/status_display.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/session.h"
#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "fit/page_preview.h"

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

// A text of the info column, shortened at cut where it would run past room; a room of 0 or less keeps it
// whole.
std::string Fitted(platform::PageSurface& surface, int room, const std::string& text, Cut cut) {
  if (room <= 0) return text;
  return ShortenText(text, cut, [&](std::string_view candidate) { return surface.textWidth(candidate) <= room; });
}

}  // namespace

std::string CountText(std::int16_t number, const char* label) {
  char text[32];
  // A longer text is cut, not overrun: -32768 and the space take 7 characters, which leaves 24 for
  // the label.
  std::snprintf(text, sizeof text, "%d %s", number, label);
  return text;
}

void DrawCell(platform::PageSurface& surface, CellSize cells, int column, int row, std::string_view text) {
  surface.drawText(column * cells.width, row * cells.height, text);
}

void DrawCount(platform::PageSurface& surface, CellSize cells, int column, int row, std::int16_t number,
               const char* label) {
  DrawCell(surface, cells, column, row, CountText(number, label));
}

StatusView ViewOf(const Session& session) {
  StatusView view;
  std::vector<PanelText>& texts = view.texts;
  if (session.settings.printTitle != 0) {
    texts.push_back({PanelItem::TitleFace, kInfoColumn, kTitleFontRow, session.titleFont().fontRequest.face, Cut::End});
  }
  texts.push_back({PanelItem::BodyFace, kInfoColumn, kBodyFontRow, session.bodyFont().fontRequest.face, Cut::End});
  texts.push_back(
      {PanelItem::TabSize, kInfoColumn, kTabSizeRow, CountText(session.settings.tabSize, "Tab Size"), std::nullopt});
  const std::shared_ptr<const LineStore> document = session.document();
  if (document == nullptr) return view;
  view.document = true;
  texts.push_back({PanelItem::ListHeader, kHeaderColumn, kHeaderRow, std::string(kListHeader), std::nullopt});
  texts.push_back({PanelItem::DocumentName, kInfoColumn, kNameRow, document->DocumentName(), Cut::Middle});
  texts.push_back({PanelItem::MaxLength, kInfoColumn, kMaxLengthRow,
                   CountText(ClampToInt16(document->maxLength()), "Maxlen"), std::nullopt});
  view.sourceLines = document->sourceLineCount() > document->LineCount() ? document->sourceLineCount() : 0;
  const std::string lines = view.sourceLines > 0 ? std::to_string(document->LineCount()) + " of " +
                                                       std::to_string(view.sourceLines) + " Lines"
                                                 : CountText(document->LineCount(), "Lines");
  texts.push_back({PanelItem::LineCount, kInfoColumn, kLineCountRow, lines, std::nullopt});
  view.candidates = ListCandidates(session.table, session.metrics);
  return view;
}

void DrawStatus(platform::PageSurface& surface, const Session& session, const StatusView& view, CellSize cells,
                int panelWidth) {
  // A cell's width of margin stays at the right.
  const int room = panelWidth > 0 ? panelWidth - (kInfoColumn + 1) * cells.width : 0;
  DrawPagePreview(surface, 2, 2, ClampToInt16(21 * cells.width), ClampToInt16(3 * cells.height - 4), session.metrics,
                  session.settings);
  for (const PanelText& text : view.texts) {
    DrawCell(surface, cells, text.column, text.row, text.cut ? Fitted(surface, room, text.text, *text.cut) : text.text);
  }
}

}  // namespace quira
