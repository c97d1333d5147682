#include "fit/text_flow.h"

#include <algorithm>
#include <cstring>

#include "platform/text_encoding.h"

namespace quira {
namespace {

constexpr char kFormFeed = '\f';
// A row is drawn as one run of at most this many bytes.
constexpr int kMaxRowBytes = 32767;
// The narrowest wrap width, in average characters: a row narrower than that reads as a column of words.
constexpr int kNarrowestWrap = 60;
// The share of the pieces, in percent, that may be wider than the ordinary ones and wrap.
constexpr int kOutlierPercent = 2;

// For a >= 0 and b > 0.
int CeilDiv(int a, int b) {
  return a / b + (a % b != 0 ? 1 : 0);
}

// A quarter more than width: how much wider than the ordinary pieces a piece may be and still count as one.
int AQuarterMore(int width) {
  return width + width / 4;
}

int Length(const char* text) {
  return static_cast<int>(std::strlen(text));
}

bool HasFormFeed(const LineStore& document) {
  for (int i = 1; i <= document.LineCount(); ++i) {
    if (std::strchr(document.Line(static_cast<std::uint16_t>(i)), kFormFeed) != nullptr) return true;
  }
  return false;
}

// The offset of the character after the one at offset.
int NextCharacter(const char* text, int length, int offset, bool utf8) {
  ++offset;
  if (utf8) {
    while (offset < length && platform::IsUtf8Continuation(static_cast<unsigned char>(text[offset]))) ++offset;
  }
  return std::min(offset, length);
}

// offset, or the start of the character that it falls inside.
int CharacterStart(const char* text, int offset, int floor, bool utf8) {
  if (utf8) {
    while (offset > floor && platform::IsUtf8Continuation(static_cast<unsigned char>(text[offset]))) --offset;
  }
  return offset;
}

// Where the longest run of whole characters from start that is no wider than wrapWidth ends; at least one
// character, so that a character wider than a row still goes on a row of its own. A row holds no more
// characters than its width, so only that many are measured.
int FitEnd(const char* text, int length, int start, int wrapWidth, bool utf8, PrintedWidth& width) {
  const auto fits = [&](int end) { return width.Cells(text + start, end - start) <= wrapWidth; };
  int hi = start;
  for (int k = 0; k < wrapWidth && hi < length; ++k) hi = NextCharacter(text, length, hi, utf8);
  if (hi - start > kMaxRowBytes) hi = CharacterStart(text, start + kMaxRowBytes, start, utf8);
  if (hi > start && fits(hi)) return hi;
  int lo = NextCharacter(text, length, start, utf8);
  if (lo >= hi || !fits(lo)) return lo;
  // lo fits and hi does not.
  while (NextCharacter(text, length, lo, utf8) < hi) {
    int mid = CharacterStart(text, lo + (hi - lo) / 2, lo, utf8);
    if (mid <= lo) mid = NextCharacter(text, length, lo, utf8);
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

int CountedRows::Pages(int perPage) const {
  if (perPage < 1 || count_ == 0) return 0;
  return CeilDiv(count_, perPage);
}

MeasuredText::MeasuredText(std::shared_ptr<const LineStore> document, const LayoutSettings& settings,
                           const FontSpec& body)
    : document_(std::move(document)), wrap_(settings.wrapLines != 0), formFeeds_(settings.formFeeds != 0) {
  if (document_ == nullptr) return;
  const int count = document_->LineCount();
  const bool join = wrap_ && document_->HasCutLines();
  lines_ = !join && !(formFeeds_ && HasFormFeed(*document_));
  if (lines_ && !wrap_) {
    // Nothing wraps, so only the widest line matters.
    longest_ = PrintedLongestLine(*document_, settings, body);
    return;
  }
  PrintedWidth width(settings, body);
  if (lines_) {
    widths_.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
      const char* line = document_->Line(static_cast<std::uint16_t>(i));
      widths_.push_back(width.Cells(line, Length(line)));
      longest_ = std::max(longest_, widths_.back());
    }
    return;
  }
  bool pageBreak = false;
  for (int i = 1; i <= count; ++i) {
    const int first = i;
    const char* text = document_->Line(static_cast<std::uint16_t>(i));
    int length = Length(text);
    if (join && i < count && document_->GoesOnInNext(static_cast<std::uint16_t>(i))) {
      // The pieces of one line of the source, with the blanks that stood at each cut.
      std::string whole(text, static_cast<std::size_t>(length));
      while (i < count && document_->GoesOnInNext(static_cast<std::uint16_t>(i))) {
        whole.append(static_cast<std::size_t>(document_->BlanksAtCut(static_cast<std::uint16_t>(i))), ' ');
        ++i;
        whole += document_->Line(static_cast<std::uint16_t>(i));
      }
      // Its end is trimmed as every line's is: a last piece that was empty leaves the blanks of its cut.
      while (!whole.empty() && whole.back() == ' ') whole.pop_back();
      joined_.push_back(std::move(whole));
      text = joined_.back().data();
      length = static_cast<int>(joined_.back().size());
    }
    AddLine(text, length, first, pageBreak, width);
  }
  // Empty lines after the last form feed would print a page with nothing on it; a text that ends with a
  // form feed has one, the empty line after its last line feed.
  const auto lastPage = std::find_if(pieces_.rbegin(), pieces_.rend(), [](const Piece& p) { return p.startsPage; });
  if (lastPage != pieces_.rend() &&
      std::all_of(pieces_.rbegin(), lastPage + 1, [](const Piece& p) { return p.length == 0; })) {
    const std::size_t kept = pieces_.size() - static_cast<std::size_t>(lastPage - pieces_.rbegin()) - 1;
    pieces_.resize(kept);
    if (wrap_) widths_.resize(kept);
  }
}

void MeasuredText::AddLine(const char* text, int length, int line, bool& pageBreak, PrintedWidth& width) {
  const char* end = text + length;
  const char* formFeed = formFeeds_ ? static_cast<const char*>(std::memchr(text, kFormFeed, length)) : nullptr;
  if (formFeed == nullptr) {
    AddPiece({text, length, line, pageBreak}, width);
    pageBreak = false;
    return;
  }
  // Each form feed ends a page; what stands between two of them is a piece, and blanks at a form feed end
  // nothing. A line of form feeds alone makes no row, and neither a form feed at the top of a page nor a
  // second one in a row makes an empty page.
  for (const char* piece = text;;) {
    const char* stop = formFeed != nullptr ? formFeed : end;
    const char* last = stop;
    while (last > piece && last[-1] == ' ') --last;
    if (last > piece) {
      AddPiece({piece, static_cast<int>(last - piece), line, pageBreak}, width);
      pageBreak = false;
    }
    if (formFeed == nullptr) return;
    pageBreak = true;
    piece = formFeed + 1;
    formFeed = static_cast<const char*>(std::memchr(piece, kFormFeed, static_cast<std::size_t>(end - piece)));
  }
}

void MeasuredText::AddPiece(const Piece& piece, PrintedWidth& width) {
  // The first piece has nothing above it to break from.
  Piece added = piece;
  added.startsPage = piece.startsPage && !pieces_.empty();
  pieces_.push_back(added);
  const std::uint16_t cells = width.Cells(piece.text, piece.length);
  if (wrap_) widths_.push_back(cells);
  longest_ = std::max(longest_, cells);
}

int MeasuredText::pieceCount() const {
  if (document_ == nullptr) return 0;
  return lines_ ? document_->LineCount() : static_cast<int>(pieces_.size());
}

MeasuredText::Piece MeasuredText::piece(int index) const {
  if (!lines_) return pieces_[static_cast<std::size_t>(index)];
  const char* line = document_->Line(static_cast<std::uint16_t>(index + 1));
  return {line, Length(line), index + 1, false};
}

int MeasuredText::WrapWidth(int readable) const {
  if (!wrap_ || widths_.empty()) return longest_;
  std::vector<std::uint16_t> sorted = widths_;
  const std::size_t outliers = sorted.size() * kOutlierPercent / 100;
  const auto nth = sorted.end() - 1 - static_cast<std::ptrdiff_t>(outliers);
  std::nth_element(sorted.begin(), nth, sorted.end());
  // Pieces a little wider than the ordinary ones are ordinary too: only those far wider wrap.
  const int allowed = AQuarterMore(*nth);
  int ordinary = 0;
  for (const std::uint16_t w : widths_) {
    if (w <= allowed) ordinary = std::max<int>(ordinary, w);
  }
  const int width = std::max(std::min(ordinary, readable), kNarrowestWrap);
  return longest_ <= AQuarterMore(width) ? longest_ : width;
}

TextFlow::TextFlow(std::shared_ptr<const LineStore> document) : document_(std::move(document)) {
  if (document_ == nullptr) return;
  count_ = document_->LineCount();
  longest_ = document_->maxLength();
  wrapWidth_ = longest_;
}

TextFlow::TextFlow(std::shared_ptr<const MeasuredText> measured, int wrapWidth, PrintedWidth& width)
    : document_(measured->document()), measured_(std::move(measured)), wrapWidth_(wrapWidth) {
  const int pieces = measured_->pieceCount();
  const bool wrapping = measured_->wraps() && wrapWidth < measured_->longest();
  longest_ = measured_->longest();
  if (measured_->lines() && !wrapping) {
    count_ = pieces;
    return;
  }
  lines_ = false;
  longest_ = 0;
  rows_.reserve(static_cast<std::size_t>(pieces));
  for (int k = 0; k < pieces; ++k) {
    const MeasuredText::Piece piece = measured_->piece(k);
    const std::uint16_t pieceWidth = measured_->wraps() ? measured_->width(k) : measured_->longest();
    if (wrapping && (pieceWidth > wrapWidth || piece.length > kMaxRowBytes)) {
      AddRows(piece, width);
      continue;
    }
    AddRow({piece.text, piece.length, piece.line, false}, piece.startsPage);
    longest_ = std::max(longest_, pieceWidth);
  }
}

void TextFlow::AddRow(const FlowRow& row, bool startsPage) {
  if (startsPage && !rows_.empty()) breaks_.push_back(static_cast<int>(rows_.size()));
  rows_.push_back(row);
  count_ = static_cast<int>(rows_.size());
}

void TextFlow::AddRows(const MeasuredText::Piece& piece, PrintedWidth& width) {
  const char* text = piece.text;
  const int length = piece.length;
  const bool utf8 = platform::IsValidUtf8(text, static_cast<std::size_t>(length));
  int start = 0;
  int rows = 0;
  while (start < length) {
    // A row that goes on from the one above starts with its first visible character.
    if (rows > 0) {
      while (start < length && text[start] == ' ') ++start;
      if (start == length) break;
    }
    int fit = FitEnd(text, length, start, wrapWidth_, utf8, width);
    int visible = start;
    while (visible < fit && text[visible] == ' ') ++visible;
    if (visible == fit && fit < length) {
      // Blanks wider than a row would make a row of nothing: the row starts where the text does.
      while (start < length && text[start] == ' ') ++start;
      fit = FitEnd(text, length, start, wrapWidth_, utf8, width);
      visible = start;
    }
    int end = fit;
    int next = fit;
    if (fit < length) {
      // The last blank that fits, or that follows right after what fits, after the row's first visible
      // character: the row ends ahead of the blanks there, and the next starts after them.
      for (int p = fit; p > visible; --p) {
        if (text[p] != ' ') continue;
        next = p;
        end = p;
        while (end > start && text[end - 1] == ' ') --end;
        break;
      }
    }
    AddRow({text + start, end - start, piece.line, rows > 0}, rows == 0 && piece.startsPage);
    longest_ = std::max(longest_, width.Cells(text + start, end - start));
    ++rows;
    start = next;
  }
  if (rows > 1) ++wrapped_;
}

int TextFlow::Pages(int perPage) const {
  if (perPage < 1 || count_ == 0) return 0;
  int pages = 0;
  int start = 0;
  for (const int next : breaks_) {
    pages += CeilDiv(next - start, perPage);
    start = next;
  }
  return pages + CeilDiv(count_ - start, perPage);
}

std::vector<int> TextFlow::PageStarts(int perPage) const {
  std::vector<int> starts;
  if (perPage < 1 || count_ == 0) return starts;
  int start = 0;
  const auto addPages = [&](int end) {
    for (int row = start; row < end; row += perPage) starts.push_back(row);
    start = end;
  };
  for (const int next : breaks_) addPages(next);
  addPages(count_);
  return starts;
}

FlowRow TextFlow::Row(int index) const {
  if (!lines_) return rows_[static_cast<std::size_t>(index)];
  const char* line = document_->Line(static_cast<std::uint16_t>(index + 1));
  if (line == nullptr) return {};
  return {line, Length(line), index + 1, false};
}

}  // namespace quira
