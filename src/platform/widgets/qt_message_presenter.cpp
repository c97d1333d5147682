#include "platform/widgets/qt_message_presenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>

#include "platform/qt/decode_text.h"

namespace quira::platform {
namespace {

// A message of the string table in the interface's language: its text is translated, its code after two
// blanks stays as it is, so that a report of it names the same failure in any language.
QString Translated(const QString& message) {
  static constexpr char kContext[] = "quira::platform::QtMessagePresenter";
  const qsizetype open = message.lastIndexOf(QStringLiteral("  ("));
  if (open > 0 && message.endsWith(u')')) {
    return QCoreApplication::translate(kContext, message.left(open).toUtf8().constData()) + message.mid(open);
  }
  return QCoreApplication::translate(kContext, message.toUtf8().constData());
}

}  // namespace

void QtMessagePresenter::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  QMessageBox box;
  box.setWindowTitle(DecodeText(caption.data(), static_cast<int>(caption.size())));
  box.setText(Translated(DecodeText(text.data(), static_cast<int>(text.size()))));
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
