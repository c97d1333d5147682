#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace quira::platform {

// A dialog of the program, laid out by Qt. Enter presses the push button that has the focus, else the
// default button, else accepts; Esc and the title bar's close button reject. The title bar offers no
// context help.
class FormDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FormDialog(QWidget* parent);

 protected:
  // Called by a dialog once its widgets are made: a field that a label names says the label's words to
  // a screen reader, and the dialog keeps the size its layout asks for.
  void FinishForm();
  void keyPressEvent(QKeyEvent* event) override;
};

// A push button of a dialog: the default one takes Enter, the others only their own click.
QPushButton* MakeButton(const QString& text, QWidget* parent, bool isDefault = false);

// The field is as wide as widest shows, and holds no more than it shows: it does not scroll.
void FitFieldTo(QLineEdit& field, const QString& widest);

}  // namespace quira::platform
