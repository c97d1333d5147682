#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/platform.h"

namespace quira {

class MainWindow;

// Runs the program as its window on platform, with the desktop's message boxes and dialogs: opens the
// main window, with options.files' one FILE loaded when given, and returns the exit status when it
// closes. The presenter and the dialogs are platform's only while it runs.
int RunWindow(platform::Platform& platform, Options options, int& argc, char** argv);

// Shows window with files as the program starts it (one loaded; several printed as a drop of them once
// the user has answered Yes to the question whether to print them) and runs the application until the
// window has closed for good, a close during a job or a batch coming after it. Ctrl-C, SIGTERM and SIGHUP
// meanwhile cancel the job and close the window. Returns the exit status: 128 and the signal's number
// when a signal ended the program (130 after Ctrl-C, 143 after SIGTERM), as on the command line, else 0.
int RunMainWindow(MainWindow& window, const std::vector<std::string>& files);

}  // namespace quira
