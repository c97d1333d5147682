/*
 * Takes one page from PreviewPages as an image, marks it with its resolution and encodes it as PNG
 * into a QSaveFile, which writes beside the target until it is committed. Each failure returns its
 * message before that commit succeeds.
 */
#include "app/preview/preview_png.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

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
  // Qt keeps the resolution in dots per metre: 96 dpi gives 96 / 0.0254 + 0.5 = 3780.03, cut to
  // 3780.
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QSaveFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::WriteOnly)) return path + ": " + file.errorString().toStdString();
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    file.cancelWriting();
    return path + ": " + writer.errorString().toStdString();
  }
  // A late write error can surface here, so success is reported after the commit alone.
  if (!file.commit()) return path + ": " + file.errorString().toStdString();
  return {};
}

}  // namespace quira
