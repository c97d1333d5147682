#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fit/layout_settings.h"
#include "platform/widgets/form_dialog.h"

class QPushButton;

namespace quira {

// Layout Page: the layout settings, lengths in inches and points at the printer's resolution, counts as
// whole numbers, and the check boxes. OK reads every field back, each forced into its range, into the
// settings; Cancel, Esc and the title bar's close button leave them as they were.
class LayoutDialog final : public platform::FormDialog {
  Q_OBJECT

 public:
  LayoutDialog(QWidget* parent, LayoutSettings& settings, std::int16_t logPixelsY);

  // OK: every field read back into the settings.
  void accept() override;

  // The field of the setting of that name in the layout's table: a line edit or a check box.
  QWidget* field(std::string_view name) const;
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  LayoutSettings& settings_;
  std::int16_t logPixelsY_;
  // By the layout's table.
  std::vector<QWidget*> fields_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace quira
