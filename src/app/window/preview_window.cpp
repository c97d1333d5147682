#include "app/window/preview_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/window/local_numbers.h"
#include "fit/fit_list.h"
#include "platform/qt/decode_text.h"

namespace quira {
namespace {

// Pages kept drawn, for paging back and forth and for the two of a spread; more would only hold memory.
constexpr std::size_t kKeptPages = 4;
// A page larger than this many pixels is drawn part by part, as it is exposed, and not kept.
constexpr qint64 kKeptPixels = 8'000'000;
constexpr double kZoomStep = 1.25;
constexpr double kSmallestZoom = 0.1;
constexpr double kLargestZoom = 4;
// A spread of two pages is shown when each of them is at least this large against a page shown alone.
constexpr double kSpreadShare = 0.9;
constexpr int kWheelStep = 120;

QString Decode(const std::string& text) {
  return platform::DecodeText(text.data(), static_cast<int>(text.size()));
}

// A screen reader meets the preview as the window it is, named by its title as the main window is:
// Qt makes any other widget that is a window a client area (AT-SPI's "filler"), and the name set on it
// would stand in for the title, which tells the page shown.
QAccessibleInterface* MakePreviewAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(PreviewWindow::staticMetaObject.className())) return nullptr;
  auto* window = qobject_cast<PreviewWindow*>(object);
  return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

}  // namespace

// The desk that the pages lie on, drawn from the window's state: the pages white, whatever the palette;
// the desk around them in the palette's own dark shade.
class PreviewView final : public QWidget {
 public:
  explicit PreviewView(PreviewWindow& window) : QWidget(&window), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  int margin() const { return fontMetrics().height(); }
  QSize pageSize() const { return window_.pages_ != nullptr ? window_.pages_->PixelSize(window_.dpi_) : QSize(1, 1); }
  QRect PageRect(int slot) const {
    const QSize size = pageSize();
    return {QPoint(margin() + slot * (size.width() + margin()), margin()), size};
  }
  QSize ContentSize(int pages) const {
    const QSize size = pageSize();
    return {2 * margin() + pages * size.width() + (pages - 1) * margin(), 2 * margin() + size.height()};
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const int count = window_.pageCount();
    if (count == 0) {
      painter.setPen(palette().color(QPalette::BrightText));
      painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, PreviewWindow::tr("No pages to show"));
      return;
    }
    const qreal ratio = devicePixelRatioF();
    for (int slot = 0; slot < window_.shown_; ++slot) {
      const int page = window_.page_ + slot;
      if (page > count) break;
      const QRect frame = PageRect(slot);
      painter.setPen(palette().color(QPalette::Shadow));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(frame.adjusted(-1, -1, 0, 0));
      const QRect exposed = frame & event->rect();
      if (exposed.isEmpty()) continue;
      // The part exposed, in the device pixels of the page drawn at the screen's own resolution.
      const QRectF part = QRectF(exposed.translated(-frame.topLeft()));
      const QRect pixels(
          QPoint(static_cast<int>(std::floor(part.left() * ratio)), static_cast<int>(std::floor(part.top() * ratio))),
          QPoint(static_cast<int>(std::ceil(part.right() * ratio)),
                 static_cast<int>(std::ceil(part.bottom() * ratio))));
      QImage image = window_.PageImage(page, window_.dpi_ * ratio, pixels);
      // Blank paper while the page is being drawn.
      if (image.isNull()) {
        painter.fillRect(exposed, Qt::white);
        continue;
      }
      const bool whole = image.size() == window_.pages_->PixelSize(window_.dpi_ * ratio);
      image.setDevicePixelRatio(ratio);
      painter.drawImage(whole ? QPointF(frame.topLeft()) : QPointF(frame.topLeft()) + QPointF(pixels.topLeft()) / ratio,
                        image);
    }
  }

 private:
  PreviewWindow& window_;
};

