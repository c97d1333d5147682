// Runs every suite of the window's tests in one application, on the offscreen platform.
#include <QApplication>

// Runs nine suites in turn under a single QApplication and adds up their failures, so a failing
// suite does not keep the later ones from running; the exit status is 0 only when the sum is 0.
int RunMainWindowTests(int argc, char** argv);
int RunDialogTests(int argc, char** argv);
int RunProgramSignalsTests(int argc, char** argv);
int RunSlowWriteTests(int argc, char** argv);
int RunAccessibilityTests(int argc, char** argv);
int RunTranslationsTests(int argc, char** argv);
int RunPreviewTests(int argc, char** argv);
int RunSettingsTests(int argc, char** argv);
int RunPrintDialogTests(int argc, char** argv);

int main(int argc, char** argv) {
  // Qt picks its platform while QApplication is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int failed = 0;
  failed += RunMainWindowTests(argc, argv);
  failed += RunDialogTests(argc, argv);
  failed += RunProgramSignalsTests(argc, argv);
  failed += RunSlowWriteTests(argc, argv);
  failed += RunAccessibilityTests(argc, argv);
  failed += RunTranslationsTests(argc, argv);
  failed += RunPreviewTests(argc, argv);
  failed += RunSettingsTests(argc, argv);
  failed += RunPrintDialogTests(argc, argv);
  return failed == 0 ? 0 : 1;
}
