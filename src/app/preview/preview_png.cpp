#include "app/preview/preview_png.h"

#include <libdeflate.h>

#include <QBuffer>
#include <QImageWriter>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "printers/pdf/file_sink.h"

namespace quira {
namespace {

void PutBig32(QByteArray& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk of a PNG file: its length, its type and data, and the checksum of those two.
void PutChunk(QByteArray& out, const char (&type)[5], const char* data, std::size_t size) {
  PutBig32(out, static_cast<std::uint32_t>(size));
  const qsizetype start = out.size();
  out.append(type, 4);
  out.append(data, static_cast<qsizetype>(size));
  PutBig32(out, static_cast<std::uint32_t>(
                    libdeflate_crc32(0, out.constData() + start, static_cast<std::size_t>(out.size() - start))));
}

// A page of black text on white paper is all greys, which a PNG holds in one byte a pixel instead of three:
// the same pixels in a third of the bytes to deflate. Each row is written as its difference from the row
// above (the "up" filter), which leaves the blank paper between lines all zeros, and deflated at the
// fastest level, where the toolkit's writer spent most of the time that a page took on trying every
// filter on every row. Nothing when the image has a pixel of colour, which goes through the toolkit.
std::optional<QByteArray> GreyPng(const QImage& image, int dotsPerMeter) {
  if (image.format() != QImage::Format_RGB32 || image.isNull()) return std::nullopt;
  const int width = image.width();
  const int height = image.height();
  const auto rowBytes = static_cast<std::size_t>(width) + 1;
  const std::size_t size = rowBytes * static_cast<std::size_t>(height);
  const auto rows = std::make_unique_for_overwrite<unsigned char[]>(size);
  for (int y = 0; y < height; ++y) {
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    unsigned char* row = rows.get() + static_cast<std::size_t>(y) * rowBytes;
    row[0] = 2;  // up
    std::uint32_t colour = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel[x] & 0xFFFFFF;
      const std::uint32_t blue = p & 0xFF;
      // A grey has its blue in its red and green too.
      colour |= p ^ (blue * 0x010101);
      row[x + 1] = static_cast<unsigned char>(blue);
    }
    if (colour != 0) return std::nullopt;
  }
  // From the bottom up, so that each row is taken from the row above it while that is still whole.
  for (int y = height - 1; y > 0; --y) {
    unsigned char* row = rows.get() + static_cast<std::size_t>(y) * rowBytes + 1;
    const unsigned char* above = row - rowBytes;
    for (int x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(row[x] - above[x]);
  }
  const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!compressor) return std::nullopt;
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
  const auto deflated = std::make_unique_for_overwrite<char[]>(bound);
  const std::size_t deflatedSize = libdeflate_zlib_compress(compressor.get(), rows.get(), size, deflated.get(), bound);
  if (deflatedSize == 0) return std::nullopt;

  QByteArray png;
  png.reserve(static_cast<qsizetype>(deflatedSize) + 64);
  png.append("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header.append("\x08\x00\x00\x00\x00", 5);  // 8 bits of grey a pixel, deflated, filtered by row, not interlaced
  PutChunk(png, "IHDR", header.constData(), static_cast<std::size_t>(header.size()));
  QByteArray resolution;
  PutBig32(resolution, static_cast<std::uint32_t>(dotsPerMeter));
  PutBig32(resolution, static_cast<std::uint32_t>(dotsPerMeter));
  resolution.append('\x01');  // a meter
  PutChunk(png, "pHYs", resolution.constData(), static_cast<std::size_t>(resolution.size()));
  PutChunk(png, "IDAT", deflated.get(), deflatedSize);
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace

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
  QByteArray png;
  if (std::optional<QByteArray> grey = GreyPng(image, dotsPerMeter)) {
    png = std::move(*grey);
  } else {
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return path + ": " + writer.errorString().toStdString();
  }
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
