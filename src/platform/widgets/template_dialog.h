#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/dialog_template.h"

namespace quira::platform {

// The ids of the two buttons that end a dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// A dialog built from a template: its visible controls placed in dialog units of its font (x: the average
// width of the letters A to Z and a to z, divided by 4; y: the font's height divided by 8), in the
// template's tab order, reached by their ids. A unit grows where a text would not fit its control at the
// desktop's font, so that every text shows whole while the arrangement stays the template's. Controls that
// the template hides get no widget.
//
// The IDOK button and Enter reach accept(); the IDCANCEL button, Esc and the title bar's close button reach
// reject().
class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // widest names, by control id, the widest text that a control without one of its own must hold: an
  // edit field's longest entry.
  TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent, const std::map<int, QString>& widest = {});

  QWidget* Item(int id) const;
  void SetItemText(int id, const QString& text);
  QString ItemText(int id) const;
  void SetItemInt(int id, unsigned value);
  // The whole unsigned number the item holds, blanks around it allowed; none when it holds no number.
  std::optional<unsigned> ItemInt(int id) const;
  void CheckItem(int id, bool checked);
  bool IsItemChecked(int id) const;

  double unitX() const { return unitX_; }
  double unitY() const { return unitY_; }
  // A rectangle of the template in pixels of the dialog.
  QRect ToPixels(int x, int y, int width, int height) const;

  // The widgets of the visible controls, in the template's order, the ones of id -1 among them.
  const std::vector<QWidget*>& controls() const { return controls_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build(const DialogTemplate& dialogTemplate, const std::map<int, QString>& widest);
  std::map<int, QWidget*> items_;
  std::vector<QWidget*> controls_;
  double unitX_ = 1;
  double unitY_ = 1;
};

}  // namespace quira::platform