PreviewWindow::PreviewWindow(std::function<PrintInputs()> inputs, QWidget* parent)
    : QWidget(parent, Qt::Window), inputs_(std::move(inputs)) {
  // Two pages of a spread are drawn side by side; more would only wait on one another.
  drawers_.setMaxThreadCount(2);
  static const bool accessible = [] {
    QAccessible::installFactory(MakePreviewAccessible);
    return true;
  }();
  (void)accessible;
  setWindowTitle(tr("Print Preview - Quira 10"));
  const auto button = [this](const QString& text, const QString& tip) {
    auto* made = new QPushButton(text, this);
    made->setToolTip(tip);
    made->setAccessibleDescription(tip);
    made->setAutoDefault(false);
    return made;
  };
  previousButton_ = button(tr("P&revious"), tr("The page before (Page Up)"));
  nextButton_ = button(tr("&Next"), tr("The page after (Page Down)"));
  wholePageButton_ = button(tr("&Whole Page"), tr("Zoom to the whole page"));
  pageWidthButton_ = button(tr("Page W&idth"), tr("Zoom to the page's width"));
  actualSizeButton_ = button(tr("&100 %"), tr("The page at its real size (Ctrl+0)"));
  printButton_ = button(tr("&Print"), tr("Print with the selected layout"));
  pageLabel_ = new QLabel(this);
  layoutLabel_ = new QLabel(this);
  zoomLabel_ = new QLabel(this);
  zoomLabel_->setAccessibleDescription(tr("Zoom"));
  connect(previousButton_, &QPushButton::clicked, this, [this] { Step(-shown_); });
  connect(nextButton_, &QPushButton::clicked, this, [this] { Step(shown_); });
  connect(wholePageButton_, &QPushButton::clicked, this, [this] { SetZoom(Zoom::WholePage); });
  connect(pageWidthButton_, &QPushButton::clicked, this, [this] { SetZoom(Zoom::PageWidth); });
  connect(actualSizeButton_, &QPushButton::clicked, this, [this] { SetZoom(Zoom::Factor, 1); });
  connect(printButton_, &QPushButton::clicked, this, &PreviewWindow::printRequested);

  view_ = new PreviewView(*this);
  view_->setAccessibleName(tr("Page"));
  view_->setFocusPolicy(Qt::StrongFocus);
  scroll_ = new QScrollArea(this);
  scroll_->setAccessibleName(tr("Pages"));
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setWidgetResizable(false);
  scroll_->setWidget(view_);
  scroll_->viewport()->installEventFilter(this);
  view_->installEventFilter(this);

  // Two rows, so that the controls fit a narrow screen at a large font or a high scale: the pages and
  // Print above, the zoom and the layout below.
  auto* pagesRow = new QHBoxLayout;
  pagesRow->addWidget(previousButton_);
  pagesRow->addWidget(nextButton_);
  pagesRow->addWidget(pageLabel_);
  pagesRow->addStretch(1);
  pagesRow->addWidget(printButton_);
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(wholePageButton_);
  zoomRow->addWidget(pageWidthButton_);
  zoomRow->addWidget(actualSizeButton_);
  zoomRow->addWidget(zoomLabel_);
  zoomRow->addStretch(1);
  zoomRow->addWidget(layoutLabel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pagesRow);
  layout->addLayout(zoomRow);
  layout->addWidget(scroll_, 1);

  // The keys act wherever the focus is in the window, ahead of the scroll area's own use of them.
  const auto key = [this](const QList<QKeySequence>& keys, auto act) {
    for (const QKeySequence& sequence : keys) {
      auto* shortcut = new QShortcut(sequence, this);
      connect(shortcut, &QShortcut::activated, this, act);
    }
  };
  key({QKeySequence(Qt::Key_PageDown)}, [this] { Step(shown_); });
  key({QKeySequence(Qt::Key_PageUp)}, [this] { Step(-shown_); });
  key({QKeySequence(Qt::Key_Home)}, [this] { ShowPage(1); });
  key({QKeySequence(Qt::Key_End)}, [this] { ShowPage(pageCount() - shown_ + 1); });
  QList<QKeySequence> zoomIn = {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)};
  for (const QKeySequence& more : QKeySequence::keyBindings(QKeySequence::ZoomIn)) {
    if (!zoomIn.contains(more)) zoomIn << more;
  }
  QList<QKeySequence> zoomOut = {QKeySequence(Qt::CTRL | Qt::Key_Minus)};
  for (const QKeySequence& more : QKeySequence::keyBindings(QKeySequence::ZoomOut)) {
    if (!zoomOut.contains(more)) zoomOut << more;
  }
  key(zoomIn, [this] { ZoomBy(kZoomStep); });
  key(zoomOut, [this] { ZoomBy(1 / kZoomStep); });
  key({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { SetZoom(Zoom::Factor, 1); });
  // The key means what it means in the main window, whichever of the two the desktop holds active.
  key({QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { emit printDialogRequested(); });
  key({QKeySequence(Qt::Key_Escape)}, [this] { close(); });

  // A page held upright, as large as the screen lets it be.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int height = room.height() * 4 / 5;
  resize(std::min(std::max(height * 4 / 5, sizeHint().width()), room.width()), height);
  UpdateTexts();
}

PreviewWindow::~PreviewWindow() = default;

QWidget* PreviewWindow::view() const {
  return view_;
}

int PreviewWindow::pageCount() const {
  return pages_ != nullptr ? pages_->pageCount() : 0;
}

double PreviewWindow::OneHundredPercentDpi() const {
  return view_->logicalDpiY();
}

double PreviewWindow::zoomFactor() const {
  return dpi_ / OneHundredPercentDpi();
}

void PreviewWindow::Follow() {
  stale_ = true;
  if (isVisible()) Rebuild();
}

void PreviewWindow::Rebuild() {
  pages_ = std::make_shared<const PreviewPages>(inputs_());
  ++generation_;
  kept_.clear();
  pending_.clear();
  stale_ = false;
  page_ = std::clamp(page_, 1, std::max(1, pageCount()));
  LayOutPages();
  UpdateTexts();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) {
    Rebuild();
  } else {
    LayOutPages();
  }
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutPages();
  UpdateTexts();
}

