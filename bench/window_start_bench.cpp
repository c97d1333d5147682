// How long the window takes from the program's start to its first paint with a document loaded: the
// application, the printer, the faces, the window, the load, the fit and the paint. Run it under a real
// display (an X server) or QT_QPA_PLATFORM=offscreen; it prints the first start and the median of the
// windows made after it in the same process.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window/main_window.h"
#include "app/window/status_panel.h"
#include "platform/message_box.h"
#include "platform/qt/install.h"

namespace {

// Notes the first paint of the panel.
class PaintWatch final : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

double OpenAndPaint(quira::platform::Platform& platform, const quira::Options& options, const QString& file,
                    const QElapsedTimer& since) {
  const qint64 start = since.nsecsElapsed();
  quira::MainWindow window(platform, options);
  PaintWatch watch;
  window.panel()->installEventFilter(&watch);
  window.show();
  window.LoadDocument(file);
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return (since.nsecsElapsed() - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  quira::platform::MessageRecorder messages;
  quira::platform::SystemPlatform system(quira::platform::Profile::FromEnvironment());
  quira::platform::Platform& platform = system.platform();
  platform.set_presenter(&messages);
  const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUIRA_SAMPLE_TEXT);
  quira::Options options;
  options.printer = "Bench,PDF,/tmp";

  const double applicationStart = clock.nsecsElapsed() / 1e6;
  const double first = OpenAndPaint(platform, options, file, clock) + applicationStart;
  std::vector<double> later;
  for (int i = 0; i < 20; ++i) later.push_back(OpenAndPaint(platform, options, file, clock));
  std::sort(later.begin(), later.end());
  std::printf("platform %s, %s\n", qPrintable(QGuiApplication::platformName()), qPrintable(file));
  std::printf("start to the first painted window with the document: %.1f ms (of which the application %.1f ms)\n",
              first, applicationStart);
  std::printf("later windows in the same process: median %.1f ms, fastest %.1f ms\n", later[later.size() / 2],
              later.front());
  if (!messages.messages().empty()) {
    std::printf("messages: %s\n", messages.messages().front().text.c_str());
    return 1;
  }
  return 0;
}
