#pragma once

#include <QString>

#include "platform/widgets/template_dialog.h"

class QEvent;

namespace quira {

// Whether event is a press of Enter that the key's auto-repeat made: Enter held down on the list or the
// Print button starts one job, and neither a second one nor that job's Cancel.
bool IsRepeatedEnter(const QEvent* event);

// The dialog of a running job: its name, the printer's name and a Cancel button. Every command in it
// (Cancel, Esc, Enter) only asks the job to stop; it cannot be closed, and goes when the job ends. The
// repeats of an Enter held down since the job started are no command.
class AbortDialog final : public platform::TemplateDialog {
  Q_OBJECT

 public:
  AbortDialog(QWidget* parent, const QString& jobName, const QString& deviceName);

 protected:
  void Command(int id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quira
