/*
 * Finds dialogs by name in one table, which is built from dialogs.inc on the first lookup.
 */
#include "platform/dialog_template.h"

#include "platform/text_encoding.h"

namespace quira::platform {
namespace {

constexpr ControlKind kLeftText = ControlKind::LeftText;
constexpr ControlKind kCenteredText = ControlKind::CenteredText;
constexpr ControlKind kPushButton = ControlKind::PushButton;
constexpr ControlKind kDefaultButton = ControlKind::DefaultButton;
constexpr ControlKind kGroupBox = ControlKind::GroupBox;
constexpr ControlKind kCheckBox = ControlKind::CheckBox;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kComboBox = ControlKind::ComboBox;

const std::vector<DialogTemplate>& Templates() {
  // Static and const, so the pointers that FindDialogTemplate hands out stay valid from call to
  // call.
  static const std::vector<DialogTemplate> templates = {
#include "dialogs.inc"
  };
  return templates;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  // Goes in table order: of two names that differ only in case, the first wins.
  for (const DialogTemplate& dialog : Templates()) {
    if (EqualsIgnoringCase(dialog.name, name)) return &dialog;
  }
  return nullptr;
}

}  // namespace quira::platform
