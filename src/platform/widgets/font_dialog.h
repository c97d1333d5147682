#pragma once

#include <QLabel>
#include <QListWidget>

#include "platform/dialog_template.h"
#include "platform/fonts.h"
#include "platform/page_surface.h"
#include "platform/widgets/template_dialog.h"

namespace quira::platform {

// The font dialog's control ids.
inline constexpr int ID_FACES = 1136;
inline constexpr int ID_STYLES = 1137;
inline constexpr int ID_SAMPLE = 1092;

// "Select a Font": the faces that can be chosen, the styles of the selected one, and a sample in both.
// Only the face and the style are chosen: the size follows from the layout.
class FontDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  FontDialog(QWidget* parent, const FontRequest& font);

  QListWidget* faces() const;
  QListWidget* styles() const;
  QLabel* sample() const { return sample_; }
  // font with the face and style that the dialog shows.
  FontRequest Chosen() const;

 private:
  FontDialog(QWidget* parent, const FontRequest& font, const DialogTemplate& form);
  void FillStyles();
  void ShowSample();

  FontRequest font_;
  QLabel* sample_ = nullptr;
};

// The font chooser over the dialog, shown over parent.
class QtFontChooser final : public FontChooser {
 public:
  bool Choose(QWidget* parent, FontRequest& font) override;
};

}  // namespace quira::platform
