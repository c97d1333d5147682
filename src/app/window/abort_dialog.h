#pragma once

#include <QString>

#include "platform/widgets/form_dialog.h"

class QEvent;
class QProgressBar;
class QPushButton;

namespace quira {

class CancelToken;

// Whether event is a press of Enter that the key's auto-repeat made: Enter held down on the list or the
// Print button starts one job, and neither a second one nor that job's Cancel.
bool IsRepeatedEnter(const QEvent* event);

// The dialog of a running job: its name, the printer's name, the page being written and a Cancel
// button. Every way of ending it (Cancel, Esc, Enter, a close) only cancels the job through its token,
// which outlives the dialog; it stays up, and goes when the job ends. The repeats of an Enter held down
// since the job started cancel nothing.
class AbortDialog final : public platform::FormDialog {
  Q_OBJECT

 public:
  AbortDialog(QWidget* parent, const QString& jobName, const QString& deviceName, CancelToken& cancel);

  QPushButton* cancelButton() const { return cancelButton_; }
  QProgressBar* progress() const { return progress_; }
  // Says that page (counted from 1) of pages is being written. Safe from the job's thread: the dialog
  // shows it from its own, and a dialog gone by then shows nothing.
  void ShowPage(int page, int pages);
  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CancelToken& cancel_;
  QPushButton* cancelButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace quira
