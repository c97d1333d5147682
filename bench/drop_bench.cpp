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

// A page that goes nowhere, accepted at once.
class NowhereDC final : public quira::platform::PrinterDC {
 public:
  int GetDeviceCaps(quira::platform::DeviceCap cap) override {
    // A surface of 2400 by 3150 dots at 300 dots an inch, which is 8 by 10.5 inches.
    return quira::platform::CapsOfSurface(cap, 2400, 3150, 300);
  }
  void SetViewportOrg(int, int) override {}
  std::uint16_t SetTextAlign(std::uint16_t) override { return 0; }
  void SetFont(const quira::platform::LogFont&) override {}
  void SetPen(const quira::platform::Pen&) override {}
  void TextOut(int, int, const char*, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Rectangle(int, int, int, int) override {}
  quira::platform::TextMetrics GetTextMetrics() override { return {}; }
  int GetTextExtent(const char*, int) override { return 0; }
  void SetAbortProc(AbortProc proc) override { abort_ = std::move(proc); }
  int StartDoc(std::string_view) override { return 1; }
  // The abort procedure is asked at each page, as a real printer's context would ask it, so its
  // cost is part of the time measured.
  int NewFrame() override { return !abort_ || abort_() ? 1 : quira::platform::SP_APPABORT; }
  int AbortDoc() override { return 1; }
  int EndDoc() override {
    ++jobs;
    return 1;
  }
  std::string OutputDescription() const override { return {}; }
  // Shared by all contexts, because the driver hands each one away and main has no other way to
  // see how many jobs have ended.
  static inline int jobs = 0;

 private:
  AbortProc abort_;
};

class NowhereDriver final : public quira::platform::Driver {
 public:
  std::unique_ptr<quira::platform::InfoContext> CreateIC(std::string_view, std::string_view) override {
    return std::make_unique<NowhereDC>();
  }
  std::unique_ptr<quira::platform::PrinterDC> CreateDC(std::string_view, std::string_view) override {
    return std::make_unique<NowhereDC>();
  }
  std::optional<quira::platform::DeviceMode> CurrentMode(std::string_view, std::string_view) override { return {}; }
  quira::platform::SetupChoices Choices(std::string_view, std::string_view) override { return {}; }
  bool ApplyMode(std::string_view, std::string_view, const quira::platform::DeviceMode&) override { return false; }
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
  // Qt reads this when the application object is made, so it must be set before that.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quira::platform::MessageRecorder messages;
  NowhereDriver driver;
  quira::platform::SystemPlatform system(quira::platform::Profile::FromEnvironment());
  quira::platform::Platform& platform = system.platform();
  // Messages are recorded instead of shown, and main looks at them at the end to choose its exit
  // code.
  platform.set_presenter(&messages);
  platform.AddDriver("NOWHERE", driver);

  // The process number keeps the files of two runs at the same time apart.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quira10-drop-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    const std::string name = (folder / ("file-" + std::to_string(i) + ".txt")).string();
    // The stream is a temporary that closes at the end of the statement, so the 10,000 files are
    // never open together.
    std::ofstream(name) << "line one of file " << i << "\nline two\n";
    names.push_back(name);
  }

  quira::Options options;
  // The middle field is the name the driver was added under.
  options.printer = "Nowhere,NOWHERE,nowhere";
  quira::MainWindow window(platform, options);
  window.show();
  QElapsedTimer clock;
  for (std::size_t count : {std::size_t{1000}, std::size_t{10000}}) {
    // The wait below compares this count with the files of one round, so it starts from zero each
    // time.
    NowhereDC::jobs = 0;
    const long before = ResidentKiB();
    clock.restart();
    // The jobs may still be running when this returns, so the loop below handles events until as
    // many jobs have ended as files were dropped. The second round drops the first 1,000 files
    // again along with the other 9,000.
    window.DropFiles(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(count)));
    while (NowhereDC::jobs < static_cast<int>(count)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // A round of 1,000 files in 2.5 s prints as 2.50 ms a file.
    std::printf("%5zu files: %.2f s, %.2f ms a file; resident %ld KiB before, %ld KiB after\n", count,
                clock.nsecsElapsed() / 1e9, clock.nsecsElapsed() / 1e6 / count, before, ResidentKiB());
  }
  std::filesystem::remove_all(folder);
  // A recorded message makes the run fail, even though the figures have been printed.
  return messages.messages().empty() ? 0 : 1;
}
