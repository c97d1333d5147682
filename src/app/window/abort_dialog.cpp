#include "app/window/abort_dialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "print/print_job.h"

namespace quira {
namespace {

// The two texts stand where the template's pixels put them, in units of the dialog's font: at (6, 8) and
// (6, 30), 20 high, for a font whose cell is 8 by 16 pixels.
constexpr int kTextLeft = 6;
constexpr int kJobTop = 8;
constexpr int kDeviceTop = 30;
constexpr int kTextHeight = 20;
constexpr int kTemplateCellWidth = 8;
constexpr int kTemplateCellHeight = 16;
// A job name longer than this many average characters is shortened in its middle.
constexpr int kMaxNameCharacters = 60;

}  // namespace

bool IsRepeatedEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

AbortDialog::AbortDialog(QWidget* parent, const QString& jobName, const QString& deviceName, CancelToken& token)
    : TemplateDialog(*platform::FindDialogTemplate("AbortDialog"), parent), cancel_(token) {
  setModal(false);
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  const QFontMetrics metrics(font());
  const double sx = metrics.averageCharWidth() / static_cast<double>(kTemplateCellWidth);
  const double sy = metrics.height() / static_cast<double>(kTemplateCellHeight);
  const auto px = [](int pixels, double scale) { return static_cast<int>(pixels * std::max(scale, 1.0) + 0.5); };
  const int widest = kMaxNameCharacters * metrics.averageCharWidth();
  const QString name = metrics.elidedText(jobName, Qt::ElideMiddle, widest);

  auto* job = new QLabel(name, this);
  job->setAccessibleName(jobName);
  auto* device = new QLabel(deviceName, this);
  const int left = px(kTextLeft, sx);
  const int textHeight = std::max(px(kTextHeight, sy), metrics.height());
  job->setGeometry(left, px(kJobTop, sy), metrics.horizontalAdvance(name) + 4, textHeight);
  device->setGeometry(left, px(kDeviceTop, sy), metrics.horizontalAdvance(deviceName) + 4, textHeight);

  // The template's size, grown where a name is wider: the Cancel button stays right of both texts.
  QWidget* cancel = Item(platform::IDCANCEL);
  const QRect button = cancel->geometry();
  const int textRight = std::max(job->geometry().right(), device->geometry().right());
  const int grow = std::max(0, textRight + left - button.left());
  cancel->move(button.left() + grow, button.top());
  const int bottom = std::max(device->geometry().bottom(), cancel->geometry().bottom()) + left;
  setFixedSize(width() + grow, std::max(height(), bottom));

  // The key goes to the button that has the focus before the dialog sees it.
  cancel->installEventFilter(this);
  installEventFilter(this);
}

bool AbortDialog::eventFilter(QObject* watched, QEvent* event) {
  if (IsRepeatedEnter(event)) return true;
  return TemplateDialog::eventFilter(watched, event);
}

void AbortDialog::accept() {
  cancel_.Cancel();
}

void AbortDialog::reject() {
  cancel_.Cancel();
}

}  // namespace quira
