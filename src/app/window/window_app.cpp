#include "app/window/window_app.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/window/main_window.h"
#include "platform/qt/install.h"
#include "platform/scope.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "platform/widgets/qt_message_presenter.h"

namespace quira {

int RunWindow(Options options, int& argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quira10"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quira10"));
  platform::QtMessagePresenter presenter;
  platform::QtFontChooser fontChooser;
  platform::QtDriverSetupDialog setupDialog(platform::AvailablePrinters);
  platform::PlatformScope scope;
  scope.Presenter(&presenter).FontDialog(&fontChooser).SetupDialog(&setupDialog);
  platform::InstallSystemPlatform(scope);
  if (const std::string problem = FontChoiceProblem(options); !problem.empty()) {
    std::fprintf(stderr, "quira10: %s\n", problem.c_str());
    return 2;
  }
  MainWindow window(options);
  window.show();
  // One file opens as one file dropped on the open window does; several print as several dropped do.
  if (options.files.size() == 1) window.LoadDocument(QFile::decodeName(options.files.front().c_str()));
  if (options.files.size() > 1) {
    std::vector<std::string> paths;
    for (const std::string& file : options.files) {
      paths.push_back(QFile::encodeName(QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath()).toStdString());
    }
    window.DropFiles(std::move(paths));
  }
  return QApplication::exec();
}

}  // namespace quira
