#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Dialog templates: the program's dialogs as data, in dialog units, as the resources give them.
namespace quira::platform {

enum class ControlKind {
  LeftText,
  CenteredText,
  PushButton,
  DefaultButton,
  GroupBox,
  CheckBox,
  Edit,
  ListBox,
  ComboBox,
};

// The window style bit that makes a control visible.
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;

struct ControlTemplate {
  ControlKind kind;
  int id;  // -1 for controls that nothing asks for
  const char* text;
  int x, y, width, height;  // dialog units
  std::uint32_t style;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
};

struct DialogTemplate {
  const char* name;
  const char* caption;
  int x, y, width, height;  // dialog units
  std::uint32_t style;
  // The font the template asks for; an empty face means the system font.
  const char* fontFace;
  int fontPoints;
  std::vector<ControlTemplate> controls;
};

// The template of that name, matched without regard to case as resource names are; null when there is
// none.
const DialogTemplate* FindDialogTemplate(std::string_view name);

}  // namespace quira::platform
