#include "platform/fonts.h"

namespace quira::platform {
namespace {

FontSystem* installed = nullptr;

}  // namespace

FontSystem* SetFontSystem(FontSystem* fonts) {
  FontSystem* previous = installed;
  installed = fonts;
  return previous;
}

FontSystem* Fonts() {
  return installed;
}

}  // namespace quira::platform
