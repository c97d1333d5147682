#include "support/virtual_display.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace quira::testing {

namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";
constexpr const char* kTyper = "/usr/bin/xdotool";

// An X display is taken while its socket or its lock file is there.
bool DisplayTaken(int number) {
  const std::string n = std::to_string(number);
  return std::filesystem::exists("/tmp/.X11-unix/X" + n) || std::filesystem::exists("/tmp/.X" + n + "-lock");
}

template <typename Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

RunOptions On(const std::string& display) {
  RunOptions options;
  options.env["DISPLAY"] = display;
  return options;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  for (const char* tool : {kServer, kTyper}) {
    if (::access(tool, X_OK) != 0) {
      error_ = std::string(tool) + " is missing (scripts/setup installs it)";
      return;
    }
  }
  // Tests run side by side: each takes a number that no other server holds, and tries the next when
  // another test took it first.
  for (int number = 120; number < 220 && !server_; ++number) {
    if (DisplayTaken(number)) continue;
    name_ = ":" + std::to_string(number);
    auto server = std::make_unique<RunningProgram>(
        kServer, std::vector<std::string>{name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // A server that lost the number to another one ends at once.
    const auto ended = [&] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(server->pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             info.si_pid == server->pid();
    };
    const auto answers = [&] {
      return std::filesystem::exists(socket) && RunProgram(kTyper, {"getmouselocation"}, On(name_)).exitStatus == 0;
    };
    WaitUntil([&] { return ended() || answers(); });
    if (!ended() && answers()) server_ = std::move(server);
  }
  if (!server_) error_ = "no X server of the test's own could be started";
}

VirtualDisplay::~VirtualDisplay() {
  if (server_) {
    server_->Signal(SIGTERM);
    server_->Wait();
  }
}

bool VirtualDisplay::TypeIntoTheLast(const std::string& title, int count, const std::string& keys) const {
  if (!server_) return false;
  // A program's windows take ever larger numbers of its own range, the last made the largest.
  unsigned long last = 0;
  const bool focused = WaitUntil([&] {
    const ProgramResult found = RunProgram(kTyper, {"search", "--onlyvisible", "--name", "^" + title + "$"}, On(name_));
    const std::vector<std::string> ids = SplitLines(found.out);
    if (static_cast<int>(ids.size()) < count) return false;
    last = 0;
    for (const std::string& id : ids) last = std::max(last, std::stoul(id));
    const std::vector<std::string> focus = SplitLines(RunProgram(kTyper, {"getwindowfocus"}, On(name_)).out);
    if (!focus.empty() && std::stoul(focus.front()) == last) return true;
    // Without a window manager nothing gives a window that shows the focus unless the program asks for it,
    // as it does for a dialog: here the display gives it, as a window manager would.
    RunProgram(kTyper, {"windowfocus", std::to_string(last)}, On(name_));
    return false;
  });
  return focused && RunProgram(kTyper, {"key", keys}, On(name_)).exitStatus == 0;
}

std::vector<std::string> VirtualDisplay::WindowsShown(const std::vector<std::string>& fields,
                                                      const std::string& pattern) const {
  std::vector<std::string> ids;
  if (!server_) return ids;
  std::vector<std::string> args = {"search", "--onlyvisible", "--all"};
  args.insert(args.end(), fields.begin(), fields.end());
  args.push_back(pattern);
  WaitUntil([&] {
    ids = SplitLines(RunProgram(kTyper, args, On(name_)).out);
    return !ids.empty();
  });
  return ids;
}

}  // namespace quira::testing
