#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quira {

// A text that a LineStore can be loaded from, read one line at a time.
class LineSource {
  // Counting reads in pieces of the store's own length, so that a long line counts as the store's
  // pieces of it do.
  static constexpr int kCountBufferSize = 512;

 public:
  // The number of bytes that the source holds; the store sizes its blocks from it. A file may report
  // more than a 32-bit signed size can hold, which the store refuses.
  virtual std::int64_t Size() = 0;

  // Reads the next line into buf without its terminator, terminated, at most len - 1 bytes, and returns
  // its length; negative when there are no more lines.
  virtual std::int16_t ReadLine(char* buf, std::int16_t len) = 0;

  // Whether the line that ReadLine gave last was cut at the room it had, the rest of the source's line
  // coming as the next one.
  virtual bool LineGoesOn() const { return false; }

  virtual void Rewind() = 0;

  // How many lines are left to read, read to the end as ReadLine gives them, when that needs no wait: the
  // rest of a file, or of a text in memory. None for a stream whose writer may not have finished.
  virtual std::optional<std::int64_t> CountRestOfLines() {
    char buf[kCountBufferSize];
    std::int64_t lines = 0;
    while (ReadLine(buf, sizeof buf) >= 0) ++lines;
    return lines;
  }

  // The number of bytes that WriteTitle writes, its terminating NUL included.
  virtual std::size_t TitleSize() = 0;

  // Writes the title, terminated, at dst, never more than room bytes, and returns the address just past
  // its NUL.
  virtual char* WriteTitle(char* dst, std::size_t room) = 0;

 protected:
  ~LineSource() = default;
};

// Writes title at dst as WriteTitle does: cut to room - 1 bytes if need be, terminated; returns the address
// just past its NUL.
inline char* WriteTitleText(std::string_view title, char* dst, std::size_t room) {
  if (room == 0) return dst;
  const std::size_t n = title.size() < room ? title.size() : room - 1;
  std::memcpy(dst, title.data(), n);
  dst[n] = '\0';
  return dst + n + 1;
}

}  // namespace quira
