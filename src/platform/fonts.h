#pragma once

#include "platform/gdi.h"

namespace quira::platform {

// Realises fonts on the display, where the program measures the faces it prints with.
class FontSystem {
 public:
  virtual ~FontSystem() = default;
  // The metrics of font created on the display, with its height and width in display pixels.
  virtual TextMetrics MeasureOnDisplay(const LogFont& font) = 0;
};

// The installed font system (not owned); nullptr restores none. Returns the one installed before.
FontSystem* SetFontSystem(FontSystem* fonts);
// The installed font system. Measuring without one gives zero metrics.
FontSystem* Fonts();

}  // namespace quira::platform
