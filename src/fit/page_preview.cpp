#include "fit/page_preview.h"

#include <cmath>

namespace quira {
namespace {

constexpr platform::Pen kFramePen{.width = 2, .color = {0, 0, 255}};
constexpr platform::Pen kSeparatorPen{.width = 2, .color = {255, 0, 0}};
// The separators stop this far above the frame's bottom edge.
constexpr int kSeparatorGap = 2;

struct Point {
  int x = 0;
  int y = 0;
};

// Where the frame goes: the viewport origin and the far corner of the rectangle, in viewport units.
struct Frame {
  Point origin;
  Point farCorner;
};

// The origin is the centring offset alone, not added to the box's corner, and in the direction that is
// not scaled the rectangle reaches the box's far coordinate rather than its extent: the rest of the panel
// is laid out around the preview placed so.
Frame PlaceFrame(int left, int top, int right, int bottom, std::int16_t horzRes, std::int16_t vertRes) {
  const int w = right - left;
  const int h = bottom - top;
  const float sx = static_cast<float>(static_cast<double>(w) / horzRes);
  const float sy = static_cast<float>(static_cast<double>(h) / vertRes);
  Frame frame;
  if (sy < sx) {
    const int newWidth = static_cast<int>(std::trunc(w * (static_cast<double>(sy) / sx) + 0.5));
    frame.origin = {(w + 1 - newWidth) / 2, top};
    frame.farCorner = {newWidth, bottom};
    return frame;
  }
  const int newHeight = static_cast<int>(std::trunc(h * (static_cast<double>(sx) / sy) + 0.5));
  frame.origin = {left, (h + 1 - newHeight) / 2};
  frame.farCorner = {right, newHeight};
  return frame;
}

// The separators start at the box's top coordinate in both cases: the frame's top edge is viewport y 0
// either way, so the lines keep the same distance from it whichever direction limits the frame.
void DrawSeparators(platform::PageSurface& surface, const Frame& frame, int top, std::int16_t columns) {
  for (int i = 1; i < columns; ++i) {
    const int x = i * frame.farCorner.x / columns;
    surface.drawLine(x, top, x, frame.farCorner.y - kSeparatorGap);
  }
}

void RestoreContext(platform::PageSurface& surface) {
  surface.setOrigin(0, 0);
  surface.setPen(platform::kBlackPen);
}

}  // namespace

void DrawPagePreview(platform::PageSurface& surface, std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom, const PageMetrics& metrics, const LayoutSettings& settings) {
  // Before any printer has been read the page is 0 × 0, and a box of no size has nothing to scale into;
  // no shape is better than one made up, but the context is left as every caller expects it.
  if (metrics.horzRes <= 0 || metrics.vertRes <= 0 || right <= left || bottom <= top) {
    RestoreContext(surface);
    return;
  }
  const Frame frame = PlaceFrame(left, top, right, bottom, metrics.horzRes, metrics.vertRes);
  surface.setOrigin(frame.origin.x, frame.origin.y);
  surface.setPen(kFramePen);
  surface.drawRectangle(0, 0, frame.farCorner.x, frame.farCorner.y);
  if (settings.columns >= 2) {
    surface.setPen(kSeparatorPen);
    DrawSeparators(surface, frame, top, settings.columns);
  }
  RestoreContext(surface);
}

}  // namespace quira
