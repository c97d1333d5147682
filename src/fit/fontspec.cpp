#include "fit/fontspec.h"

#include "platform/fonts.h"

namespace quira {

FontSpec::FontSpec(const platform::Platform& platform, platform::FaceKind kind, const char* faceName)
    : platform_(&platform) {
  fontRequest = platform::FontRequest{};
  fontRequest.weight = platform::kRegularWeight;
  fontRequest.kind = kind;
  platform::SetFaceName(fontRequest, faceName);
  Measure();
}

void FontSpec::Measure() {
  fontRequest.height = 100;
  fontRequest.width = 0;
  platform::FontMetrics metrics;
  if (platform::FontSystem* fonts = platform_->fonts) metrics = fonts->MeasureOnDisplay(fontRequest);
  height100 = static_cast<std::int16_t>(metrics.height);
  width100 = static_cast<std::int16_t>(metrics.averageWidth);
}

bool FontSpec::Choose(QWidget* parent) {
  fontRequest.height = 80;
  fontRequest.width = 0;
  platform::FontChooser* chooser = platform_->fontChooser;
  if (chooser == nullptr || !chooser->Choose(parent, fontRequest)) return false;
  Measure();
  return true;
}

}  // namespace quira
