#include "platform/widgets/qt_message_presenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QRegularExpression>
#include <optional>
#include <string_view>

#include "platform/qt/decode_text.h"
#include "platform/report_error.h"

namespace quira::platform {
namespace {

constexpr char kContext[] = "quira::platform::QtMessagePresenter";

QString Tr(const char* text, int n = -1) {
  return QCoreApplication::translate(kContext, text, nullptr, n);
}

// The two messages of a job that cannot start, which the print job writes whole in English as the command
// line shows them: the window reads their numbers and names back and says them in its language. None
// where the language has no words of its own for them, English included, which keeps the message as written.
std::optional<QString> TranslatedJobMessage(const QString& message) {
  static constexpr char kNoFit[] = QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter",
                                                     "No layout fits: longest line %1, %2, page %3 dots wide (%4)");
  if (Tr(kNoFit) == QLatin1String(kNoFit)) return std::nullopt;
  static const QRegularExpression noFit(QStringLiteral(
      "^No layout fits: longest line (-?\\d+) characters?, (\\d+) columns?, page (-?\\d+) dots wide \\((.*)\\)$"));
  static const QRegularExpression nothing(QStringLiteral("^Nothing to print: (.*) has no lines$"));
  const QRegularExpressionMatch m = noFit.match(message);
  if (m.hasMatch()) {
    static const char* const kReasons[] = {
        QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "no characters to size"),
        QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "the body font has no measure"),
        QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "characters narrower than a dot"),
        QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "characters taller than the page"),
    };
    QString reason = m.captured(4);
    for (const char* known : kReasons) {
      if (reason == QLatin1String(known)) reason = Tr(known);
    }
    // The words are taken before the message: lupdate loses itself in a translate() among the arguments
    // of another call.
    const int longest = m.captured(1).toInt();
    const int columns = m.captured(2).toInt();
    const QString characters =
        QCoreApplication::translate("quira::platform::QtMessagePresenter", "%n character(s)", nullptr, longest);
    const QString columnCount =
        QCoreApplication::translate("quira::platform::QtMessagePresenter", "%n column(s)", nullptr, columns);
    return Tr(kNoFit).arg(characters, columnCount, m.captured(3), reason);
  }
  const QRegularExpressionMatch empty = nothing.match(message);
  if (empty.hasMatch()) {
    if (empty.captured(1) == QStringLiteral("the document"))
      return QCoreApplication::translate("quira::platform::QtMessagePresenter",
                                         "Nothing to print: the document has no lines");
    return QCoreApplication::translate("quira::platform::QtMessagePresenter", "Nothing to print: %1 has no lines")
        .arg(empty.captured(1));
  }
  return std::nullopt;
}

// A message in the interface's language. One of the failures' texts keeps its code after two blanks as it
// is, so that a report of it names the same failure in any language.
QString Translated(const QString& message) {
  if (std::optional<QString> job = TranslatedJobMessage(message)) return *job;
  const qsizetype open = message.lastIndexOf(QStringLiteral("  ("));
  if (open > 0 && message.endsWith(u')')) return Tr(message.left(open).toUtf8().constData()) + message.mid(open);
  return Tr(message.toUtf8().constData());
}

}  // namespace

void QtMessagePresenter::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  QMessageBox box;
  // The failures' caption is the program's own word; a caption that the window gave is in its language
  // already.
  static constexpr char kError[] = QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "ERROR");
  static_assert(std::string_view(kError) == kErrorCaption);
  box.setWindowTitle(caption == kErrorCaption ? Tr(kError)
                                              : DecodeText(caption.data(), static_cast<int>(caption.size())));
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
