#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/platform.h"

namespace quira {

// The options of args (without the program name), or none after a usage error has gone to err.
// canShowWindow and inputIsText as ParseOptions takes them.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, bool canShowWindow, std::ostream& err,
                                        bool inputIsText = false);

// What is wrong with the faces and styles that options choose, where the font system can tell; empty when
// nothing is. The faces take the system's spelling. Needs the application of Qt Gui.
std::string FontChoiceProblem(Options& options);

// Runs one of the program's command-line modes (any mode but the window's). The listing goes to out,
// messages to err (whatever presenter platform had is put back after). Returns the exit status: 0, 1
// when an error was reported, 2 for a usage error, 128 and the signal's number after an interrupt.
int RunCommandLine(platform::Platform& platform, Options options, std::ostream& out, std::ostream& err);

// The end of a program whose exit status is status: for 128 and a signal's number, the program ends by
// that signal, with what it has written flushed, so that a shell or a script running it sees it
// interrupted as it would any program (a shell's loop stops at Ctrl-C); otherwise, and should the
// signal not end it, status is returned.
int EndAsSignalled(int status);

}  // namespace quira
