#pragma once

#include <cstdint>

#include "fit/layout_settings.h"
#include "platform/widgets/template_dialog.h"

namespace quira {

// Layout Page: the layout settings, lengths in inches and points at the printer's resolution, counts as
// whole numbers, and the check boxes. OK reads every field back, each forced into its range, into the settings; Cancel,
// Esc and the title bar's close button leave them as they were.
class LayoutDialog final : public platform::TemplateDialog {
  Q_OBJECT

 public:
  LayoutDialog(QWidget* parent, LayoutSettings& settings, std::int16_t logPixelsY);

  // OK: every field read back into the settings.
  void accept() override;

 private:
  void SetupWindow();

  LayoutSettings& settings_;
  std::int16_t logPixelsY_;
};

// The Layout dialog's field ids.
inline constexpr int ID_TABSIZE = 402;
inline constexpr int ID_COLUMNS = 403;
inline constexpr int ID_RIGHTMARGIN = 404;
inline constexpr int ID_PROPORTIONALTABS = 405;
inline constexpr int ID_LEADSPACES = 406;
inline constexpr int ID_PADCHARS = 407;
inline constexpr int ID_PRINTTITLE = 408;
inline constexpr int ID_TITLEPOINTS = 409;
inline constexpr int ID_TOPMARGIN = 412;
inline constexpr int ID_MINPOINTS = 414;
inline constexpr int ID_WRAPLINES = 415;
inline constexpr int ID_FORMFEEDS = 416;

}  // namespace quira
