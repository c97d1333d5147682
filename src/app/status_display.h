#pragma once

#include <cstdint>
#include <string_view>

#include "fit/fit_list.h"
#include "platform/gdi.h"

namespace quira {

class Session;

// The average width and the height of the display's system font in pixels: the panel, the window and its
// controls are laid out in cells of this size.
struct CellSize {
  std::int16_t width = 0;
  std::int16_t height = 0;
};

enum class StatusControl { ListBox, PrintButton };
enum class Visibility { Hidden, Shown };

// What the status panel needs of the main window.
class StatusWindow {
 public:
  // Whether the window is minimized.
  virtual bool IsIconic() const = 0;
  // A context for the client area with the default font and colours, or null when none can be had. Each
  // one taken is given back with ReleaseDC.
  virtual platform::DeviceContext* GetDC() = 0;
  virtual void ReleaseDC(platform::DeviceContext* dc) = 0;
  // Whether the control's window has been made yet.
  virtual bool HasControl(StatusControl control) const = 0;
  virtual void ShowControl(StatusControl control, Visibility visibility) = 0;
  // The candidate list, or null while there is none.
  virtual ListBox* listBox() = 0;
  // The cell that the panel is laid out in.
  virtual CellSize cells() const = 0;
  // How wide the panel is, in pixels: a text of the info column that would run past it is shortened with
  // an ellipsis. 0 for a panel of no width, whose texts are kept whole.
  virtual int panelWidth() const = 0;

 protected:
  ~StatusWindow() = default;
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

// What a repaint brings up to date ahead of the drawing: the fit table of the current document, the
// controls shown while a document is loaded and hidden while none is, and the candidate list. While the
// window is an icon it only recomputes the table.
void RefreshStatus(StatusWindow& window, Session& session);

// Draws the panel of window on hdc, or on a context of the window's own when hdc is null: the page
// preview, the faces, the tab size, and with a document the list's header, its name, longest line and
// line count. A face name too wide for the panel loses its end, a document's name its middle. Draws
// nothing while the window is an icon; changes nothing.
void DrawStatus(StatusWindow& window, platform::DeviceContext* hdc, const Session& session);

// A whole paint, as a repaint runs it: RefreshStatus, then DrawStatus.
void PaintStatus(StatusWindow& window, platform::DeviceContext* hdc, Session& session);

// Draws text with its top left corner at the panel's cell (column, row).
void DrawCell(platform::DeviceContext& dc, CellSize cells, int column, int row, std::string_view text);
// Draws number and label, as "8 Tab Size", at the panel's cell (column, row).
void DrawCount(platform::DeviceContext& dc, CellSize cells, int column, int row, std::int16_t number,
               const char* label);

}  // namespace quira
