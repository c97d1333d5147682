#pragma once

#include <cstdint>

#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/page_surface.h"

namespace quira {

// Outlines the printable area of metrics, scaled into the box from (left, top) to (right, bottom) and
// centred in it, with a line between each two of the settings' columns. Leaves surface with its origin
// origin at (0, 0) and the black pen selected. Without a printable size, or in an empty box, it
// draws nothing.
void DrawPagePreview(platform::PageSurface& surface, std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom, const PageMetrics& metrics, const LayoutSettings& settings);

}  // namespace quira
