#include "app/window/window_app.h"

#include <QApplication>
#include <QFile>

#include "app/window/main_window.h"
#include "platform/qt/install.h"
#include "platform/scope.h"
#include "platform/widgets/qt_message_presenter.h"

namespace quira {

int RunWindow(const Options& options, int& argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quira10"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quira10"));
  platform::QtMessagePresenter presenter;
  platform::PlatformScope scope;
  scope.Presenter(&presenter);
  platform::InstallSystemPlatform(scope);
  MainWindow window(options);
  window.show();
  if (!options.files.empty()) window.LoadDocument(QFile::decodeName(options.files.front().c_str()));
  return QApplication::exec();
}

}  // namespace quira
