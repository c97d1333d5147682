#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/page_surface.h"

class QWidget;

namespace quira::platform {

// The styles of a face: regular, bold, italic and bold italic.
enum class FaceStyle { Regular, Bold, Italic, BoldItalic };

FaceStyle StyleFor(bool bold, bool italic);

// The style that font's weight and italic flag make, and the reverse.
FaceStyle StyleOf(const FontRequest& font);
void SetStyle(FontRequest& font, FaceStyle style);

// The name of a style as the command line and the font dialog give it: "regular", "bold", "italic",
// "bold-italic"; and the style of such a name, without regard to case.
const char* StyleName(FaceStyle style);
std::optional<FaceStyle> StyleNamed(std::string_view name);

// Makes name font's face, cut between characters to the 31 bytes that the face's field holds.
void SetFaceName(FontRequest& font, std::string_view name);

// How wide text prints in one font, the faces that stand in for the characters it lacks included.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The advance of length bytes of text (UTF-8 when valid, else Windows-1252), in the font's units.
  virtual double Advance(const char* text, int length) = 0;
};

// Realises fonts on the display, where the program measures the faces it prints with.
class FontSystem {
 public:
  virtual ~FontSystem() = default;
  // The metrics of font created on the display, with its height and width in display pixels.
  virtual FontMetrics MeasureOnDisplay(const FontRequest& font) = 0;
  // Measures text in font created on the display, in display pixels; null where the system cannot, and
  // text is then taken to be as wide as its characters at the font's average width.
  virtual std::unique_ptr<TextMeasure> MeasureText(const FontRequest&) { return nullptr; }
  // Whether the text that the measures shape is kept, so that printing it later draws what was shaped
  // instead of shaping it again: for a run that prints what it measures. Off unless told.
  virtual void KeepShapedText(bool) {}
};

// Lets the user choose a face and its style, as the font dialog of the desktop does: edits font in place
// (its face, weight, italic flag, character set, pitch and family) and returns true on OK; on Cancel font
// is as it was.
class FontChooser {
 public:
  virtual ~FontChooser() = default;
  virtual bool Choose(QWidget* parent, FontRequest& font) = 0;
};

}  // namespace quira::platform
