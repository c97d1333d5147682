#include "platform/fonts.h"

#include <cstring>

#include "platform/text_encoding.h"

namespace quira::platform {
FaceStyle StyleFor(bool bold, bool italic) {
  return bold ? (italic ? FaceStyle::BoldItalic : FaceStyle::Bold) : (italic ? FaceStyle::Italic : FaceStyle::Regular);
}

FaceStyle StyleOf(const FontRequest& font) {
  return StyleFor(font.weight >= kBoldWeight - 100, font.italic);
}

void SetStyle(FontRequest& font, FaceStyle style) {
  const bool bold = style == FaceStyle::Bold || style == FaceStyle::BoldItalic;
  font.weight = bold ? kBoldWeight : kRegularWeight;
  font.italic = style == FaceStyle::Italic || style == FaceStyle::BoldItalic;
}

const char* StyleName(FaceStyle style) {
  switch (style) {
    case FaceStyle::Regular:
      return "regular";
    case FaceStyle::Bold:
      return "bold";
    case FaceStyle::Italic:
      return "italic";
    case FaceStyle::BoldItalic:
      return "bold-italic";
  }
  return "regular";
}

std::optional<FaceStyle> StyleNamed(std::string_view name) {
  // Compares against StyleName itself, so the two directions cannot drift apart; a new style must
  // be added to this list too.
  for (FaceStyle style : {FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic}) {
    if (EqualsIgnoringCase(name, StyleName(style))) return style;
  }
  return std::nullopt;
}

void SetFaceName(FontRequest& font, std::string_view name) {
  font.face.assign(name.data(), CutAtCharacter(name.data(), name.size(), kFaceNameLength));
}

}  // namespace quira::platform
