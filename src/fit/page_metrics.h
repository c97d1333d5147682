#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/page_surface.h"

namespace quira {

// The printer's resolution and printable size, and what the fit table derives from the current document.
// All lengths are printer device units.
struct PageMetrics {
  std::int16_t logPixelsY = 300;
  std::int16_t vertRes = 0;
  std::int16_t horzRes = 0;
  std::int16_t logPixelsX = 0;
  std::int16_t lineCount = 0;
  std::int16_t maxLineLength = 0;
  std::int16_t cellsPerLine = 0;
  std::int16_t columnWidth = 0;
  std::int16_t usableHeight = 0;
};

// The printer whose metrics are read.
class PageSource {
 public:
  // The printer's page, or none (status() then tells why).
  virtual std::optional<platform::PageGeometry> Page() = 0;
  virtual std::int16_t status() const = 0;

 protected:
  ~PageSource() = default;
};

// Reads the printer part of metrics from printer. Returns 0, or the printer's status when no context
// could be made; the metrics then keep what they held.
std::int16_t RefreshPageMetrics(PageSource& printer, PageMetrics& metrics);

// Conversions between device units and inches or points, all at the vertical resolution, horizontal
// lengths included.
double DuToInches(std::int16_t du, std::int16_t logPixelsY);
double DuToPoints(std::int16_t du, std::int16_t logPixelsY);
std::int16_t InchesToDu(double inches, std::int16_t logPixelsY);
std::int16_t PointsToDu(double points, std::int16_t logPixelsY);

// A value as a 16-bit number, the width of every length, count and code: values past the range
// keep its bound (NaN gives 0).
std::int16_t ClampToInt16(double value);

template <std::integral T>
std::int16_t ClampToInt16(T value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

}  // namespace quira
