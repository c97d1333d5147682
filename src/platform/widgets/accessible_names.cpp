#include "platform/widgets/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace quira::platform {
namespace {

class NamedDropDown final : public QAccessibleWidget {
 public:
  explicit NamedDropDown(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return box()->currentText();
    // The widget's accessible name, else its buddy label's text; an unlabelled one still says what it
    // shows, as it did.
    const QString text = QAccessibleWidget::text(kind);
    if (kind == QAccessible::Name && text.isEmpty()) return box()->currentText();
    return text;
  }

  // The field that an editable one types into, then the list that drops down.
  int childCount() const override { return box()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    QObject* child = nullptr;
    if (box()->isEditable() && index == 0) child = box()->lineEdit();
    // Without an edit field, index 0 is the list; with one, 0 is the field and 1 the list. Another
    // index gives null.
    if (index == childCount() - 1) child = box()->view();
    return child != nullptr ? QAccessible::queryAccessibleInterface(child) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    for (int i = 0; i < childCount(); ++i) {
      const QAccessibleInterface* own = this->child(i);
      // Compared by the object behind them, so two interfaces to the same widget count as one
      // child.
      if (own != nullptr && own->object() == child->object()) return i;
    }
    return -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (box()->view()->isVisible()) {
      box()->hidePopup();
    } else {
      box()->showPopup();
    }
  }

 private:
  QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* MakeNamedDropDown(const QString& className, QObject* object) {
  // Null leaves the object to Qt's other factories.
  if (className != QLatin1String("QComboBox")) return nullptr;
  auto* box = qobject_cast<QComboBox*>(object);
  return box != nullptr ? new NamedDropDown(box) : nullptr;
}

}  // namespace

QString SpokenLabel(const QString& text) {
  QString spoken = text;
  spoken.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  // A mark in front (the inch mark of a length) is read out as a word of its own, "quote", before the
  // label's words; the field's name says the unit in words where it matters.
  qsizetype first = 0;
  while (first < spoken.size() && !spoken[first].isLetterOrNumber()) ++first;
  spoken = spoken.mid(first).trimmed();
  if (spoken.endsWith(u':')) spoken.chop(1);
  return spoken.trimmed();
}

void NameFieldsByLabels(QWidget& dialog) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    QWidget* field = label->buddy();
    // A button says its own text.
    if (field == nullptr || qobject_cast<QAbstractButton*>(field) != nullptr) continue;
    if (field->accessibleName().isEmpty()) field->setAccessibleName(SpokenLabel(label->text()));
  }
}

void UseNamedDropDowns() {
  // The initialiser of a local static runs once, so repeated calls do not register the factory
  // again.
  static const bool installed = [] {
    QAccessible::installFactory(MakeNamedDropDown);
    return true;
  }();
  (void)installed;
}

}  // namespace quira::platform
