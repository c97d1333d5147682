#pragma once

#include "platform/clipboard.h"

namespace quira::platform {

// The desktop's clipboard: its plain text, as UTF-8. The desktop ends lines with a line feed (or a
// carriage return and a line feed); the block ends every line with the pair.
class QtClipboard final : public Clipboard {
 public:
  bool HasText() override;
  std::optional<std::string> TakeText() override;
};

}  // namespace quira::platform
