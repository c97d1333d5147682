#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/platform.h"

namespace quira {

// The options of args (without the program name), or none after a usage error has gone to err.
// canShowWindow as ParseOptions takes it.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, bool canShowWindow, std::ostream& err);

// What is wrong with the faces and styles that options choose, where the font system can tell; empty when
// nothing is. The faces take the system's spelling. Needs the application of Qt Gui.
std::string FontChoiceProblem(Options& options);

// Runs one of the program's command-line modes (any mode but the window's). The listing goes to out,
// messages to err (whatever presenter platform had is put back after). Returns the exit status: 0, 1
// when an error was reported.
int RunCommandLine(platform::Platform& platform, Options options, std::ostream& out, std::ostream& err);

}  // namespace quira
