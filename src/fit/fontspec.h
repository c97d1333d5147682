#pragma once

#include <cstdint>

#include "platform/page_surface.h"

class QWidget;
#include "platform/platform.h"

namespace quira {

// A face and style to print with, and its shape: its cell height and average width when it is made 100
// units high on the display. The fit table converts between character widths and heights with them.
// It is measured with the fonts of its platform, and chosen in its platform's chooser.
class FontSpec {
 public:
  // A regular face of the given kind; a longer face name is cut to 31 bytes. Measures it.
  FontSpec(const platform::Platform& platform, platform::FaceKind kind, const char* faceName);

  // Measures the face at a cell height of 100 on the display; fontRequest keeps height 100 and width 0.
  // Without fonts the measures are 0.
  void Measure();
  // Lets the user choose another face and style in the font chooser, starting from a height of 80, and
  // measures the face on OK. Returns whether the user chose (false also without a chooser).
  bool Choose(QWidget* parent);
  // The fonts that measure it; null when there are none.
  platform::FontSystem* fonts() const { return platform_->fonts; }

  std::int16_t height100 = 0;
  std::int16_t width100 = 0;
  platform::FontRequest fontRequest;

 private:
  const platform::Platform* platform_;
};

}  // namespace quira
