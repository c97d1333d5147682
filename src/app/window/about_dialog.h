#pragma once

#include "platform/widgets/form_dialog.h"

namespace quira {

// About: the program's name and version, who made it, and where its help is.
class AboutDialog final : public platform::FormDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent);
};

}  // namespace quira
