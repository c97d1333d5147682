#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace quira::testing {

// An X server of the test's own (Xvfb, with no window manager), on which the program runs as on a
// desktop, for the tests that answer its window with keys as a user types them (xdotool). Started when
// made; Start's error says why when it did not start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Empty when the server runs; else why not (a tool missing, the server not answering).
  const std::string& error() const { return error_; }
  // As DISPLAY names it: ":91".
  const std::string& name() const { return name_; }
  // Waits, half a minute at most, until count windows or more that are titled title show, gives the one
  // of them that was made last the focus, as a window manager would, and types keys into it, named as
  // xdotool names them ("Return", "ctrl+q"). False when that did not come to pass.
  bool TypeIntoTheLast(const std::string& title, int count, const std::string& keys) const;
  // The windows that show whose every one of fields, as xdotool search names them ("--name" the title,
  // "--class" and "--classname" the two words of WM_CLASS), matches pattern, by their X ids; waits half a
  // minute at most for one to show.
  std::vector<std::string> WindowsShown(const std::vector<std::string>& fields, const std::string& pattern) const;

 private:
  std::string name_;
  std::string error_;
  std::unique_ptr<RunningProgram> server_;
};

}  // namespace quira::testing
