#include "store/line_store.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "platform/report_error.h"
#include "platform/text_encoding.h"
#include "store/expand.h"
#include "store/line_source.h"

namespace quira {

LineStore::LineStore(LineSource& source, const LineExpander& expander, std::pmr::memory_resource* memory)
    : memory_(memory), pieces_(memory), offsets_(memory), cuts_(memory) {
  const std::int64_t size = source.Size();
  if (size < 0 || size > kMaxSourceBytes) {
    Fail(platform::Failure::StoreAlloc);
    return;
  }
  // A source gives at most one line more than it has bytes, and a document holds at most kMaxLines: the
  // index has room for as many, so that a file of short lines keeps every line that the limit allows.
  if (!Start(source, std::min(static_cast<std::size_t>(size) + 1, kMaxLines))) return;

  // An empty source is an empty document, not one empty line.
  if (size == 0) {
    Trim();
    return;
  }
  char in[kLineBufferSize];
  for (;;) {
    const std::int16_t n = source.ReadLine(in, kLineBufferSize);
    if (n < 0) {
      Trim();
      return;
    }
    if (!AppendExpanded(in, source.LineGoesOn(), expander)) {
      if (linesFull_) NoteLinesFull(source, n == 0);
      return;
    }
  }
}

namespace {

// A count as the messages write it, its thousands apart: 25,695.
std::string Counted(std::int64_t count) {
  const std::string digits = std::to_string(count);
  std::string counted;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') counted += ',';
    counted += digits[i];
  }
  return counted;
}

}  // namespace

void LineStore::NoteLinesFull(LineSource& source, bool refusedIsEmpty) {
  // The line refused is the first of those not kept.
  const std::optional<std::int64_t> rest = source.CountRestOfLines();
  sourceLines_ = rest ? LineCount() + 1 + *rest : -1;
  const std::string name = DocumentName();
  // `seq 16382` ends with a line feed, and so with an empty line after it: the one too many is not seen.
  const bool onlyTheLastEmptyOne = rest && *rest == 0 && refusedIsEmpty;
  const std::string lines = !rest                 ? " has more than " + Counted(LineCount()) + " lines"
                            : onlyTheLastEmptyOne ? " has " + Counted(sourceLines_) +
                                                        " lines, the last the empty one after its final line feed"
                                                  : " has " + Counted(sourceLines_) + " lines";
  Fail(platform::Failure::StoreLinesFull,
       (name.empty() ? std::string("the text") : name) + lines + "; at most " + Counted(capacity_) + " can be loaded");
}

bool LineStore::AppendExpanded(const char* line, bool goesOn, const LineExpander& expander) {
  char out[kLineBufferSize];
  // Tabs can make a line longer than a line may be: what does not fit goes on in the next line, as the
  // rest of a line that the source cut does, rather than being lost.
  for (;;) {
    const Expansion expanded = expander.ExpandLine(out, line);
    if (!AppendLine(out, static_cast<std::size_t>(expanded.length))) return false;
    line += expanded.consumed;
    const bool more = expanded.consumed > 0 && *line != '\0';
    if ((more || goesOn) && !NoteCut(expanded.trimmedBlanks)) return false;
    if (!more) return true;
  }
}

bool LineStore::NoteCut(std::int16_t trimmedBlanks) {
  try {
    cuts_.push_back({static_cast<std::uint16_t>(LineCount()), trimmedBlanks});
  } catch (const std::bad_alloc&) {
    Fail(platform::Failure::StoreTextFull);
    return false;
  }
  return true;
}

int LineStore::BlanksAtCut(std::uint16_t i) const {
  const auto it = std::lower_bound(cuts_.begin(), cuts_.end(), i,
                                   [](const Cut& cut, std::uint16_t line) { return cut.line < line; });
  return it != cuts_.end() && it->line == i ? it->blanks : -1;
}

int LineStore::SourceLineOf(std::uint16_t i) const {
  // The cuts ahead of line i each joined two lines of the store into one of the source.
  const auto it = std::lower_bound(cuts_.begin(), cuts_.end(), i,
                                   [](const Cut& cut, std::uint16_t line) { return cut.line < line; });
  return i - static_cast<int>(it - cuts_.begin());
}

bool LineStore::EndsWithEmptyLine() const {
  const int count = LineCount();
  const auto last = static_cast<std::uint16_t>(count);
  return count > 1 && Line(last)[0] == '\0' && !GoesOnInNext(static_cast<std::uint16_t>(last - 1));
}

bool LineStore::StartsNumberedLine(std::uint16_t i) const {
  if (i < 1 || i > LineCount()) return false;
  if (i > 1 && GoesOnInNext(static_cast<std::uint16_t>(i - 1))) return false;
  return !(i == LineCount() && EndsWithEmptyLine());
}

