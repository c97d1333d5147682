#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::optional<quira::Options> options = quira::ParseCommandLine(args, std::cerr);
  if (!options) return 2;
  if (options->mode == quira::Mode::Window) {
    std::cerr << "quira10: the window is not built yet; see 'quira10 --help'\n";
    return 2;
  }
  return quira::RunCommandLine(*options, std::cout, std::cerr);
}
