#include "platform/widgets/template_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/widgets/accessible_names.h"

namespace quira::platform {
namespace {

// What a control of that kind needs beside its text: a button's bevel, a check box's box.
double Chrome(ControlKind kind, const QWidget& widget) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultButton:
      return 2 * widget.style()->pixelMetric(QStyle::PM_ButtonMargin) + 4;
    case ControlKind::CheckBox:
      return widget.style()->pixelMetric(QStyle::PM_IndicatorWidth) +
             widget.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4;
    case ControlKind::GroupBox:
      return 16;
    case ControlKind::Edit:
      return 2 * widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
    default:
      return 2;
  }
}

bool HasText(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
      return false;
    default:
      return true;
  }
}

constexpr std::uint32_t kComboBoxTypeMask = 0x3;
constexpr std::uint32_t kSimpleComboBox = 0x1;

// A template holds its texts in English; they show in the interface's language, and so are measured in it.
QString Text(const char* text) {
  return *text == '\0' ? QString() : TemplateDialog::tr(text);
}

// The text as it shows: the '&' of a mnemonic takes no room.
QString Shown(QString text) {
  return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

bool HasMnemonic(const QString& text) {
  return QString(text).remove(QStringLiteral("&&")).contains(u'&');
}

bool IsField(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
}

// The field that a label on its right names: the nearest one whose row holds the label's middle and
// that ends at most a few units before the label starts.
const ControlTemplate* FieldLeftOf(const ControlTemplate& label,
                                   const std::vector<std::pair<const ControlTemplate*, QWidget*>>& made) {
  constexpr int kMostGap = 8;
  const int middle = label.y + label.height / 2;
  const ControlTemplate* nearest = nullptr;
  for (const auto& [control, widget] : made) {
    if (!IsField(control->kind)) continue;
    const int right = control->x + control->width;
    if (right > label.x || label.x - right > kMostGap) continue;
    if (middle < control->y || middle >= control->y + control->height) continue;
    if (nearest == nullptr || right > nearest->x + nearest->width) nearest = control;
  }
  return nearest;
}

// An edit field of the templates does not scroll: what is typed is held to what the field shows.
class FitsItsWidth final : public QValidator {
 public:
  explicit FitsItsWidth(QLineEdit& edit) : QValidator(&edit), edit_(edit) {}
  State validate(QString& input, int&) const override {
    const QMargins margins = edit_.textMargins();
    const int room = edit_.contentsRect().width() - margins.left() - margins.right() - 4;
    return QFontMetrics(edit_.font()).horizontalAdvance(input) <= room ? Acceptable : Invalid;
  }

 private:
  QLineEdit& edit_;
};

QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent) {
  switch (control.kind) {
    case ControlKind::LeftText:
    case ControlKind::CenteredText: {
      auto* label = new QLabel(Text(control.text), parent);
      label->setAlignment((control.kind == ControlKind::CenteredText ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignTop);
      return label;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(Text(control.text), parent);
      button->setDefault(control.kind == ControlKind::DefaultButton);
      button->setAutoDefault(control.kind == ControlKind::DefaultButton);
      return button;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(Text(control.text), parent);
    case ControlKind::CheckBox:
      return new QCheckBox(Text(control.text), parent);
    case ControlKind::Edit:
      return new QLineEdit(parent);
    case ControlKind::ListBox:
      return new QListWidget(parent);
    case ControlKind::ComboBox:
      // A simple combo box shows its list always, as a list does; the others drop theirs down.
      if ((control.style & kComboBoxTypeMask) == kSimpleComboBox) return new QListWidget(parent);
      return new QComboBox(parent);
  }
  return nullptr;
}

}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent,
                               const std::map<int, QString>& widest)
    : QDialog(parent) {
  UseNamedDropDowns();
  setWindowTitle(Text(dialogTemplate.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The fonts that templates name were the desktop's own dialog fonts: the desktop's font stands in.
  Build(dialogTemplate, widest);
}

void TemplateDialog::Build(const DialogTemplate& dialogTemplate, const std::map<int, QString>& widest) {
  const QFontMetricsF metrics(font());
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  unitX_ = metrics.horizontalAdvance(kLetters) / kLetters.size() / 4;
  unitY_ = metrics.height() / 8;

  std::vector<std::pair<const ControlTemplate*, QWidget*>> made;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    if (!control.visible()) continue;
    QWidget* widget = MakeWidget(control, this);
    made.emplace_back(&control, widget);
    controls_.push_back(widget);
    if (control.id != -1) items_[control.id] = widget;
    // The two buttons that end a dialog reach its accept() and reject(), which a dialog overrides to
    // act on them; the others are its own to connect.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      if (control.id == IDOK) connect(button, &QAbstractButton::clicked, this, &QDialog::accept);
      if (control.id == IDCANCEL) connect(button, &QAbstractButton::clicked, this, &QDialog::reject);
    }
    const auto hint = widest.find(control.id);
    const bool measured = HasText(control.kind) || hint != widest.end();
    if (measured && control.width > 0) {
      const QString text = hint != widest.end() ? hint->second : Shown(Text(control.text));
      const double needed = QFontMetricsF(widget->font()).horizontalAdvance(text) + Chrome(control.kind, *widget);
      unitX_ = std::max(unitX_, needed / control.width);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setValidator(new FitsItsWidth(*edit));
  }
  // A label's mnemonic gives the focus to its field: the one that ends just left of it on its row, else
  // the control after it in the template's order. The field is called by the label too.
  for (std::size_t i = 0; i < made.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(made[i].second);
    if (label == nullptr || !HasMnemonic(label->text())) continue;
    const ControlTemplate* field = FieldLeftOf(*made[i].first, made);
    QWidget* buddy = i + 1 < made.size() ? made[i + 1].second : nullptr;
    for (const auto& [control, widget] : made) {
      if (control == field) buddy = widget;
    }
    if (buddy != nullptr) label->setBuddy(buddy);
  }
  NameFieldsByLabels(*this);
  // The blanks that set a check box's text off its box are not to be read out.
  for (const auto& [control, widget] : made) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr || button->text() == button->text().trimmed()) continue;
    if (button->accessibleName().isEmpty()) button->setAccessibleName(Shown(button->text()).trimmed());
  }
  for (const auto& [control, widget] : made) {
    QRect rect = ToPixels(control->x, control->y, control->width, control->height);
    // A drop-down's height in the template is its open list's: closed it is one line high.
    if (qobject_cast<QComboBox*>(widget) != nullptr) rect.setHeight(widget->sizeHint().height());
    widget->setGeometry(rect);
  }
  setFixedSize(ToPixels(0, 0, dialogTemplate.width, dialogTemplate.height).size());
}

