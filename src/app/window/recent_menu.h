#pragma once

#include <QMenu>
#include <string>
#include <vector>

namespace quira {

// File > Open Recent: the files opened last, the most recent first, each by its path and the number
// that its key is, then an entry that forgets them all. Without files it is disabled.
class RecentMenu final : public QMenu {
  Q_OBJECT

 public:
  explicit RecentMenu(QWidget* parent);

  void SetFiles(const std::vector<std::string>& files);

 signals:
  // A file was chosen, by its path as it was given.
  void chosen(const std::string& path);
  void cleared();
};

}  // namespace quira
