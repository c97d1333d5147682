#pragma once

#include <QLabel>
#include <QListWidget>

#include "platform/fonts.h"
#include "platform/page_surface.h"
#include "platform/widgets/form_dialog.h"

class QPushButton;

namespace quira::platform {

// "Select a Font": the faces that can be chosen, the styles of the selected one, and a sample in both.
// Only the face and the style are chosen: the size follows from the layout.
class FontDialog final : public FormDialog {
  Q_OBJECT

 public:
  FontDialog(QWidget* parent, const FontRequest& font);

  QListWidget* faces() const { return faces_; }
  QListWidget* styles() const { return styles_; }
  QLabel* sample() const { return sample_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  // font with the face and style that the dialog shows.
  FontRequest Chosen() const;

 private:
  void FillStyles();
  void ShowSample();

  FontRequest font_;
  QListWidget* faces_ = nullptr;
  QListWidget* styles_ = nullptr;
  QLabel* sample_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The font chooser over the dialog, shown over parent.
class QtFontChooser final : public FontChooser {
 public:
  bool Choose(QWidget* parent, FontRequest& font) override;
};

}  // namespace quira::platform
