/*
 * Turns line feeds into carriage return and line feed pairs in one pass.
 */
#include "platform/clipboard.h"

namespace quira::platform {
std::string ClipboardBlock(const std::string& text) {
  std::string block;
  block.reserve(text.size() + text.size() / 16 + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Dropped because the line feed brings its own; a lone carriage return stays.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') block.push_back('\r');
    block.push_back(c);
  }
  return block;
}

}  // namespace quira::platform
