#include "store/line_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/report_error.h"
#include "platform/text_encoding.h"
#include "store/line_filter.h"
#include "store/line_source.h"

namespace quira {
namespace {

constexpr std::size_t kPiece = 65536;
// The index never gets less room than this.
constexpr std::size_t kMinIndexBytes = 256;

}  // namespace

LineStore::LineStore(LineSource& source, LineFilter& filter, platform::MessagePresenter& presenter)
    : presenter_(&presenter) {
  const std::int64_t size = source.Size();
  if (size < 0 || size > kMaxSourceBytes) {
    lastError_ = platform::Report(*presenter_, platform::Failure::StoreAlloc);
    return;
  }
  // A source gives at most one line more than it has bytes, and a document holds at most kMaxLines: the
  // index has room for as many, so that a file of short lines keeps every line that the limit allows.
  const std::size_t capacity = std::min(static_cast<std::size_t>(size) + 1, kMaxLines);
  const std::size_t indexBytes = std::max((capacity + 2) * 4, kMinIndexBytes);

  // Expanded tabs can make the text many times its bytes, so the block has room for the most that the
  // source can give: as many lines as the index holds, each taking at most kLineBufferSize bytes. Pages
  // never written cost no memory, and a complete load trims them away. The boundary rule skips at most a
  // line's room at each 64 KB boundary, so every piece it passes holds at least kPiece - kLineBufferSize
  // bytes of text. The title has room of its own, so that it never crowds out the lines.
  const std::size_t content = source.TitleSize() + capacity * kLineBufferSize;
  const std::size_t textBytes = content + content / (kPiece - kLineBufferSize) * kLineBufferSize;
  void* text = nullptr;
  if (AllocBlock(textBytes, textHandle_, text) != 0) return;
  textBase_ = static_cast<char*>(text);
  textLimit_ = textBytes;

  void* index = nullptr;
  if (AllocBlock(indexBytes, indexHandle_, index) != 0) return;
  index_ = static_cast<std::uint32_t*>(index);

  entryCount_ = 1;
  index_[0] = 0;
  capacity_ = static_cast<std::uint16_t>(capacity);
  maxLength_ = 0;
  const char* titleEnd = source.WriteTitle(textBase_, textBytes);
  index_[1] = static_cast<std::uint32_t>(titleEnd - textBase_);

  // An empty source is an empty document, not one empty line.
  if (size == 0) {
    Shrink();
    return;
  }
  char in[kLineBufferSize];
  char out[kLineBufferSize];
  for (;;) {
    const std::int16_t n = source.ReadLine(in, kLineBufferSize);
    if (n < 0) {
      Shrink();
      return;
    }
    const std::int16_t m = filter.ExpandLine(out, in, n);
    if (AppendLine(out, m) == 0) return;
  }
}

LineStore::~LineStore() {
  if (textHandle_ != 0) {
    platform::GlobalUnlock(textHandle_);
    platform::GlobalFree(textHandle_);
  }
  if (indexHandle_ != 0) {
    platform::GlobalUnlock(indexHandle_);
    platform::GlobalFree(indexHandle_);
  }
}

std::int16_t LineStore::LineCount() const {
  return entryCount_ == 0 ? 0 : static_cast<std::int16_t>(entryCount_ - 1);
}

const char* LineStore::Line(std::uint16_t i) const {
  if (i >= entryCount_) return nullptr;
  return textBase_ + index_[i];
}

const char* LineStore::DocumentName() const {
  static const char kEmpty[] = "";
  const char* title = Line(0);
  if (title == nullptr) return kEmpty;
  const char* name = nullptr;
  for (const char* p = title; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name == nullptr ? kEmpty : name;
}

std::size_t LineStore::TextBlockSize() const {
  return platform::GlobalSize(textHandle_);
}

std::size_t LineStore::IndexBlockSize() const {
  return platform::GlobalSize(indexHandle_);
}

std::uint32_t LineStore::EntryOffset(std::uint16_t i) const {
  return i <= entryCount_ && index_ != nullptr ? index_[i] : 0;
}

std::int16_t LineStore::AllocBlock(std::size_t bytes, platform::BlockHandle& handle, void*& address) {
  handle = platform::GlobalAlloc(bytes);
  if (handle == 0) {
    lastError_ = platform::Code(platform::Failure::StoreAlloc);
    platform::Report(*presenter_, platform::Failure::StoreAlloc);
    return platform::Code(platform::Failure::StoreAlloc);
  }
  address = platform::GlobalLock(handle);
  if (address == nullptr) {
    lastError_ = platform::Code(platform::Failure::StoreLock);
    platform::Report(*presenter_, platform::Failure::StoreLock);
    return platform::Code(platform::Failure::StoreLock);
  }
  return 0;
}

std::int16_t LineStore::ResizeBlock(platform::BlockHandle handle, std::size_t bytes) {
  if (platform::GlobalReAlloc(handle, bytes) == handle) {
    lastError_ = 0;
    return 0;
  }
  lastError_ = platform::Report(*presenter_, platform::Failure::StoreMoved);
  return platform::Code(platform::Failure::StoreMoved);
}

std::int16_t LineStore::AppendLine(const char* line, std::int16_t length) {
  if (capacity_ < entryCount_) {
    lastError_ = platform::Code(platform::Failure::StoreLinesFull);
    platform::Report(*presenter_, platform::Failure::StoreLinesFull);
    return 0;
  }
  const std::size_t n = static_cast<std::size_t>(length);
  std::size_t p = index_[entryCount_];
  // No line, its NUL included, may cross a 64 KB boundary of the block.
  if (p % kPiece + n >= kPiece - 1) {
    p = (p / kPiece + 1) * kPiece;
    index_[entryCount_] = static_cast<std::uint32_t>(p);
  }
  if (!(textLimit_ > p + n)) {
    lastError_ = platform::Code(platform::Failure::StoreTextFull);
    platform::Report(*presenter_, platform::Failure::StoreTextFull);
    return 0;
  }
  std::memcpy(textBase_ + p, line, n);
  textBase_[p + n] = '\0';
  ++entryCount_;
  index_[entryCount_] = static_cast<std::uint32_t>(p + n + 1);
  const std::size_t columns = platform::CountColumns(line, n);
  if (columns > maxLength_) maxLength_ = static_cast<std::uint16_t>(columns);
  return static_cast<std::int16_t>(entryCount_ - 1);
}

std::int16_t LineStore::Shrink() {
  textLimit_ = index_[entryCount_];
  // Neither block ever grows: a request past its present size leaves it as it is.
  const std::size_t textBytes = std::min(textLimit_ + 16, platform::GlobalSize(textHandle_));
  if (ResizeBlock(textHandle_, textBytes) != 0) return lastError_;
  capacity_ = static_cast<std::uint16_t>(entryCount_ - 1);
  const std::size_t indexBytes =
      std::min((static_cast<std::size_t>(entryCount_) + 2) * 4, platform::GlobalSize(indexHandle_));
  ResizeBlock(indexHandle_, indexBytes);
  return lastError_;
}

}  // namespace quira
