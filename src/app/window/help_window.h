#pragma once

#include <QAction>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTextBrowser>

namespace quira {

// The folders where the help page is looked for, in order: the executable's own, then the installed data
// folders (share/quira10 beside the executable's bin, and the system's data folders).
QStringList HelpFolders();

// The help page's name.
inline constexpr const char* kHelpFileName = "quira10.html";

// The names of the help pages for locale, in the order they are looked for: its languages' own
// (quira10_de.html), up to English, then the English page's.
QStringList HelpFileNames(const QLocale& locale);

// The window that shows the help page; the main window opens it at the page's start and closes it when
// it ends.
class HelpWindow final : public QTextBrowser {
 public:
  // Esc and Ctrl+W close the help window; quit (the program's Exit, Ctrl+Q) works from it too.
  explicit HelpWindow(QAction* quit = nullptr);
  // Shows the help page, found in one of folders. False, with nothing shown, when no folder holds it.
  bool Open(const QStringList& folders);
  const QString& path() const { return path_; }

 private:
  bool Show(const QString& path);

  QString path_;
};

}  // namespace quira
