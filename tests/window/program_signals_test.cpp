// The window's program, run as the desktop runs it, told to stop by a signal: what it leaves behind.
#include <sys/wait.h>

#include <QTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace quira {
namespace {

using testing::FilesIn;
using testing::NumberedLines;
using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunningProgram;
using testing::RunOptions;
using testing::TempDir;
using testing::VirtualDisplay;

// The size of the job's hidden file in folder, or -1 while there is none.
long HiddenBytes(const std::string& folder) {
  for (const std::string& name : FilesIn(folder)) {
    std::error_code error;
    const auto size = std::filesystem::file_size(folder + "/" + name, error);
    if (name.starts_with(".quira10-") && !error) return static_cast<long>(size);
  }
  return -1;
}

// Whether the program handles signal: from then on it is the program's to act on. Until it runs the
// program's executable, the child has this process's handlers.
bool Catches(const RunningProgram& program, int signal) {
  const std::string process = "/proc/" + std::to_string(program.pid());
  std::error_code error;
  if (std::filesystem::read_symlink(process + "/exe", error) != QuiraBinary()) return false;
  std::ifstream status(process + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("SigCgt:")) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal - 1) & 1) != 0;
  }
  return false;
}

// Waits until done() holds, for half a minute at most.
template <typename Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Whether the program has ended, leaving it to be waited for.
bool HasEnded(const RunningProgram& program) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(program.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == program.pid();
}

}  // namespace

class ProgramSignalsTest : public QObject {
  Q_OBJECT

 private slots:
  void aSignalCancelsTheJobAndTheProgramEndsLeavingNothing_data();
  void aSignalCancelsTheJobAndTheProgramEndsLeavingNothing();
};

void ProgramSignalsTest::aSignalCancelsTheJobAndTheProgramEndsLeavingNothing_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("duringAJob");
  QTest::newRow("TerminateDuringAJob") << int(SIGTERM) << true;
  QTest::newRow("InterruptDuringAJob") << int(SIGINT) << true;
  QTest::newRow("HangUpDuringAJob") << int(SIGHUP) << true;
  QTest::newRow("TerminateWithoutAJob") << int(SIGTERM) << false;
}

void ProgramSignalsTest::aSignalCancelsTheJobAndTheProgramEndsLeavingNothing() {
  QFETCH(int, signal);
  QFETCH(bool, duringAJob);
  TempDir in;
  TempDir out;
  const std::string folder = out.PathOf("pdf");
  std::filesystem::create_directory(folder);
  // Several files at the start ask first whether to print them: the batch needs a display on which its
  // question is answered as a user answers it, with Enter on the box's Yes.
  std::optional<VirtualDisplay> display;
  if (duringAJob) {
    display.emplace();
    if (!display->error().empty()) QUIRA_QSKIP_OUTSIDE_CI(display->error());
  }
  RunOptions options;
  options.env["QT_QPA_PLATFORM"] = duringAJob ? "xcb" : "offscreen";
  if (duringAJob) options.env["DISPLAY"] = display->name();
  options.env["PAPERSIZE"] = "letter";
  options.env["QUIRA_WININI"] = out.PathOf("win.ini");
  // The file it loads is kept among the recent files, in a folder of this run's own.
  options.env["XDG_CONFIG_HOME"] = out.PathOf("config");
  options.env["CUPS_SERVER"] = out.PathOf("no-scheduler.sock");
  // Two long files print as a batch; one is only loaded.
  std::vector<std::string> args = {in.Write("long.txt", NumberedLines(16000))};
  if (duringAJob) args.push_back(in.Write("other.txt", NumberedLines(16000)));
  args.insert(args.end(), {"--printer", "Test PDF,PDF," + folder});
  RunningProgram program(QuiraBinary(), args, options);
  if (duringAJob) {
    QVERIFY(display->TypeIntoTheLast("Quira 10", 2, "Return"));
    // Pages have gone into the job's hidden file.
    QVERIFY(WaitUntil([&] { return HiddenBytes(folder) >= 64 * 1024; }));
  } else {
    QVERIFY(WaitUntil([&] { return Catches(program, signal); }));
  }
  program.Signal(signal);
  const bool ended = WaitUntil([&] { return HasEnded(program); });
  if (!ended) program.Signal(SIGKILL);
  const ProgramResult result = program.Wait();
  QVERIFY2(ended, result.err.c_str());
  // As shells report a program that the signal ended: 130 after Ctrl-C, 143 after SIGTERM.
  QCOMPARE(result.exitStatus, 128 + signal);
  QVERIFY2(result.err.ends_with("quira10: interrupted\n"), result.err.c_str());
  // The job took its hidden file with it, and the batch printed nothing more.
  QCOMPARE(FilesIn(folder), std::vector<std::string>{});
}

}  // namespace quira

int RunProgramSignalsTests(int argc, char** argv) {
  quira::ProgramSignalsTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "program_signals_test.moc"
