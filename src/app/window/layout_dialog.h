#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fit/layout_settings.h"
#include "platform/widgets/form_dialog.h"

class QLineEdit;
class QPushButton;

namespace quira {

// Layout Page: the layout settings, lengths in inches and points at the printer's resolution, counts as
// whole numbers, and the check boxes; and the title's own text, which the run keeps apart from the
// settings. OK reads every field back, each forced into its range, into the settings, and the title's
// text (none when empty); Cancel, Esc and the title bar's close button leave them as they were.
class LayoutDialog final : public platform::FormDialog {
  Q_OBJECT

 public:
  LayoutDialog(QWidget* parent, LayoutSettings& settings, std::int16_t logPixelsY,
               std::optional<std::string>* titleText = nullptr);

  // OK: every field read back into the settings.
  void accept() override;

  // The field of the setting of that name in the layout's table: a line edit or a check box.
  QWidget* field(std::string_view name) const;
  // The title's own text; hidden when the dialog was given none to edit.
  QLineEdit* titleText() const { return titleTextField_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  LayoutSettings& settings_;
  std::int16_t logPixelsY_;
  std::optional<std::string>* titleText_;
  QLineEdit* titleTextField_ = nullptr;
  // By the layout's table.
  std::vector<QWidget*> fields_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace quira
