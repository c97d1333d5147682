#include "platform/message_box.h"

#include <cstdio>

namespace quira::platform {
namespace {

StandardErrorPresenter& DefaultPresenter() {
  static StandardErrorPresenter presenter;
  return presenter;
}

MessagePresenter* installed = nullptr;

}  // namespace

void MessageBox(std::string_view text, std::string_view caption, std::string_view detail) {
  MessagePresenter* presenter = installed != nullptr ? installed : &DefaultPresenter();
  presenter->Show(text, caption, detail);
}

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
  MessagePresenter* previous = installed;
  installed = presenter;
  return previous;
}

std::string MessageLines(std::string_view text, std::string_view caption, std::string_view detail) {
  std::string lines;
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

MessageRecorder::MessageRecorder() : previous_(SetMessagePresenter(this)) {}

MessageRecorder::~MessageRecorder() {
  SetMessagePresenter(previous_);
}

void MessageRecorder::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  messages_.push_back({std::string(text), std::string(caption), std::string(detail)});
}

}  // namespace quira::platform
