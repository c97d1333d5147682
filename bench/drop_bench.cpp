// A drop of many files on the window: each loaded, fitted and printed as a job of its own, one after
// another, on a printer that keeps nothing. Prints the time and the memory the process holds after 1,000
// and after 10,000 files: beyond the names, memory must not grow with the count.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window/main_window.h"
#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/qt/install.h"

namespace {

// A job that goes nowhere, accepted at once.
class NowhereJob final : public quira::platform::PrinterJob {
 public:
  void setOrigin(int, int) override {}
  void setAlign(quira::platform::Align) override {}
  void setFont(const quira::platform::FontRequest&) override {}
  void setPen(const quira::platform::Pen&) override {}
  void drawText(int, int, std::string_view) override {}
  void drawLine(int, int, int, int) override {}
  void drawRectangle(int, int, int, int) override {}
  quira::platform::FontMetrics fontMetrics() override { return {}; }
  int textWidth(std::string_view) override { return 0; }
  void setKeepGoing(KeepGoing keepGoing) override { keepGoing_ = std::move(keepGoing); }
  quira::platform::PageGeometry page() override { return kPage; }
  quira::platform::JobResult begin(std::string_view) override { return quira::platform::JobResult::Done; }
  quira::platform::JobResult endPage() override {
    return !keepGoing_ || keepGoing_() ? quira::platform::JobResult::Done : quira::platform::JobResult::Stopped;
  }
  void abort() override {}
  quira::platform::JobResult finish() override {
    ++jobs;
    return quira::platform::JobResult::Done;
  }
  std::string outputDescription() const override { return {}; }
  static constexpr quira::platform::PageGeometry kPage{2400, 3150, 300, 300};
  static inline int jobs = 0;

 private:
  KeepGoing keepGoing_;
};

class NowhereDriver final : public quira::platform::PrinterDriver {
 public:
  std::optional<quira::platform::PageGeometry> pageOf(std::string_view, std::string_view) override {
    return NowhereJob::kPage;
  }
  std::unique_ptr<quira::platform::PrinterJob> openJob(std::string_view, std::string_view,
                                                       const quira::platform::JobOptions&) override {
    return std::make_unique<NowhereJob>();
  }
  std::optional<quira::platform::PrinterMode> currentMode(std::string_view, std::string_view) override { return {}; }
  quira::platform::SetupChoices setupChoices(std::string_view, std::string_view) override { return {}; }
  bool applyMode(std::string_view, std::string_view, const quira::platform::PrinterMode&) override { return false; }
};

// The second field of statm is the resident size in pages. With pages of 4,096 bytes, 1,000 of
// them give 4,000 KiB. The result is 0 if the file cannot be read.
long ResidentKiB() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quira::platform::MessageRecorder messages;
  NowhereDriver driver;
  quira::platform::SystemPlatform system(quira::platform::Profile::FromEnvironment());
  quira::platform::Platform& platform = system.platform();
  platform.set_presenter(&messages);
  platform.AddDriver("NOWHERE", driver);

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quira10-drop-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    const std::string name = (folder / ("file-" + std::to_string(i) + ".txt")).string();
    std::ofstream(name) << "line one of file " << i << "\nline two\n";
    names.push_back(name);
  }

  quira::Options options;
  options.printer = "Nowhere,NOWHERE,nowhere";
  quira::MainWindow window(platform, options);
  window.show();
  QElapsedTimer clock;
  for (std::size_t count : {std::size_t{1000}, std::size_t{10000}}) {
    NowhereJob::jobs = 0;
    const long before = ResidentKiB();
    clock.restart();
    window.DropFiles(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(count)));
    while (NowhereJob::jobs < static_cast<int>(count)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("%5zu files: %.2f s, %.2f ms a file; resident %ld KiB before, %ld KiB after\n", count,
                clock.nsecsElapsed() / 1e9, clock.nsecsElapsed() / 1e6 / count, before, ResidentKiB());
  }
  std::filesystem::remove_all(folder);
  return messages.messages().empty() ? 0 : 1;
}
