// How long File > Print Preview takes to show its first page of the header text (the system's C headers
// in name order, to a document's limit of 16,382 lines), and what paging through 300 pages of a long
// document does to the process's memory. Run it under a real display (an X server) or
// QT_QPA_PLATFORM=offscreen: preview_bench [HEADER-TEXT [LONG-TEXT]]; without them it makes both.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window/main_window.h"
#include "app/window/preview_window.h"
#include "platform/message_box.h"
#include "platform/qt/install.h"

namespace {

constexpr int kDocumentLines = 16382;
constexpr int kPagedThrough = 300;

// The header text as bench/make-texts makes it.
void WriteHeaderText(const QString& path) {
  QStringList headers = QDir(QStringLiteral("/usr/include")).entryList({QStringLiteral("*.h")}, QDir::Files);
  std::sort(headers.begin(), headers.end());
  std::ofstream out(path.toStdString(), std::ios::binary);
  int lines = 0;
  for (const QString& name : headers) {
    std::ifstream in(("/usr/include/" + name).toStdString(), std::ios::binary);
    for (std::string line; lines < kDocumentLines && std::getline(in, line); ++lines) {
      out << (lines > 0 ? "\n" : "") << line;
    }
  }
}

// A tab-separated table as bench/make-texts makes it: its first row prints on some 550 pages.
void WriteTable(const QString& path) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  for (long i = 0; i < 16000; ++i) {
    out << "id" << i << '\t' << (i % 3 != 0 ? "north" : "south-east") << '\t' << i * 37 % 1000 << '\t' << i % 97 << '.'
        << (i % 100 < 10 ? "0" : "") << i % 100 << "\tok\t" << std::hex << i * 2654435761 % 65536 << std::dec << '\n';
  }
}

double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// From File > Print Preview to its first page painted, on a new window with the document loaded.
double OpenPreview(quira::platform::Platform& platform, const quira::Options& options, const QString& file) {
  quira::MainWindow window(platform, options);
  window.show();
  window.LoadDocument(file);
  QCoreApplication::processEvents();
  auto* action = window.findChild<QAction*>(QStringLiteral("printPreview"));
  QElapsedTimer clock;
  clock.start();
  action->trigger();
  quira::PreviewWindow* preview = window.previewWindow();
  while (preview->pagesDrawn() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  // The page drawn is painted as it comes back.
  preview->view()->repaint();
  return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quira::platform::MessageRecorder messages;
  quira::platform::SystemPlatform system(quira::platform::Profile::FromEnvironment());
  quira::platform::Platform& platform = system.platform();
  platform.set_presenter(&messages);
  QTemporaryDir dir;
  QString headers = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("headers16382.txt"));
  QString table = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("tabs.txt"));
  if (argc <= 1) WriteHeaderText(headers);
  if (argc <= 2) WriteTable(table);
  quira::Options options;
  options.printer = "Bench,PDF," + dir.path().toStdString();

  const double first = OpenPreview(platform, options, headers);
  std::vector<double> later;
  for (int i = 0; i < 10; ++i) later.push_back(OpenPreview(platform, options, headers));
  std::sort(later.begin(), later.end());
  std::printf("platform %s, %s\n", qPrintable(QGuiApplication::platformName()), qPrintable(headers));
  std::printf("File > Print Preview to its first page painted: first %.1f ms; later median %.1f ms, slowest %.1f ms\n",
              first, later[later.size() / 2], later.back());

  // Paging through the pages of the table's first row, each drawn as it shows.
  quira::MainWindow window(platform, options);
  window.show();
  window.LoadDocument(table);
  window.findChild<QAction*>(QStringLiteral("printPreview"))->trigger();
  quira::PreviewWindow* preview = window.previewWindow();
  window.list()->setCurrentRow(0);
  QCoreApplication::processEvents();
  std::printf("%s: %d pages\n", qPrintable(table), preview->pageCount());
  QElapsedTimer clock;
  clock.start();
  double slowest = 0;
  for (int page = 1; page <= std::min(kPagedThrough, preview->pageCount()); ++page) {
    const qint64 start = clock.nsecsElapsed();
    preview->ShowPage(page);
    preview->view()->repaint();
    while (preview->drawing()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    preview->view()->repaint();
    slowest = std::max(slowest, (clock.nsecsElapsed() - start) / 1e6);
    if (page == 1 || page % 50 == 0) std::printf("  page %3d: resident %.1f MB\n", page, ResidentMegabytes());
  }
  std::printf("paged through %d pages in %.0f ms, the slowest page %.1f ms\n", kPagedThrough,
              clock.nsecsElapsed() / 1e6, slowest);
  if (!messages.messages().empty()) {
    std::printf("messages: %s\n", messages.messages().front().text.c_str());
    return 1;
  }
  return 0;
}
