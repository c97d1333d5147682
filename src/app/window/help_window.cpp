/*
 * Finds the help page on disk and shows it in a text browser window. Open tries each name from
 * HelpFileNames in every folder it is given, such as those of HelpFolders, and hands the first
 * readable file to Show. The order of both lists therefore decides which page wins, and the
 * language counts before the folder.
 */
#include "app/window/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QStandardPaths>
#include <QUrl>

namespace quira {

QStringList HelpFolders() {
  const QString executable = QCoreApplication::applicationDirPath();
  // cleanPath resolves the "..", so /usr/bin gives /usr/share/quira10, and the same folder found
  // again below compares equal.
  QStringList folders = {executable, QDir::cleanPath(executable + "/../share/quira10")};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString folder = QDir::cleanPath(data + "/quira10");
    if (!folders.contains(folder)) folders.push_back(folder);
  }
  return folders;
}

QStringList HelpFileNames(const QLocale& locale) {
  QStringList names;
  for (QString language : locale.uiLanguages()) {
    language = language.section(u'-', 0, 0).toLower();
    // English ends the search instead of being skipped: de-AT, en-US, fr gives quira10_de.html and
    // then the English page, never a French one.
    if (language == QStringLiteral("en") || language == QStringLiteral("c")) break;
    const QString name = QStringLiteral("quira10_%1.html").arg(language);
    if (!names.contains(name)) names.push_back(name);
  }
  names.push_back(QString::fromLatin1(kHelpFileName));
  return names;
}

HelpWindow::HelpWindow(QAction* quit) {
  auto* close = new QAction(this);
  QList<QKeySequence> keys = {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))};
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
    if (!keys.contains(key)) keys.push_back(key);
  }
  close->setShortcuts(keys);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
  // The action stays its owner's; adding it here only lets its shortcut work in this window.
  if (quit != nullptr) addAction(quit);
}

bool HelpWindow::Open(const QStringList& folders) {
  // A page in the interface's language wherever it is, before the English one.
  for (const QString& name : HelpFileNames(QLocale())) {
    for (const QString& folder : folders) {
      const QFileInfo page(QDir(folder), name);
      if (page.isFile() && page.isReadable()) return Show(page.absoluteFilePath());
    }
  }
  return false;
}

bool HelpWindow::Show(const QString& path) {
  path_ = path;
  setWindowTitle(QCoreApplication::translate("quira::HelpWindow", "Quira 10 Help"));
  setOpenExternalLinks(true);
  setSource(QUrl::fromLocalFile(path_));
  resize(720, 640);
  show();
  // A help window that is already open behind others comes to the front.
  raise();
  activateWindow();
  return true;
}

}  // namespace quira