void PreviewWindow::LayOutPages() {
  const QSize room = scroll_->maximumViewportSize();
  const int count = pageCount();
  if (count == 0) {
    shown_ = 1;
    view_->resize(room);
    view_->update();
    return;
  }
  const PageMetrics& metrics = pages_->inputs().metrics;
  const double inchesWide = static_cast<double>(metrics.horzRes) / metrics.logPixelsY;
  const double inchesHigh = static_cast<double>(metrics.vertRes) / metrics.logPixelsY;
  const int margin = view_->margin();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  const double byHeight = (room.height() - 2 * margin) / inchesHigh;
  double dpi = 0;
  int shown = 1;
  switch (zoom_) {
    case Zoom::WholePage: {
      const double one = std::min((room.width() - 2 * margin) / inchesWide, byHeight);
      const double two = std::min((room.width() - 3 * margin) / (2 * inchesWide), byHeight);
      shown = count >= 2 && two >= kSpreadShare * one ? 2 : 1;
      dpi = shown == 2 ? two : one;
      break;
    }
    case Zoom::PageWidth:
      // The page is then taller than the room: the scroll bar takes its share of the width.
      dpi = (room.width() - 2 * margin - bar) / inchesWide;
      break;
    case Zoom::Factor:
      dpi = factor_ * OneHundredPercentDpi();
      shown = count >= 2 && room.width() >= 3 * margin + 2 * inchesWide * dpi ? 2 : 1;
      break;
  }
  // A fit leaves a pixel to spare for the rounding of the page's size, which would otherwise bring up a
  // scroll bar.
  if (zoom_ != Zoom::Factor) dpi -= 1 / std::min(inchesWide, inchesHigh);
  dpi_ = std::max(dpi, kSmallestZoom * OneHundredPercentDpi() / 4);
  shown_ = shown;
  view_->resize(view_->ContentSize(shown_));
  view_->update();
}

