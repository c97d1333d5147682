/*
 * Formats a message as caption-first lines and writes them to standard error, or records its three
 * parts unformatted.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace quira::platform {
std::string MessageLines(std::string_view text, std::string_view caption, std::string_view detail) {
  std::string lines;
  // The 6 is ": ", two line feeds and the detail's two blanks.
  lines.reserve(caption.size() + text.size() + detail.size() + 6);
  lines.append(caption).append(": ").append(text).push_back('\n');
  if (!detail.empty()) lines.append("  ").append(detail).push_back('\n');
  return lines;
}

void StandardErrorPresenter::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  const std::string lines = MessageLines(text, caption, detail);
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
}

void MessageRecorder::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  // Copied into owned strings, because the views may dangle once the call returns.
  messages_.push_back({std::string(text), std::string(caption), std::string(detail)});
}

}  // namespace quira::platform
