/*
 * Rebuilds the whole menu from a list of paths at each SetFiles call, one action for each path and
 * then the entry that clears. Choosing an entry only emits a signal. The list shown stays as it is
 * until SetFiles is called again.
 */
#include "app/window/recent_menu.h"

#include <QAction>
#include <QFontMetrics>

#include "platform/qt/decode_text.h"
#include "platform/text_encoding.h"

namespace quira {

RecentMenu::RecentMenu(QWidget* parent) : QMenu(tr("Open &Recent"), parent) {
  setObjectName(QStringLiteral("openRecent"));
  menuAction()->setObjectName(QStringLiteral("openRecentMenu"));
  menuAction()->setStatusTip(tr("Load one of the files opened last"));
  SetFiles({});
}

void RecentMenu::SetFiles(const std::vector<std::string>& files) {
  clear();
  const QFontMetrics metrics(font());
  int number = 0;
  for (const std::string& file : files) {
    ++number;
    // A name's control characters are shown as escapes, as everywhere else; a long path gives up its
    // middle, the file's own name staying whole where it can.
    const std::string visible = platform::VisibleText(file);
    const QString path = platform::DecodeText(visible.data(), static_cast<int>(visible.size()));
    QString shown = metrics.elidedText(path, Qt::ElideMiddle, metrics.averageCharWidth() * 48);
    // A single & would mark a shortcut key, so a&b.txt becomes a&&b.txt and shows as a&b.txt.
    // Doubling after the path is shortened keeps the cut from splitting a pair.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Only the first nine have a digit as their key. The path is filled in last, so a %1 within it
    // stays as it is.
    QAction* action = addAction(number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(shown) : shown);
    action->setObjectName(QStringLiteral("recentFile"));
    action->setToolTip(path);
    action->setStatusTip(path);
    connect(action, &QAction::triggered, this, [this, file] { emit chosen(file); });
  }
  if (!files.empty()) addSeparator();
  QAction* clearAction = addAction(tr("&Clear Recent Files"));
  clearAction->setObjectName(QStringLiteral("clearRecentFiles"));
  clearAction->setStatusTip(tr("Forget the files opened last"));
  clearAction->setEnabled(!files.empty());
  connect(clearAction, &QAction::triggered, this, &RecentMenu::cleared);
  menuAction()->setEnabled(!files.empty());
}

}  // namespace quira
