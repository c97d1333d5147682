#pragma once

#include <QWidget>
#include <functional>

#include "platform/qt/painter_surface.h"

namespace quira {

// The status panel: what DrawStatus draws, painted on a surface over the widget, in the
// colours of the desktop's palette. A paint only draws; the window's repaint brings the state up to date
// first.
class StatusPanel final : public QWidget {
 public:
  using Drawing = std::function<void(platform::PageSurface& surface)>;
  StatusPanel(QWidget* parent, Drawing drawing);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Drawing drawing_;
};

// A surface on a widget: text in the palette's text colour, rectangles filled with its base
// colour, and on a dark ground the preview's blue and red lightened so that they stay visible.
class PanelSurface final : public platform::PainterSurface {
 public:
  PanelSurface(QPainter& painter, const QWidget& widget);

 protected:
  QColor LineColour(const platform::Rgb& color) const override;

 private:
  bool darkGround_ = false;
};

}  // namespace quira
