#pragma once

#include "app/options.h"

namespace quira {

// Runs the program as its window, with the desktop's platform and message boxes: opens the main window,
// with options.files' one FILE loaded when given, and returns the exit status when it closes.
int RunWindow(Options options, int& argc, char** argv);

}  // namespace quira
