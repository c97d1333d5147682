#include "app/window/status_panel.h"

#include <QPainter>

namespace quira {

StatusPanel::StatusPanel(QWidget* parent, Drawing drawing) : QWidget(parent), drawing_(std::move(drawing)) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PanelSurface surface(painter, *this);
  drawing_(surface);
}

PanelSurface::PanelSurface(QPainter& painter, const QWidget& widget) : PainterSurface(painter, widget.logicalDpiY()) {
  const QPalette& palette = widget.palette();
  darkGround_ = palette.color(QPalette::Window).lightness() < 128;
  SetColours({palette.color(QPalette::WindowText), palette.color(QPalette::Base)});
}

QColor PanelSurface::LineColour(const platform::Rgb& color) const {
  const QColor line(color.red, color.green, color.blue);
  return darkGround_ ? line.lighter(170) : line;
}

}  // namespace quira
