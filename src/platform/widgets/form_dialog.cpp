#include "platform/widgets/form_dialog.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>

#include "platform/widgets/accessible_names.h"

namespace quira::platform {
namespace {

// What is typed is held to what the field shows.
class FitsItsWidth final : public QValidator {
 public:
  explicit FitsItsWidth(QLineEdit& edit) : QValidator(&edit), edit_(edit) {}
  State validate(QString& input, int&) const override {
    // Inside the frame, a line edit keeps two pixels clear on either side of its text.
    const int frame = edit_.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit_);
    const QMargins margins = edit_.textMargins();
    const int room = edit_.contentsRect().width() - 2 * frame - margins.left() - margins.right() - 4;
    return QFontMetrics(edit_.font()).horizontalAdvance(input) <= room ? Acceptable : Invalid;
  }

 private:
  QLineEdit& edit_;
};

// The least height of a title bar's font, and what a title bar holds beside the caption: the window's
// icon and its buttons to make it an icon, to maximize and to close it.
constexpr int kLeastTitlePixels = 14;
constexpr int kTitleBarBoxes = 4;

}  // namespace

FormDialog::FormDialog(QWidget* parent) : QDialog(parent) {
  UseNamedDropDowns();
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
}

void FormDialog::FinishForm() {
  NameFieldsByLabels(*this);
  if (layout() != nullptr) layout()->setSizeConstraint(QLayout::SetFixedSize);
  KeepCaptionWhole(*this);
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || event->modifiers() != Qt::NoModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr && focused->isEnabled()) {
    focused->click();
    return;
  }
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->isDefault() && button->isEnabled() && button->isVisible()) {
      button->click();
      return;
    }
  }
  accept();
}

int CaptionWidth(const QString& caption, const QFont& font) {
  QFont title = font;
  title.setBold(true);
  if (QFontMetrics(title).height() < kLeastTitlePixels) title.setPixelSize(kLeastTitlePixels);
  const QFontMetrics metrics(title);
  // The icon and the buttons are each about a line of the title high and as wide, with room around.
  return metrics.horizontalAdvance(caption) + kTitleBarBoxes * (metrics.height() + metrics.averageCharWidth()) +
         2 * metrics.averageCharWidth();
}

void KeepCaptionWhole(QWidget& dialog) {
  QLayout* layout = dialog.layout();
  if (layout == nullptr || dialog.windowTitle().isEmpty()) return;
  const int width = dialog.sizeHint().width();
  const int missing = CaptionWidth(dialog.windowTitle(), dialog.font()) - width;
  if (missing <= 0) return;
  // The first column takes the room: the texts of these dialogs stand there, their buttons at the right.
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    layout->activate();
    grid->setColumnMinimumWidth(0, grid->cellRect(0, 0).width() + missing);
  } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    const QMargins margins = box->contentsMargins();
    box->addStrut(width + missing - margins.left() - margins.right());
  } else {
    return;
  }
  layout->invalidate();
}

QPushButton* MakeButton(const QString& text, QWidget* parent, bool isDefault) {
  auto* button = new QPushButton(text, parent);
  button->setDefault(isDefault);
  button->setAutoDefault(isDefault);
  return button;
}

void FitFieldTo(QLineEdit& field, const QString& widest) {
  const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &field);
  const QMargins margins = field.textMargins();
  field.setFixedWidth(QFontMetrics(field.font()).horizontalAdvance(widest) + 2 * frame + margins.left() +
                      margins.right() + 12);
  field.setValidator(new FitsItsWidth(field));
}

}  // namespace quira::platform
