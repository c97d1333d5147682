#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/options.h"
#include "app/window/window_app.h"
#include "platform/qt/install.h"

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write then fails with EFBIG, and the job that made it fails
  // and leaves nothing, rather than the whole program being killed half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::optional<quira::Options> options =
      quira::ParseCommandLine(args, quira::CanShowWindow(std::getenv), std::cerr, quira::IsTextStream(STDIN_FILENO));
  if (!options) return 2;
  // The desktop's services, for whichever face runs; they start nothing until used. The environment
  // names the profile once, here: everything below reads it through the platform.
  quira::platform::SystemPlatform system(quira::platform::Profile::FromEnvironment());
  if (options->mode == quira::Mode::Window) {
    // Qt sees only the program's name: the options are the program's own.
    int qtArgc = 1;
    return quira::EndAsSignalled(quira::RunWindow(system.platform(), *options, qtArgc, argv));
  }
  const int status = quira::RunCommandLine(system.platform(), *options, std::cout, std::cerr);
  std::cout.flush();
  return quira::EndAsSignalled(status);
}
