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
  QStringList folders = {executable, QDir::cleanPath(executable + "/../share/quira10")};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString folder = QDir::cleanPath(data + "/quira10");
    if (!folders.contains(folder)) folders.push_back(folder);
  }
  return folders;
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
  if (quit != nullptr) addAction(quit);
}

bool HelpWindow::Open(const QStringList& folders) {
  for (const QString& folder : folders) {
    const QFileInfo page(QDir(folder), QString::fromLatin1(kHelpFileName));
    if (!page.isFile() || !page.isReadable()) continue;
    path_ = page.absoluteFilePath();
    setWindowTitle(tr("Quira 10 Help"));
    setOpenExternalLinks(true);
    setSource(QUrl::fromLocalFile(path_));
    resize(720, 640);
    show();
    raise();
    activateWindow();
    return true;
  }
  return false;
}

}  // namespace quira
