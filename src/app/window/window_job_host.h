#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <string_view>

#include "print/print_job.h"

class QWidget;

namespace quira {

class AbortDialog;

// What a print job needs of the window: the window that takes no input while the job runs, and the
// "Printing" dialog that stands over it and takes Cancel. It also keeps where the last job went.
class WindowJobHost final : public PrintJobHost {
 public:
  // window is disabled during each job; the dialog stands at anchor's top left corner.
  WindowJobHost(QWidget& window, QWidget& anchor);
  ~WindowJobHost();
  WindowJobHost(const WindowJobHost&) = delete;
  WindowJobHost& operator=(const WindowJobHost&) = delete;

  // The dialog of the job that runs; null between jobs.
  AbortDialog* dialog() const { return dialog_.get(); }
  // Where the last finished job went: a file's path or a printer's job.
  const QString& lastOutput() const { return lastOutput_; }

  bool ShowAbortDialog(std::string_view jobName, std::string_view deviceName, CancelToken& cancel) override;
  void CloseAbortDialog() override;
  void DisableParent() override;
  void EnableParent() override;
  // From the job's thread: the dialog, which stands from before the job's pages until after them, shows
  // the page from its own.
  void PageStarting(std::int16_t page, std::int16_t pages) override;
  void DocumentEnded(std::string_view output) override;

 private:
  QWidget& window_;
  QWidget& anchor_;
  std::unique_ptr<AbortDialog> dialog_;
  QString lastOutput_;
};

}  // namespace quira
