#pragma once

#include <QWidget>
#include <functional>

#include "platform/qt/painter_dc.h"

namespace quira {

// The status panel: what DrawStatus draws, painted through a device context over the widget, in the
// colours of the desktop's palette. A paint only draws; the window's repaint brings the state up to date
// first.
class StatusPanel final : public QWidget {
 public:
  using Drawing = std::function<void(platform::DeviceContext& dc)>;
  StatusPanel(QWidget* parent, Drawing drawing);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Drawing drawing_;
};

// A device context on a widget: text in the palette's text colour, rectangles filled with its base
// colour, and on a dark ground the preview's blue and red lightened so that they stay visible.
class PanelDC final : public platform::PainterDC {
 public:
  PanelDC(QPainter& painter, const QWidget& widget);

 protected:
  QColor LineColour(const platform::Rgb& color) const override;

 private:
  bool darkGround_ = false;
};

}  // namespace quira
