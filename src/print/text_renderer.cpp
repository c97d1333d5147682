#include "print/text_renderer.h"

#include "fit/layout_settings.h"
#include "store/expand.h"

namespace quira {

std::int16_t TextRenderer::ExpandLine(char* out, const char* in, std::int16_t) {
  return ExpandTabs(out, in, layoutSettings.tabSize);
}

}  // namespace quira
