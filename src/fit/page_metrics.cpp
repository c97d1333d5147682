#include "fit/page_metrics.h"

#include <cmath>
#include <cstdint>

namespace quira {

std::int16_t ClampToInt16(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= INT16_MAX) return INT16_MAX;
  if (value <= INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

std::int16_t RefreshPageMetrics(PageSource& printer, PageMetrics& metrics) {
  const std::optional<platform::PageGeometry> page = printer.Page();
  if (!page) return printer.status();
  metrics.horzRes = ClampToInt16(page->width);
  metrics.vertRes = ClampToInt16(page->height);
  metrics.logPixelsX = ClampToInt16(page->dpiX);
  metrics.logPixelsY = ClampToInt16(page->dpiY);
  return 0;
}

double DuToInches(std::int16_t du, std::int16_t logPixelsY) {
  return static_cast<double>(du) / logPixelsY;
}

double DuToPoints(std::int16_t du, std::int16_t logPixelsY) {
  return static_cast<double>(du) * 72 / logPixelsY;
}

std::int16_t InchesToDu(double inches, std::int16_t logPixelsY) {
  return ClampToInt16(std::trunc(logPixelsY * inches + 0.5));
}

std::int16_t PointsToDu(double points, std::int16_t logPixelsY) {
  // For lengths from zero up, adding 0.5 before the cut rounds to nearest: 10 points at 300 give
  // 41.67, then 42.17, then 42.
  return ClampToInt16(std::trunc(logPixelsY * points / 72 + 0.5));
}

}  // namespace quira
