/*
 * Converts between a font's weight and italic flag, the four face styles and their names, and
 * writes face names into the fixed field.
 */
#include "platform/fonts.h"

#include <cstring>

#include "platform/text_encoding.h"

namespace quira::platform {
FaceStyle StyleFor(bool bold, bool italic) {
  return bold ? (italic ? FaceStyle::BoldItalic : FaceStyle::Bold) : (italic ? FaceStyle::Italic : FaceStyle::Regular);
}

FaceStyle StyleOf(const LogFont& font) {
  // The limit is 600: a weight of 600 reads as bold, 599 does not. SetStyle writes only 400 or
  // 700, so passing a 600 font through both makes it 700.
  return StyleFor(font.lfWeight >= FW_BOLD - 100, font.lfItalic != 0);
}

void SetStyle(LogFont& font, FaceStyle style) {
  const bool bold = style == FaceStyle::Bold || style == FaceStyle::BoldItalic;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = style == FaceStyle::Italic || style == FaceStyle::BoldItalic ? 1 : 0;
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

void SetFaceName(LogFont& font, std::string_view name) {
  const std::size_t kept = CutAtCharacter(name.data(), name.size(), sizeof font.lfFaceName - 1);
  // Clearing the whole field first leaves a NUL after the at most 31 bytes copied. It also means
  // that name must not point into this font's own lfFaceName, which would be wiped before the
  // copy.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, name.data(), kept);
}

}  // namespace quira::platform
