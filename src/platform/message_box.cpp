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

void MessageBox(std::string_view text, std::string_view caption) {
  MessagePresenter* presenter = installed != nullptr ? installed : &DefaultPresenter();
  presenter->Show(text, caption);
}

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
  MessagePresenter* previous = installed;
  installed = presenter;
  return previous;
}

void StandardErrorPresenter::Show(std::string_view text, std::string_view caption) {
  std::string line;
  line.reserve(caption.size() + text.size() + 3);
  line.append(caption).append(": ").append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

MessageRecorder::MessageRecorder() : previous_(SetMessagePresenter(this)) {}

MessageRecorder::~MessageRecorder() {
  SetMessagePresenter(previous_);
}

void MessageRecorder::Show(std::string_view text, std::string_view caption) {
  messages_.push_back({std::string(text), std::string(caption)});
}

}  // namespace quira::platform
