#include "platform/qt/painter_dc.h"

#include <QFontMetricsF>
#include <QPen>

#include "platform/qt/qt_fonts.h"

namespace quira::platform {
namespace {

QPen ToQPen(const Pen& pen) {
  QPen qpen(QColor(pen.color.red, pen.color.green, pen.color.blue));
  qpen.setWidth(pen.width);
  qpen.setStyle(Qt::SolidLine);
  qpen.setCapStyle(Qt::FlatCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  return qpen;
}

}  // namespace

PainterDC::PainterDC(QPainter& painter, int dpi, int horzRes, int vertRes)
    : painter_(&painter),
      dpi_(dpi),
      horzRes_(horzRes),
      vertRes_(vertRes),
      font_(GetStockObject(StockObject::SystemFont)),
      pen_(GetStockObject(StockObject::BlackPen)) {
  realised_ = &Realise(font_, *FontOf(font_));
  painter_->setFont(realised_->font);
  painter_->setPen(ToQPen(*PenOf(pen_)));
  painter_->setBrush(Qt::white);
}

int PainterDC::GetDeviceCaps(DeviceCap cap) {
  switch (cap) {
    case DeviceCap::HorzRes:
      return horzRes_;
    case DeviceCap::VertRes:
      return vertRes_;
    case DeviceCap::LogPixelsX:
    case DeviceCap::LogPixelsY:
      return dpi_;
  }
  return 0;
}

void PainterDC::SetViewportOrg(int x, int y) {
  originX_ = x;
  originY_ = y;
}

std::uint16_t PainterDC::SetTextAlign(std::uint16_t align) {
  const std::uint16_t previous = align_;
  align_ = align;
  return previous;
}

GdiHandle PainterDC::SelectObject(GdiHandle object) {
  if (const LogFont* font = FontOf(object)) {
    const GdiHandle previous = font_;
    if (object != font_) {
      font_ = object;
      realised_ = &Realise(object, *font);
      painter_->setFont(realised_->font);
    }
    return previous;
  }
  if (const Pen* pen = PenOf(object)) {
    const GdiHandle previous = pen_;
    pen_ = object;
    painter_->setPen(ToQPen(*pen));
    return previous;
  }
  return 0;
}

void PainterDC::TextOut(int x, int y, const char* text, int length) {
  if (length <= 0) return;
  const QString string = DecodeText(text, length);
  double left = originX_ + x;
  const std::uint16_t horizontal = align_ & TA_CENTER;
  if (horizontal != TA_LEFT) {
    const double advance = QFontMetricsF(realised_->font, painter_->device()).horizontalAdvance(string);
    left -= horizontal == TA_RIGHT ? advance : advance / 2;
  }
  const ScaledMetrics& metrics = realised_->metrics;
  double baseline = originY_ + y;
  const std::uint16_t vertical = align_ & TA_BASELINE;
  if (vertical == TA_TOP) {
    baseline += metrics.ascent;
  } else if (vertical == TA_BOTTOM) {
    baseline -= metrics.descent;
  }
  painter_->drawText(QPointF(left, baseline), string);
}

void PainterDC::MoveTo(int x, int y) {
  penX_ = originX_ + x;
  penY_ = originY_ + y;
}

void PainterDC::LineTo(int x, int y) {
  const int toX = originX_ + x;
  const int toY = originY_ + y;
  painter_->drawLine(QPoint(penX_, penY_), QPoint(toX, toY));
  penX_ = toX;
  penY_ = toY;
}

void PainterDC::Rectangle(int left, int top, int right, int bottom) {
  painter_->drawRect(
      QRect(QPoint(originX_ + left, originY_ + top), QPoint(originX_ + right - 1, originY_ + bottom - 1)));
}

TextMetrics PainterDC::GetTextMetrics() {
  return MeasureFont(realised_->font, dpi_);
}

const PainterDC::RealisedFont& PainterDC::Realise(GdiHandle handle, const LogFont& font) {
  auto [it, inserted] = fonts_.try_emplace(handle);
  if (inserted) {
    it->second.font = RealiseFont(font, dpi_);
    it->second.metrics = ScaleMetrics(it->second.font, dpi_);
  }
  return it->second;
}

}  // namespace quira::platform
