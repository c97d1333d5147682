/*
 * Serves lines from memory through the LineSource interface, one per ReadLine, with next_ as the
 * position that Rewind resets. The reported size is whatever the test passes and is not checked
 * against the lines.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "store/line_source.h"

namespace quira::testing {

// A source that reports the size it is told and delivers the lines it is given, as a file would.
class ScriptedSource final : public LineSource {
 public:
  ScriptedSource(std::int64_t size, std::string title, std::vector<std::string> lines)
      : size_(size), title_(std::move(title)), lines_(std::move(lines)) {}

  std::int64_t Size() override { return size_; }
  std::int16_t ReadLine(char* buf, std::int16_t len) override {
    // The end is -1, since 0 stands for an empty line.
    if (next_ >= lines_.size()) return -1;
    const std::string& line = lines_[next_++];
    // Leaves room for the zero: with len 5, "abcdefgh" is delivered as "abcd" and the next call
    // moves on to the following line.
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(len - 1));
    std::memcpy(buf, line.data(), n);
    buf[n] = '\0';
    // Measured up to the first zero byte, so a line containing one reports a shorter length.
    return static_cast<std::int16_t>(std::strlen(buf));
  }
  void Rewind() override { next_ = 0; }
  std::size_t TitleSize() override { return title_.size() + 1; }
  char* WriteTitle(char* dst, std::size_t room) override { return WriteTitleText(title_, dst, room); }
  std::size_t linesRead() const { return next_; }

 private:
  std::int64_t size_;
  std::string title_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace quira::testing
