#pragma once

#include "platform/gdi.h"
#include "platform/owner_window.h"

namespace quira::platform {

// Realises fonts on the display, where the program measures the faces it prints with.
class FontSystem {
 public:
  virtual ~FontSystem() = default;
  // The metrics of font created on the display, with its height and width in display pixels.
  virtual TextMetrics MeasureOnDisplay(const LogFont& font) = 0;
};

// Lets the user choose a face and its style, as the font dialog of the desktop does: edits font in place
// (its face, weight, italic flag, character set, pitch and family) and returns true on OK; on Cancel font
// is as it was.
class FontChooser {
 public:
  virtual ~FontChooser() = default;
  virtual bool Choose(OwnerWindow& owner, LogFont& font) = 0;
};

// The installed font chooser (not owned); nullptr restores none. Returns the one installed before.
FontChooser* SetFontChooser(FontChooser* chooser);
FontChooser* InstalledFontChooser();

// The installed font system (not owned); nullptr restores none. Returns the one installed before.
FontSystem* SetFontSystem(FontSystem* fonts);
// The installed font system. Measuring without one gives zero metrics.
FontSystem* Fonts();

}  // namespace quira::platform