QRect TemplateDialog::ToPixels(int x, int y, int width, int height) const {
  const auto px = [](double units, double unit) { return static_cast<int>(std::lround(units * unit)); };
  return QRect(px(x, unitX_), px(y, unitY_), px(width, unitX_), px(height, unitY_));
}

QWidget* TemplateDialog::Item(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

void TemplateDialog::SetItemText(int id, const QString& text) {
  QWidget* item = Item(id);
  if (auto* label = qobject_cast<QLabel*>(item)) label->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(item)) button->setText(text);
  if (auto* edit = qobject_cast<QLineEdit*>(item)) edit->setText(text);
  if (auto* group = qobject_cast<QGroupBox*>(item)) group->setTitle(text);
  if (auto* combo = qobject_cast<QComboBox*>(item)) combo->setEditText(text);
}

QString TemplateDialog::ItemText(int id) const {
  QWidget* item = Item(id);
  if (auto* label = qobject_cast<QLabel*>(item)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(item)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(item)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(item)) return group->title();
  if (auto* combo = qobject_cast<QComboBox*>(item)) return combo->currentText();
  return {};
}

void TemplateDialog::SetItemInt(int id, unsigned value) {
  SetItemText(id, QString::number(value));
}

std::optional<unsigned> TemplateDialog::ItemInt(int id) const {
  bool ok = false;
  const unsigned value = ItemText(id).trimmed().toUInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

void TemplateDialog::CheckItem(int id, bool checked) {
  if (auto* box = qobject_cast<QAbstractButton*>(Item(id))) box->setChecked(checked);
}

bool TemplateDialog::IsItemChecked(int id) const {
  auto* box = qobject_cast<QAbstractButton*>(Item(id));
  return box != nullptr && box->isChecked();
}

// Enter presses the push button with the focus, else the default button, else accepts, as a dialog's
// keyboard handling makes it.
void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || event->modifiers() != Qt::NoModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr && focused->isEnabled()) {
    focused->click();
    return;
  }
  for (QWidget* widget : controls_) {
    auto* button = qobject_cast<QPushButton*>(widget);
    if (button != nullptr && button->isDefault() && button->isEnabled()) {
      button->click();
      return;
    }
  }
  accept();
}

}  // namespace quira::platform
