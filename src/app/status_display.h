#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/fit_list.h"
#include "platform/page_surface.h"
#include "print/title_line.h"

namespace quira {

class Session;

// The average width and the height of the display's system font in pixels: the panel, the window and its
// controls are laid out in cells of this size.
struct CellSize {
  std::int16_t width = 0;
  std::int16_t height = 0;
};

// The panel's grid, in cells: 36 wide; the texts of the info column at column 22; the list box at column
// 1 from row 4, 20 cells wide and 5 rows high; the Print button at column 24, 4 pixels below the top of
// row 7.
inline constexpr int kPanelColumns = 36;
inline constexpr int kInfoColumn = 22;
inline constexpr int kListColumn = 1;
inline constexpr int kListRow = 4;
inline constexpr int kListColumns = 20;
inline constexpr int kListRows = 5;
inline constexpr int kButtonColumn = 24;
inline constexpr int kButtonRow = 7;

// The column header above the candidate list.
inline constexpr std::string_view kListHeader = " pgs    pts    lpp     x%";

// What each text of the panel stands for: a screen reader names it, the listing leaves out the ones that
// it has written already.
enum class PanelItem { TitleFace, BodyFace, TabSize, ListHeader, DocumentName, MaxLength, LineCount };

// One text of the panel, at its cell, whole; cut says where it loses characters when it would run past
// the panel's right edge, and none that it is drawn whole however wide.
struct PanelText {
  PanelItem item;
  int column = 0;
  int row = 0;
  std::string text;
  std::optional<Cut> cut;

  bool operator==(const PanelText&) const = default;
};

// Everything the window shows of a session in words and numbers: the panel's texts in the order they
// are drawn, and with a document the candidate rows. The painter, the list, the screen reader's
// descriptions and the command line's listing all read this one view.
struct StatusView {
  std::vector<PanelText> texts;
  // Without a document there is no list and no Print button.
  bool document = false;
  // The lines of the source, when the document keeps fewer of them (it was cut at the store's limit): the
  // line count then says so, "16382 of 25695 Lines". 0 when the document is whole.
  std::int64_t sourceLines = 0;
  CandidateList candidates;
};

// The view of session as it stands: its fit table is not computed again, so the rows are those of the
// last computation.
StatusView ViewOf(const Session& session);

// Draws the panel on surface: the page preview, then the view's texts in cells of the given size. A text that
// may be cut loses characters where it would run past panelWidth less a cell of margin; a panelWidth of 0
// keeps every text whole. Changes nothing.
void DrawStatus(platform::PageSurface& surface, const Session& session, const StatusView& view, CellSize cells,
                int panelWidth);

// number and label, as "8 Tab Size", kept to the 31 characters that a count of the panel has room for.
std::string CountText(std::int16_t number, const char* label);

// Draws text with its top left corner at the panel's cell (column, row).
void DrawCell(platform::PageSurface& surface, CellSize cells, int column, int row, std::string_view text);
// Draws CountText(number, label) at the panel's cell (column, row).
void DrawCount(platform::PageSurface& surface, CellSize cells, int column, int row, std::int16_t number,
               const char* label);

}  // namespace quira
