#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "store/line_source.h"

namespace quira {

// The text of the clipboard, taken as one NUL-terminated block: its lines end at carriage returns, a line
// feed right after a line's end is skipped, any other stays in the line. The title is the time of the
// paste and "\clip", so the document's name is "clip".
class ClipboardSource final : public LineSource {
 public:
  // block holds size bytes, the text ending at its first NUL or at its end; pasted is the time of the
  // paste. block is the caller's and must outlive the source.
  ClipboardSource(const char* block, std::size_t size, std::time_t pasted);

  std::int64_t Size() override { return static_cast<std::int64_t>(size_); }
  std::int16_t ReadLine(char* buf, std::int16_t len) override;
  bool LineGoesOn() const override { return goesOn_; }
  void Rewind() override { cursor_ = 0; }
  std::size_t TitleSize() override { return title_.size() + 1; }
  char* WriteTitle(char* dst, std::size_t room) override;

  const std::string& title() const { return title_; }

 private:
  bool AtEnd() const { return cursor_ >= size_ || block_[cursor_] == '\0'; }

  const char* block_;
  std::size_t size_;
  std::size_t cursor_ = 0;
  bool goesOn_ = false;
  std::string title_;
};

// The title of a paste at local time: asctime's 24 characters, the day of the month in two digits ("Mon
// Jan 04 09:05:03 1993"), two blanks and "\clip".
std::string ClipboardTitle(const std::tm& local);

}  // namespace quira
