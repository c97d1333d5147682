#include "platform/fonts.h"

namespace quira::platform {
namespace {

FontSystem* installed = nullptr;
FontChooser* installedChooser = nullptr;

}  // namespace

FontSystem* SetFontSystem(FontSystem* fonts) {
  FontSystem* previous = installed;
  installed = fonts;
  return previous;
}

FontSystem* Fonts() {
  return installed;
}

FontChooser* SetFontChooser(FontChooser* chooser) {
  FontChooser* previous = installedChooser;
  installedChooser = chooser;
  return previous;
}

FontChooser* InstalledFontChooser() {
  return installedChooser;
}

}  // namespace quira::platform
