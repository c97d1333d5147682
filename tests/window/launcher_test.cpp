// The program's window on an X server, started as a desktop's launcher starts it: the desktop finds the
// window by its title and ties it to the entry's launcher and icon by its class.
#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace quira {
namespace {

using testing::NumberedLines;
using testing::ProgramResult;
using testing::QuiraBinary;
using testing::RunningProgram;
using testing::RunOptions;
using testing::TempDir;
using testing::VirtualDisplay;

// The value of key in the first section of the desktop entry, or empty.
std::string EntryValue(const std::string& key) {
  std::ifstream entry(QUIRA_DESKTOP_ENTRY);
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("[Desktop Action")) break;
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return {};
}

// text as a regular expression that matches it alone.
std::string Exactly(const std::string& text) {
  std::string pattern = "^";
  for (const char c : text) {
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

}  // namespace

class LauncherTest : public QObject {
  Q_OBJECT

 private slots:
  void theWindowHasTheEntrysClassAndNamesItsDocument_data();
  void theWindowHasTheEntrysClassAndNamesItsDocument();
};

void LauncherTest::theWindowHasTheEntrysClassAndNamesItsDocument_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("title");
  QTest::newRow("NoDocument") << ""
                              << "Quira 10";
  QTest::newRow("ADocument") << "notes.txt"
                             << "notes.txt \u2014 Quira 10";
}

void LauncherTest::theWindowHasTheEntrysClassAndNamesItsDocument() {
  QFETCH(QString, file);
  QFETCH(QString, title);
  const std::string windowClass = EntryValue("StartupWMClass");
  QVERIFY2(!windowClass.empty(), "the desktop entry names no StartupWMClass");
  const VirtualDisplay display;
  if (!display.error().empty()) QUIRA_QSKIP_OUTSIDE_CI(display.error());
  TempDir in;
  TempDir out;
  const std::string folder = out.PathOf("pdf");
  std::filesystem::create_directory(folder);
  RunOptions options;
  // As a launcher starts it: on the desktop's display, with no text on standard input.
  options.noInput = true;
  options.env["QT_QPA_PLATFORM"] = "xcb";
  options.env["DISPLAY"] = display.name();
  options.env["QUIRA_WININI"] = out.PathOf("win.ini");
  options.env["XDG_CONFIG_HOME"] = out.PathOf("config");
  options.env["CUPS_SERVER"] = out.PathOf("no-scheduler.sock");
  std::vector<std::string> args;
  if (!file.isEmpty()) args.push_back(in.Write(file.toStdString(), NumberedLines(20)));
  args.insert(args.end(), {"--printer", "Test PDF,PDF," + folder});
  RunningProgram program(QuiraBinary(), args, options);

  const std::vector<std::string> titled = display.WindowsShown({"--name"}, Exactly(title.toStdString()));
  // WM_CLASS is the instance and the class: a desktop matches StartupWMClass with either.
  const std::vector<std::string> ofTheClass =
      titled.empty() ? titled : display.WindowsShown({"--class", "--classname"}, Exactly(windowClass));
  const bool shown = !titled.empty();
  const bool tied = shown && std::ranges::find(ofTheClass, titled.front()) != ofTheClass.end();
  const bool typed = shown && display.TypeIntoTheLast(title.toStdString(), 1, "ctrl+q");
  if (!typed) program.Signal(SIGTERM);
  const ProgramResult result = program.Wait();
  QVERIFY2(shown, ("no window titled " + title.toStdString() + ": " + result.err).c_str());
  QVERIFY2(tied, ("the window's class is not " + windowClass).c_str());
  QVERIFY2(typed, result.err.c_str());
  QCOMPARE(result.exitStatus, 0);
  QCOMPARE(testing::FilesIn(folder), std::vector<std::string>{});
}

}  // namespace quira

int RunLauncherTests(int argc, char** argv) {
  quira::LauncherTest tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "launcher_test.moc"
