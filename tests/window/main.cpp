// Runs the suites of the window's tests in one application, on the offscreen platform: the one named
// first on the command line (window_tests Dialogs [QtTest options]), else every one.
#include <QApplication>
#include <cstring>
#include <vector>

int RunMainWindowTests(int argc, char** argv);
int RunDialogTests(int argc, char** argv);
int RunProgramSignalsTests(int argc, char** argv);
int RunSlowWriteTests(int argc, char** argv);
int RunAccessibilityTests(int argc, char** argv);
int RunTranslationsTests(int argc, char** argv);
int RunPreviewTests(int argc, char** argv);
int RunSettingsTests(int argc, char** argv);
int RunPrintDialogTests(int argc, char** argv);
int RunLauncherTests(int argc, char** argv);

namespace {

struct Suite {
  const char* name;
  int (*run)(int argc, char** argv);
};

constexpr Suite kSuites[] = {
    {"MainWindow", RunMainWindowTests},
    {"Dialogs", RunDialogTests},
    {"ProgramSignals", RunProgramSignalsTests},
    {"SlowWrite", RunSlowWriteTests},
    {"Accessibility", RunAccessibilityTests},
    {"Translations", RunTranslationsTests},
    {"Preview", RunPreviewTests},
    {"Settings", RunSettingsTests},
    {"PrintDialog", RunPrintDialogTests},
    {"Launcher", RunLauncherTests},
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc > 1) {
    for (const Suite& suite : kSuites) {
      if (std::strcmp(argv[1], suite.name) != 0) continue;
      // The suite sees the program's name and the options after its own name.
      std::vector<char*> args{argv[0]};
      args.insert(args.end(), argv + 2, argv + argc);
      return suite.run(static_cast<int>(args.size()), args.data()) == 0 ? 0 : 1;
    }
  }
  int failed = 0;
  for (const Suite& suite : kSuites) failed += suite.run(argc, argv);
  return failed == 0 ? 0 : 1;
}
