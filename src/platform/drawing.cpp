/*
 * Compares font descriptions field by field and answers capability queries from plain numbers,
 * with no device involved.
 */
#include "platform/drawing.h"

#include <cstring>

namespace quira::platform {

bool operator==(const LogFont& a, const LogFont& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision && a.lfQuality == b.lfQuality &&
         a.lfPitchAndFamily == b.lfPitchAndFamily && std::strncmp(a.lfFaceName, b.lfFaceName, kFaceNameLength) == 0;
}

int CapsOfSurface(DeviceCap cap, int horzRes, int vertRes, int dpi) {
  switch (cap) {
    case DeviceCap::HorzRes:
      return horzRes;
    case DeviceCap::VertRes:
      return vertRes;
    case DeviceCap::LogPixelsX:
    case DeviceCap::LogPixelsY:
      return dpi;
  }
  // Reached only by a value outside the enumeration.
  return 0;
}

}  // namespace quira::platform
