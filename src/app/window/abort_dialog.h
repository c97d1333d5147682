#pragma once

#include <QString>

#include "platform/widgets/template_dialog.h"

namespace quira {

// The dialog of a running job: its name, the printer's name and a Cancel button. Every command in it
// (Cancel, Esc, Enter) only asks the job to stop; it cannot be closed, and goes when the job ends.
class AbortDialog final : public platform::TemplateDialog {
  Q_OBJECT

 public:
  AbortDialog(QWidget* parent, const QString& jobName, const QString& deviceName);

 protected:
  void Command(int id) override;
};

}  // namespace quira
