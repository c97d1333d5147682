#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "platform/text_encoding.h"
#include "store/expand.h"
#include "store/line_store.h"
#include "support/source_lines.h"

// What every target shares: a check that makes libFuzzer report the input, a file in memory that the
// code under test opens by path, and a message presenter that keeps quiet.
namespace quira::fuzz {

// A failed check is a finding: the input is saved by libFuzzer from the abort.
#define QUIRA_CHECK(condition, what)                                                \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                 \
    }                                                                               \
  } while (false)

// A regular file that lives in memory, reached through a path of /proc/self/fd.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("quira-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Makes the file hold exactly bytes.
  void Hold(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// Messages counted, not shown.
class Quiet final : public platform::MessagePresenter {
 public:
  void Show(std::string_view, std::string_view, std::string_view) override { ++shown; }
  int shown = 0;
};

// A line of the store holds at most this many bytes: a longer one comes in pieces.
inline constexpr std::size_t kPiece = kLineBufferSize - 1;

// How many lines the index of a store holds for a source of size bytes: as many as the source can give,
// a line a byte and one more, up to the 16382 of a document.
inline std::size_t IndexCapacity(std::size_t size) {
  return std::min<std::size_t>(size + 1, 16382);
}

// A load of lines lines from a source of size bytes keeps them all unless the index holds fewer: the text
// takes them all, however far their tabs expand.
inline void CheckLoadOutcome(const LineStore& store, std::size_t lines, std::size_t size) {
  const std::size_t capacity = IndexCapacity(size);
  QUIRA_CHECK(static_cast<std::size_t>(store.LineCount()) == std::min(lines, capacity),
              "every line the index holds is stored");
  QUIRA_CHECK(store.lastError() == (lines > capacity ? 206 : 0), "a full index is the only failure");
}

// A load of lines lines whose tabs are expanded: a line that its tabs take past what a line may hold goes
// on in more lines, so the store holds at least the lines, or is full.
inline void CheckExpandedLoad(const LineStore& store, std::size_t lines, std::size_t size) {
  const std::size_t capacity = IndexCapacity(size);
  const auto stored = static_cast<std::size_t>(store.LineCount());
  QUIRA_CHECK(store.lastError() == 0 || store.lastError() == 206, "a full index is the only failure");
  QUIRA_CHECK(store.lastError() == 206 ? stored == capacity : stored >= lines,
              "every line is stored, or the index is full");
}

// The store of a source of size bytes holds the lines of the model in order, all of them unless the index
// filled up, and its longest line is the longest it holds.
inline void CheckStoredLines(const LineStore& store, const std::vector<std::string>& model, std::size_t size) {
  CheckLoadOutcome(store, model.size(), size);
  const auto stored = static_cast<std::size_t>(store.LineCount());
  std::size_t longest = 0;
  for (std::size_t i = 1; i <= stored; ++i) {
    const std::string line = store.Line(static_cast<std::uint16_t>(i));
    QUIRA_CHECK(line == model[i - 1], "each line is the rules' line");
    longest = std::max(longest, platform::CountColumns(line.data(), line.size()));
  }
  QUIRA_CHECK(store.maxLength() == longest, "the longest line counts its characters");
}

// Reads the input a piece at a time: fixed-size numbers first, then lines.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  // The bytes up to the next line feed, which is consumed.
  std::string Line() {
    std::string line;
    while (pos_ < size_ && data_[pos_] != '\n') line += static_cast<char>(data_[pos_++]);
    if (pos_ < size_) ++pos_;
    return line;
  }
  std::string_view Rest() const { return {reinterpret_cast<const char*>(data_) + pos_, size_ - pos_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace quira::fuzz
