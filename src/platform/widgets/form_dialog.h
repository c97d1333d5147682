#pragma once

#include <QDialog>
#include <QString>

class QFont;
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

// The width that the desktop's title bar takes to show caption whole beside the window's icon and its
// buttons, as the window manager sets it: in bold, and seldom smaller than 14 pixels whatever the size of
// the program's own font.
int CaptionWidth(const QString& caption, const QFont& font);

// Widens dialog, once its controls are laid out, to its caption's width where its controls alone would
// leave the title bar too short for it: the title bar would cut the caption short. A dialog wide enough
// keeps its size.
void KeepCaptionWhole(QWidget& dialog);

// A push button of a dialog: the default one takes Enter, the others only their own click.
QPushButton* MakeButton(const QString& text, QWidget* parent, bool isDefault = false);

// The field is as wide as widest shows, and holds no more than it shows: it does not scroll.
void FitFieldTo(QLineEdit& field, const QString& widest);

}  // namespace quira::platform
