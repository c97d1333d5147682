#include "app/window/window_app.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/window/interrupt_watch.h"
#include "app/window/main_window.h"
#include "app/window/translations.h"
#include "app_id.h"
#include "platform/qt/install.h"
#include "platform/widgets/font_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "platform/widgets/qt_message_presenter.h"

namespace quira {

namespace {

// Points platform at the window's presenter and dialogs for as long as it lives.
class WindowServices {
 public:
  explicit WindowServices(platform::Platform& platform)
      : platform_(platform), setupDialog_(platform, platform::AvailablePrinters) {
    platform_.set_presenter(&presenter_);
    platform_.fontChooser = &fontChooser_;
    platform_.setupDialog = &setupDialog_;
  }
  ~WindowServices() {
    platform_.set_presenter(nullptr);
    platform_.fontChooser = nullptr;
    platform_.setupDialog = nullptr;
  }
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

 private:
  platform::Platform& platform_;
  platform::QtMessagePresenter presenter_;
  platform::QtFontChooser fontChooser_;
  platform::QtDriverSetupDialog setupDialog_;
};

}  // namespace

int RunWindow(platform::Platform& platform, Options options, int& argc, char** argv) {
  QApplication app(argc, argv);
  // What the desktop ties the window to its entry, its launcher and its icon by: on X11 the window's class,
  // which is the application's name (WM_CLASS "quira10", the entry's StartupWMClass), on Wayland the app
  // id, which is the entry's own name.
  QApplication::setApplicationName(QStringLiteral("quira10"));
  QGuiApplication::setDesktopFileName(QStringLiteral(QUIRA_APP_ID));
  // The window speaks the desktop's language; what the command line writes stays as scripts read it.
  const Translations translations{QLocale()};
  const WindowServices services(platform);
  KeptLoad kept = LoadKeptSettings(platform);
  options = WithKept(std::move(options), kept.kept);
  if (const std::string problem = FontChoiceProblem(options); !problem.empty()) {
    std::fprintf(stderr, "quira10: %s\n", problem.c_str());
    return 2;
  }
  MainWindow window(platform, options, std::move(kept));
  return RunMainWindow(window, options.files);
}

int RunMainWindow(MainWindow& window, const std::vector<std::string>& files) {
  // The window alone says when the program ends: a message box that is up (a window of its own) keeps
  // nothing going once the window has closed, and a close that the window puts off until its job has
  // ended must not end the program before.
  const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // The exit ends every loop that runs, a message box's included.
  std::optional<int> endStatus;
  const QMetaObject::Connection ended = QObject::connect(&window, &MainWindow::ended, qApp, [&endStatus](int status) {
    endStatus = status;
    QCoreApplication::exit(status);
  });
  InterruptWatch interrupts;
  int signalled = 0;
  QObject::connect(&interrupts, &InterruptWatch::interrupted, &window, [&window, &signalled](int signal) {
    if (signalled == 0) signalled = signal;
    window.EndOnSignal();
  });
  window.show();
  // One file opens as one file dropped on the open window does. Several print as several dropped do, once
  // the user has said so: a file manager's Open With hands the program every file selected, where a slip
  // of the mouse would otherwise print them all. A No leaves the window as it opened, with no document,
  // for no one file of them is the one to show; and a window that ended meanwhile prints nothing.
  if (files.size() == 1) window.LoadDocument(QFile::decodeName(files.front().c_str()));
  if (files.size() > 1) {
    std::vector<std::string> paths;
    for (const std::string& file : files) {
      paths.push_back(QFile::encodeName(QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath()).toStdString());
    }
    // Asked from the application's loop once the window shows on the screen, where the desktop has
    // placed it: the question then comes up over the window, not where the window was before it showed.
    // A window that the desktop keeps hidden (started as an icon) is asked for after a second all the same.
    auto* shown = new QTimer(&window);
    shown->setInterval(10);
    int ticks = 0;
    const auto ask = [&window, &endStatus, shown, ticks, paths = std::move(paths)]() mutable {
      const bool exposed = window.windowHandle() != nullptr && window.windowHandle()->isExposed();
      if (!endStatus && !exposed && ++ticks < 100) return;
      shown->stop();
      shown->deleteLater();
      const std::size_t count = paths.size();
      if (!endStatus && window.AskToPrintFiles(count) && !endStatus) window.DropFiles(std::move(paths));
    };
    QObject::connect(shown, &QTimer::timeout, &window, ask);
    shown->start();
  }
  // The window may have ended in the loop of a message box of the start, before the application's loop,
  // which then only ends as well.
  if (endStatus) QTimer::singleShot(0, qApp, [status = *endStatus] { QCoreApplication::exit(status); });
  const int status = QApplication::exec();
  QObject::disconnect(ended);
  QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
  if (status != 0) std::fprintf(stderr, "quira10: interrupted\n");
  // As shells report a program that a signal ended: 128 and the signal's number.
  return status != 0 && signalled != 0 ? 128 + signalled : status;
}

}  // namespace quira
