#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/options.h"
#include "app/window/window_app.h"
#include "platform/qt/install.h"
#include "platform/qt/settings_file.h"
#include "platform/standard_streams.h"

namespace {

// Standard output, written through its descriptor with the reason of the first write that failed kept,
// so that a full disk or a reader that went away is reported with its own reason however late it shows.
// A stream closed at the start fails every write, as the closed descriptor would have, while the
// descriptor itself holds /dev/null for whatever else takes the number.
class StandardOutput : public std::streambuf {
 public:
  StandardOutput() {
    closed_ = quira::platform::StandardStream(STDOUT_FILENO) < 0;
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    if (error_ == 0 && pending > 0) {
      error_ = closed_ ? EBADF : quira::platform::WriteAll(STDOUT_FILENO, pbase(), pending);
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
  }

 private:
  char buffer_[16384];
  bool closed_ = false;
  int error_ = 0;
};

// What was written to standard output is all there, or the run failed: a script must not take less than
// it was told for the whole.
int CheckedOutput(StandardOutput& output, int status) {
  std::cout.flush();
  if (output.error() == 0 && std::cout) return status;
  std::cerr << "quira10: standard output: " << std::strerror(output.error() != 0 ? output.error() : EIO) << '\n';
  return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
  quira::platform::OpenClosedStandardStreams();
  // Kept to the very end: the stream is flushed once more after main returns.
  auto* output = new StandardOutput;
  std::cout.rdbuf(output);
  // Past a file size limit (ulimit -f) a write then fails with EFBIG, and the job that made it fails
  // and leaves nothing, rather than the whole program being killed half-way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::optional<quira::Options> options =
      quira::ParseCommandLine(args, quira::CanShowWindow(std::getenv), std::cerr, quira::IsTextStream(STDIN_FILENO));
  if (!options) return 2;
  // The user's choices of earlier runs, unless the run is to be as if there were none.
  std::optional<quira::platform::SettingsFile> settings;
  if (!options->noSettings) {
    if (const std::optional<std::string> path = quira::platform::SettingsFile::DefaultPath()) settings.emplace(*path);
  }
  // The desktop's services, for whichever face runs; they start nothing until used. The environment
  // names the profile once, here: everything below reads it through the platform.
  quira::platform::SystemPlatform system(quira::platform::Profile::FromEnvironment());
  if (settings) system.platform().settings = &*settings;
  if (options->mode == quira::Mode::Window) {
    if (!quira::CanShowWindow(std::getenv)) {
      std::cerr << "quira10: cannot open the window: no display (DISPLAY and WAYLAND_DISPLAY are unset); use --print "
                   "or --list\n";
      return 1;
    }
    // Qt sees only the program's name: the options are the program's own.
    int qtArgc = 1;
    return quira::EndAsSignalled(quira::RunWindow(system.platform(), *options, qtArgc, argv));
  }
  // A reader that goes away is a failed write to report, not a signal that ends the program unsaid.
  std::signal(SIGPIPE, SIG_IGN);
  const int status = quira::RunCommandLine(system.platform(), *options, std::cout, std::cerr);
  return quira::EndAsSignalled(CheckedOutput(*output, status));
}
