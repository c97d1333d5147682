#pragma once

#include <QString>

#include "platform/widgets/template_dialog.h"

class QEvent;

namespace quira {

class CancelToken;

// Whether event is a press of Enter that the key's auto-repeat made: Enter held down on the list or the
// Print button starts one job, and neither a second one nor that job's Cancel.
bool IsRepeatedEnter(const QEvent* event);

// The dialog of a running job: its name, the printer's name and a Cancel button. Every command in it
// (Cancel, Esc, Enter) only cancels the job through its token, which outlives the dialog; it cannot be
// closed, and goes when the job ends. The
// repeats of an Enter held down since the job started are no command.
class AbortDialog final : public platform::TemplateDialog {
  Q_OBJECT

 public:
  AbortDialog(QWidget* parent, const QString& jobName, const QString& deviceName, CancelToken& cancel);

 protected:
  void Command(int id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CancelToken& cancel_;
};

}  // namespace quira
