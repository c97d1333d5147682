/*
 * Keeps a font description and its measured shape in step: construction and a confirmed choice
 * both end in Measure, which sets its own height and width in logFont before it measures.
 */
#include "fit/fontspec.h"

#include <cstring>

#include "platform/fonts.h"

namespace quira {

FontSpec::FontSpec(const platform::Platform& platform, std::uint8_t pitchAndFamily, const char* faceName)
    : platform_(&platform) {
  logFont = platform::LogFont{};
  logFont.lfWeight = platform::FW_NORMAL;
  logFont.lfQuality = platform::PROOF_QUALITY;
  logFont.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(logFont.lfFaceName, faceName, sizeof logFont.lfFaceName - 1);
  // strncpy adds no terminator when the name fills the count, so the last byte is set here.
  logFont.lfFaceName[sizeof logFont.lfFaceName - 1] = '\0';
  Measure();
}

void FontSpec::Measure() {
  logFont.lfHeight = 100;
  logFont.lfWidth = 0;
  platform::TextMetrics metrics;
  if (platform::FontSystem* fonts = platform_->fonts) metrics = fonts->MeasureOnDisplay(logFont);
  height100 = static_cast<std::int16_t>(metrics.tmHeight);
  width100 = static_cast<std::int16_t>(metrics.tmAveCharWidth);
}

bool FontSpec::Choose(platform::OwnerWindow& owner) {
  logFont.lfHeight = 80;
  logFont.lfWidth = 0;
  platform::FontChooser* chooser = platform_->fontChooser;
  if (chooser == nullptr || !chooser->Choose(owner, logFont)) return false;
  Measure();
  return true;
}

}  // namespace quira
