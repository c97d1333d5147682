#include "platform/widgets/qt_message_presenter.h"

#include <QEventLoop>
#include <QMessageBox>

#include "platform/qt/decode_text.h"

namespace quira::platform {

void QtMessagePresenter::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  QMessageBox box;
  box.setWindowTitle(DecodeText(caption.data(), static_cast<int>(caption.size())));
  box.setText(DecodeText(text.data(), static_cast<int>(text.size())));
  // The detail shows under the message, not behind a button: it says which file or printer the message
  // is about, and a box that hides it is answered without it.
  if (!detail.empty()) box.setInformativeText(DecodeText(detail.data(), static_cast<int>(detail.size())));
  box.setIcon(QMessageBox::Warning);
  box.setStandardButtons(QMessageBox::Ok);
  // Not exec(): that would make the box modal to the whole program, where a box without an owner leaves
  // the window usable while it is up.
  box.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
  box.show();
  loop.exec();
}

}  // namespace quira::platform
