#include "app/window/window_job_host.h"

#include <QWidget>
#include <QWindow>

#include "app/window/abort_dialog.h"
#include "platform/qt/decode_text.h"

namespace quira {
namespace {

QString Decode(std::string_view text) {
  return platform::DecodeText(text.data(), static_cast<int>(text.size()));
}

}  // namespace

WindowJobHost::WindowJobHost(QWidget& window, QWidget& anchor) : window_(window), anchor_(anchor) {}

WindowJobHost::~WindowJobHost() = default;

bool WindowJobHost::ShowAbortDialog(std::string_view jobName, std::string_view deviceName, CancelToken& cancel) {
  // Without a parent: the window is disabled during the job, and the dialog must not be with it.
  dialog_ = std::make_unique<AbortDialog>(nullptr, Decode(jobName), Decode(deviceName), cancel);
  dialog_->winId();
  if (QWindow* dialogWindow = dialog_->windowHandle()) dialogWindow->setTransientParent(window_.windowHandle());
  dialog_->move(anchor_.mapToGlobal(QPoint(0, 0)));
  dialog_->show();
  return true;
}

void WindowJobHost::CloseAbortDialog() {
  dialog_.reset();
  // The keys go back to the window that the dialog stood over.
  if (window_.isVisible()) window_.activateWindow();
}

void WindowJobHost::PageStarting(std::int16_t page, std::int16_t pages) {
  if (dialog_ != nullptr) dialog_->ShowPage(page, pages);
}

void WindowJobHost::DisableParent() {
  window_.setEnabled(false);
}

void WindowJobHost::EnableParent() {
  window_.setEnabled(true);
}

void WindowJobHost::DocumentEnded(std::string_view output) {
  lastOutput_ = Decode(output);
}

}  // namespace quira
