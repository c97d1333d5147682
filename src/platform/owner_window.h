#pragma once

namespace quira::platform {

// The window that owns a dialog of the platform's: the dialog stands over it and takes its input while it
// runs. The window of the program is one; a toolkit's dialog finds its own kind of window behind it.
class OwnerWindow {
 public:
  virtual ~OwnerWindow() = default;
};

}  // namespace quira::platform
