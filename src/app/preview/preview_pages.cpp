#include "app/preview/preview_pages.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fit/fit_table.h"
#include "platform/page_surface.h"
#include "platform/qt/painter_surface.h"

namespace quira {

PreviewPages::PreviewPages(const PrintInputs& inputs) : inputs_(inputs) {
  if (inputs.titleFont != nullptr) inputs_.titleFont = &titleFont_.emplace(*inputs.titleFont);
  if (inputs.bodyFont != nullptr) inputs_.bodyFont = &bodyFont_.emplace(*inputs.bodyFont);
  // As the job counts them: a table not computed, a row of no room or a document of no lines print none.
  if (inputs_.document != nullptr && inputs_.flow == nullptr)
    inputs_.flow = std::make_shared<TextFlow>(inputs_.document);
  const int lines = inputs_.flow != nullptr ? inputs_.flow->rowCount() : 0;
  if (inputs_.row.pages > 0 && lines > 0 && inputs_.metrics.horzRes > 0 && inputs_.metrics.vertRes > 0 &&
      inputs_.metrics.logPixelsY > 0) {
    pages_ = PagesPrinted(inputs_.row, *inputs_.flow, inputs_.settings.columns);
  }
}

QSize PreviewPages::PixelSize(double dpi) const {
  const double units = inputs_.metrics.logPixelsY > 0 ? dpi / inputs_.metrics.logPixelsY : 0;
  const auto pixels = [units](int length) { return std::max(1, static_cast<int>(std::lround(length * units))); };
  return {pixels(inputs_.metrics.horzRes), pixels(inputs_.metrics.vertRes)};
}

QImage PreviewPages::Draw(int page, double dpi, QRect area) const {
  const QSize size = PixelSize(dpi);
  if (area.isEmpty()) area = QRect(QPoint(0, 0), size);
  QImage image(area.size(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  // Paper is white, whatever the desktop's colours.
  image.fill(Qt::white);
  if (page < 1 || page > pages_) return image;
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // The page's own units, scaled to the image: every place and every measure is the printer's.
  const double scale = dpi / inputs_.metrics.logPixelsY;
  painter.translate(-area.left(), -area.top());
  painter.scale(scale, scale);
  // The faces take the print heights of the page: each drawing has its own, so that drawings may run
  // side by side.
  PrintInputs inputs = inputs_;
  std::optional<FontSpec> title;
  std::optional<FontSpec> body;
  if (titleFont_) inputs.titleFont = &title.emplace(*titleFont_);
  if (bodyFont_) inputs.bodyFont = &body.emplace(*bodyFont_);
  platform::PainterSurface surface(painter, inputs.metrics.logPixelsY);
  TextRenderer renderer;
  renderer.BeginJob(surface, inputs);
  renderer.SeekPage(static_cast<std::int16_t>(page));
  renderer.PrintPage(static_cast<std::int16_t>(page));
  renderer.EndJob();
  surface.End();
  painter.end();
  return image;
}

std::vector<std::string> PreviewPages::Lines(int page) const {
  std::vector<std::string> lines;
  if (page < 1 || page > pages_) return lines;
  platform::NullSurface nowhere;
  PrintInputs inputs = inputs_;
  std::optional<FontSpec> title;
  std::optional<FontSpec> body;
  if (titleFont_) inputs.titleFont = &title.emplace(*titleFont_);
  if (bodyFont_) inputs.bodyFont = &body.emplace(*bodyFont_);
  TextRenderer renderer;
  renderer.BeginJob(nowhere, inputs);
  const TextRenderer::RowRange range = renderer.RowsOfPage(static_cast<std::int16_t>(page));
  renderer.EndJob();
  for (int i = range.first; i < range.end; ++i) {
    const FlowRow row = inputs_.flow->Row(i);
    lines.emplace_back(row.text, static_cast<std::size_t>(row.length));
  }
  return lines;
}

}  // namespace quira
