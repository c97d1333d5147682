#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/heap.h"
#include "platform/message_box.h"

namespace quira {

class LineFilter;
class LineSource;

// The loaded document: a title and every line of one text, each already passed through the filter, in
// one block of the global heap, with a second block that indexes them so that any line is reached by its
// number in constant time. Built in one go and never changed afterwards.
class LineStore {
 public:
  // The most lines a document holds, and the most bytes a source may have to be loaded.
  static constexpr std::size_t kMaxLines = 16382;
  static constexpr std::int64_t kMaxSourceBytes = INT32_MAX;

  // Loads the whole source. Always yields a store; lastError() tells whether loading succeeded, and every
  // failure has been reported through presenter already.
  LineStore(LineSource& source, LineFilter& filter, platform::MessagePresenter& presenter);
  ~LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  // The number of text lines; the title does not count.
  std::int16_t LineCount() const;
  // Entry i: 0 is the title, 1 to LineCount() the lines; null past the last entry.
  const char* Line(std::uint16_t i) const;
  // The title's text after its last path separator ('/' or '\'); empty when it holds none.
  const char* DocumentName() const;

  // The length in characters of the longest line; 0 while there is none.
  std::uint16_t maxLength() const { return maxLength_; }
  // 0, or the code of the last failure while loading or trimming.
  std::int16_t lastError() const { return lastError_; }

  // What the blocks look like, for the tests of the loading rules.
  std::size_t TextBlockSize() const;
  std::size_t IndexBlockSize() const;
  std::uint16_t capacity() const { return capacity_; }
  // The offset of entry i from the start of the text block.
  std::uint32_t EntryOffset(std::uint16_t i) const;

 private:
  std::int16_t AllocBlock(std::size_t bytes, platform::BlockHandle& handle, void*& address);
  std::int16_t ResizeBlock(platform::BlockHandle handle, std::size_t bytes);
  std::int16_t AppendLine(const char* line, std::int16_t length);
  std::int16_t Shrink();

  // Where the failures of the load go; only the load reports.
  platform::MessagePresenter* presenter_;
  platform::BlockHandle textHandle_ = 0;
  char* textBase_ = nullptr;
  std::size_t textLimit_ = 0;  // an offset from textBase_, as every position below
  platform::BlockHandle indexHandle_ = 0;
  std::uint32_t* index_ = nullptr;
  std::uint16_t entryCount_ = 0;
  std::uint16_t capacity_ = 0;
  std::uint16_t maxLength_ = 0;
  std::int16_t lastError_ = 0;
};

}  // namespace quira
