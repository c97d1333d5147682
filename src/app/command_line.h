#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quira {

// Runs the program's command-line modes on args (without the program name). The listing goes to out,
// messages to err. Returns the exit status: 0, 1 when an error was reported, 2 for a usage error.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quira