void PreviewWindow::UpdateTexts() {
  const int count = pageCount();
  QString pageText;
  if (count == 0) {
    pageText = tr("No pages");
  } else if (shown_ == 2 && page_ < count) {
    pageText = tr("Pages %1 and %2 of %3").arg(page_).arg(page_ + 1).arg(count);
  } else {
    pageText = tr("Page %1 of %2").arg(page_).arg(count);
  }
  pageLabel_->setText(pageText);
  QString layoutText;
  if (pages_ != nullptr && count > 0) {
    const PrintInputs& in = pages_->inputs();
    const FitListNumbers numbers = ListNumbers(in.row, static_cast<std::int16_t>(count), in.metrics);
    const QString pages = count == 1 ? tr("%n page", nullptr, count) : tr("%n pages", nullptr, count);
    const int columns = in.settings.columns;
    const QString columnText = columns == 1 ? tr("%n column", nullptr, columns) : tr("%n columns", nullptr, columns);
    layoutText = tr("%1, %2 points, %3").arg(pages, LocalDecimal(numbers.points / 10.0, 1), columnText);
  }
  layoutLabel_->setText(layoutText);
  zoomLabel_->setText(tr("%1 %").arg(std::lround(zoomFactor() * 100)));
  previousButton_->setEnabled(page_ > 1);
  nextButton_->setEnabled(page_ + shown_ <= count);
  printButton_->setEnabled(count > 0);
  // A screen reader reads the page by its lines, as they print.
  QStringList description;
  if (!layoutText.isEmpty()) description << layoutText;
  for (int slot = 0; slot < shown_ && pages_ != nullptr; ++slot) {
    const int page = page_ + slot;
    if (page > count) break;
    if (shown_ == 2) description << tr("Page %1:").arg(page);
    for (const std::string& line : pages_->Lines(page)) description << Decode(line);
  }
  view_->setAccessibleName(pageText);
  view_->setAccessibleDescription(description.join(QLatin1Char('\n')));
  setWindowTitle(count == 0 ? tr("Print Preview - Quira 10") : tr("%1 - Print Preview - Quira 10").arg(pageText));
}

void PreviewWindow::ShowPage(int page) {
  page = std::clamp(page, 1, std::max(1, pageCount()));
  if (page == page_) return;
  page_ = page;
  view_->update();
  UpdateTexts();
}

void PreviewWindow::Step(int pages) {
  ShowPage(page_ + pages);
}

void PreviewWindow::SetZoom(Zoom zoom, double factor) {
  zoom_ = zoom;
  factor_ = std::clamp(factor, kSmallestZoom, kLargestZoom);
  LayOutPages();
  UpdateTexts();
}

void PreviewWindow::ZoomBy(double factor) {
  SetZoom(Zoom::Factor, zoomFactor() * factor);
}

QImage PreviewWindow::PageImage(int page, double dpi, const QRect& area) {
  const QSize whole = pages_->PixelSize(dpi);
  if (static_cast<qint64>(whole.width()) * whole.height() > kKeptPixels) {
    ++drawn_;
    return pages_->Draw(page, dpi, area & QRect(QPoint(0, 0), whole));
  }
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->page == page && it->dpi == dpi) {
      kept_.splice(kept_.begin(), kept_, it);
      return kept_.front().image;
    }
  }
  // A page of thousands of tiny lines takes a while: the window goes on meanwhile.
  if (pending_.insert({page, dpi}).second) {
    drawers_.start([this, pages = pages_, generation = generation_, page, dpi] {
      QImage image = pages->Draw(page, dpi);
      QMetaObject::invokeMethod(
          this, [this, generation, page, dpi, image = std::move(image)] { PageDrawn(generation, page, dpi, image); },
          Qt::QueuedConnection);
    });
  }
  return {};
}

void PreviewWindow::PageDrawn(std::uint64_t generation, int page, double dpi, QImage image) {
  if (generation != generation_) return;
  pending_.erase({page, dpi});
  ++drawn_;
  kept_.push_front({page, dpi, std::move(image)});
  if (kept_.size() > kKeptPages) kept_.pop_back();
  view_->update();
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == scroll_->viewport() || watched == view_) && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (delta != 0) ZoomBy(delta > 0 ? kZoomStep : 1 / kZoomStep);
      return true;
    }
    // The wheel scrolls the page while it can, and turns it at its top and its bottom.
    QScrollBar* vertical = scroll_->verticalScrollBar();
    const bool atEdge = delta < 0 ? vertical->value() >= vertical->maximum() : vertical->value() <= vertical->minimum();
    if (!atEdge || delta == 0) {
      wheelSteps_ = 0;
      return false;
    }
    wheelSteps_ += delta;
    while (std::abs(wheelSteps_) >= kWheelStep) {
      const bool forward = wheelSteps_ < 0;
      wheelSteps_ += forward ? kWheelStep : -kWheelStep;
      const int before = page_;
      Step(forward ? shown_ : -shown_);
      if (page_ != before) vertical->setValue(forward ? vertical->minimum() : vertical->maximum());
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quira
