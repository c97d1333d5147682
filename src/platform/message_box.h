#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quira::platform {

// Where messages go: a Qt box in the window, a line on standard error on the command line, a list in tests.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Returns when the user has acknowledged the message (one OK button, no icon, no owner window). detail,
  // when not empty, says why, in the words of whatever failed: a file's path and the system's reason.
  virtual void Show(std::string_view text, std::string_view caption, std::string_view detail) = 0;
};

// Writes "CAPTION: text" and a line feed to standard error, and a detail on a line of its own after it,
// set in by two blanks.
class StandardErrorPresenter final : public MessagePresenter {
 public:
  void Show(std::string_view text, std::string_view caption, std::string_view detail) override;
};

// The lines that the standard error presenter writes for a message.
std::string MessageLines(std::string_view text, std::string_view caption, std::string_view detail);

struct ShownMessage {
  std::string text;
  std::string caption;
  std::string detail;
  bool operator==(const ShownMessage&) const = default;
};

// Keeps every message.
class MessageRecorder final : public MessagePresenter {
 public:
  void Show(std::string_view text, std::string_view caption, std::string_view detail) override;
  const std::vector<ShownMessage>& messages() const { return messages_; }
  void clear() { messages_.clear(); }

 private:
  std::vector<ShownMessage> messages_;
};

}  // namespace quira::platform
