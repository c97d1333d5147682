#include "app/preview/preview_png.h"

#include <QBuffer>
#include <QImageWriter>

#include "printers/pdf/file_sink.h"

namespace quira {

std::string WritePreviewPng(const PreviewPages& pages, int page, int dpi, const std::string& path) {
  if (pages.pageCount() == 0) return "there is no page to draw";
  if (page > pages.pageCount()) {
    return "there is no page " + std::to_string(page) + " (the document prints on " +
           std::to_string(pages.pageCount()) + (pages.pageCount() == 1 ? " page)" : " pages)");
  }
  const QSize size = pages.PixelSize(dpi);
  QImage image = pages.Draw(page, dpi);
  if (image.isNull()) {
    return "an image of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
           " pixels cannot be made";
  }
  // The resolution goes with the picture, so that a viewer can show it at its real size.
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return path + ": " + writer.errorString().toStdString();
  // Written as a PDF named with -o is: a device or a FIFO is written through, a link is followed.
  const std::unique_ptr<platform::JobSink> sink = platform::MakeOutputFileSink(path);
  using platform::JobResult;
  if (sink->Begin(path) != JobResult::Done ||
      sink->Write(png.constData(), static_cast<std::size_t>(png.size())) != JobResult::Done ||
      sink->Finish() != JobResult::Done) {
    sink->Discard();
    return sink->failureDetail();
  }
  return {};
}

}  // namespace quira