int LineStore::NumberedLineCount() const {
  return SourceLineCount() - (EndsWithEmptyLine() ? 1 : 0);
}

bool LineStore::Start(LineSource& source, std::size_t capacity) {
  const std::size_t titleBytes = std::max<std::size_t>(source.TitleSize(), 1);
  // The most text the index can take: the title, its lines at their longest, and the room that the
  // boundary rule skips, at most a line's at each boundary. Every piece that it passes holds at least
  // kPiece - kLineBufferSize bytes of text.
  const std::size_t content = titleBytes + capacity * kLineBufferSize;
  const std::size_t mostText = content + content / (kPiece - kLineBufferSize) * kLineBufferSize;
  Piece* first = nullptr;
  try {
    // The index and the list of pieces get their whole room now, so that only a piece of text can be
    // refused once the lines come.
    offsets_.reserve(capacity + 1);
    pieces_.reserve(mostText / kPiece + 1);
    first = &pieces_.emplace_back();
    first->reserve(std::max(kPiece, titleBytes));
    first->resize(titleBytes);
  } catch (const std::bad_alloc&) {
    Fail(platform::Failure::StoreAlloc);
    return false;
  }
  const char* titleEnd = source.WriteTitle(first->data(), titleBytes);
  first->resize(static_cast<std::size_t>(titleEnd - first->data()));
  offsets_.push_back(0);
  end_ = static_cast<std::uint32_t>(first->size());
  capacity_ = static_cast<std::uint16_t>(capacity);
  return true;
}

std::int16_t LineStore::LineCount() const {
  return offsets_.empty() ? 0 : static_cast<std::int16_t>(offsets_.size() - 1);
}

const char* LineStore::Line(std::uint16_t i) const {
  if (i >= offsets_.size()) return nullptr;
  const std::uint32_t offset = offsets_[i];
  return pieces_[offset / kPiece].data() + offset % kPiece;
}

const char* LineStore::DocumentName() const {
  static const char kEmpty[] = "";
  const char* title = Line(0);
  if (title == nullptr) return kEmpty;
  const std::string_view text = title;
  const std::size_t last = text.find_last_of(TitleSeparators(text));
  return last == std::string_view::npos ? kEmpty : title + last + 1;
}

std::size_t LineStore::TextBytesHeld() const {
  std::size_t bytes = 0;
  for (const Piece& piece : pieces_) bytes += piece.capacity();
  return bytes;
}

std::size_t LineStore::IndexBytesHeld() const {
  return offsets_.capacity() * sizeof(std::uint32_t);
}

std::uint32_t LineStore::EntryOffset(std::uint16_t i) const {
  if (i < offsets_.size()) return offsets_[i];
  return i == offsets_.size() ? end_ : 0;
}

bool LineStore::AppendLine(const char* line, std::size_t length) {
  if (offsets_.size() > capacity_) {
    linesFull_ = true;
    return false;
  }
  std::size_t p = end_;
  // No line, its NUL included, may cross a 64 KB boundary: it starts the next piece instead.
  if (p % kPiece + length >= kPiece - 1) p = (p / kPiece + 1) * kPiece;
  const std::size_t k = p / kPiece;
  if (k >= pieces_.size()) {
    try {
      pieces_.resize(k + 1);
      pieces_[k].reserve(kPiece);
    } catch (const std::bad_alloc&) {
      Fail(platform::Failure::StoreTextFull);
      return false;
    }
  }
  // Within the room reserved: nothing below allocates, so no line already stored ever moves.
  Piece& piece = pieces_[k];
  // A piece begins at its boundary; only after a title longer than a piece is there a gap to fill.
  piece.resize(p % kPiece);
  piece.insert(piece.end(), line, line + length);
  piece.push_back('\0');
  offsets_.push_back(static_cast<std::uint32_t>(p));
  end_ = static_cast<std::uint32_t>(p + length + 1);
  const std::size_t columns = platform::CountColumns(line, length);
  if (columns > maxLength_) maxLength_ = static_cast<std::uint16_t>(columns);
  return true;
}

void LineStore::Trim() {
  // Only the last piece has room left over; the others are as full as the boundary rule lets them be.
  try {
    Piece& last = pieces_.back();
    last = Piece(last.begin(), last.end(), memory_);
  } catch (const std::bad_alloc&) {
    Fail(platform::Failure::StoreMoved);
    return;
  }
  capacity_ = static_cast<std::uint16_t>(LineCount());
  try {
    offsets_ = std::pmr::vector<std::uint32_t>(offsets_.begin(), offsets_.end(), memory_);
  } catch (const std::bad_alloc&) {
    Fail(platform::Failure::StoreMoved);
  }
}

}  // namespace quira
