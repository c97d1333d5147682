#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/line_width.h"
#include "store/line_store.h"

namespace quira {

// How the rows of a text fall onto pages: how many there are, and how many pages they take at a number
// of rows a page, where a form feed starts a page of its own.
class RowPaging {
 public:
  virtual int rowCount() const = 0;
  // The pages that the rows take with perPage rows on a page; 0 for no rows or no room.
  virtual int Pages(int perPage) const = 0;
  // Whether form feeds start pages among the rows.
  virtual bool breaksPages() const = 0;

 protected:
  ~RowPaging() = default;
};

// Rows that are count lines, one after another, with no page breaks among them.
class CountedRows final : public RowPaging {
 public:
  explicit CountedRows(int count) : count_(count < 0 ? 0 : count) {}
  int rowCount() const override { return count_; }
  int Pages(int perPage) const override;
  bool breaksPages() const override { return false; }

 private:
  int count_;
};

// One row that a column prints: bytes of one line of the document, or of its pieces joined back.
struct FlowRow {
  const char* text = "";
  int length = 0;
  // The document's line that the row's text begins in, counted from 1.
  int line = 0;
  // The row goes on with the line of the row above it, which was too wide for one: it carries a mark.
  bool continues = false;
};

// A document cut into the pieces that the rows are made of, each measured: its lines (with wrapping, the
// pieces of a line that the store had to cut joined back into one), each cut at its form feeds when form
// feeds start pages. It depends on the document, the body face and the tab settings alone, so that any
// wrap width lays it out without measuring it again.
class MeasuredText {
 public:
  MeasuredText(std::shared_ptr<const LineStore> document, const LayoutSettings& settings, const FontSpec& body);
  MeasuredText(const MeasuredText&) = delete;
  MeasuredText& operator=(const MeasuredText&) = delete;

  struct Piece {
    const char* text;
    int length;
    int line;
    // A form feed stood before it: it starts a page.
    bool startsPage;
  };

  const std::shared_ptr<const LineStore>& document() const { return document_; }
  // Whether the pieces are the document's lines as they are: one each, no page breaks.
  bool lines() const { return lines_; }
  int pieceCount() const;
  Piece piece(int index) const;
  // A piece's printed width in average characters, as PrintedWidth::Cells gives it; kept only when
  // wrapping, which needs it.
  std::uint16_t width(int index) const { return widths_[static_cast<std::size_t>(index)]; }
  // The widest piece, in average characters.
  std::uint16_t longest() const { return longest_; }
  bool wraps() const { return wrap_; }

  // The width that the ordinary pieces fit in, where the few wider ones wrap: the width that all but the
  // widest 2 % of the pieces fit in, and the pieces up to a quarter wider than that; no wider than
  // readable (where a row 0 that wide would make characters smaller than the smallest wanted), and no
  // narrower than 60 characters. A text whose widest piece is within a quarter of that width wraps
  // nothing: the width is its widest piece. Without wrapping, the widest piece.
  int WrapWidth(int readable) const;

 private:
  void AddLine(const char* text, int length, int line, bool& pageBreak, PrintedWidth& width);
  void AddPiece(const Piece& piece, PrintedWidth& width);

  std::shared_ptr<const LineStore> document_;
  bool wrap_ = false;
  bool formFeeds_ = true;
  bool lines_ = true;
  std::vector<Piece> pieces_;
  std::vector<std::uint16_t> widths_;
  // The text of the lines joined back from their pieces; a deque, so that no text moves as more come.
  std::deque<std::string> joined_;
  std::uint16_t longest_ = 0;
};

// The rows that a document prints as: with a wrap width narrower than a piece, the piece goes on over as
// many rows as it needs, each broken after the last blank that fits (inside a word only when the word
// alone is wider than a row), the blanks at the break left out; and a form feed's piece starts a page.
class TextFlow final : public RowPaging {
 public:
  // Every line of document one row, with no page breaks: the text as the ten layout settings print it.
  explicit TextFlow(std::shared_ptr<const LineStore> document);
  // The pieces of measured laid out at wrapWidth average characters, measured by width where they wrap.
  TextFlow(std::shared_ptr<const MeasuredText> measured, int wrapWidth, PrintedWidth& width);

  int rowCount() const override { return count_; }
  int Pages(int perPage) const override;
  bool breaksPages() const override { return !breaks_.empty(); }
  // The row at index, counted from 0.
  FlowRow Row(int index) const;
  // The first row of each page that the rows make at perPage rows a page.
  std::vector<int> PageStarts(int perPage) const;
  // The widest row, in average characters.
  std::uint16_t longest() const { return longest_; }
  int wrapWidth() const { return wrapWidth_; }
  // The pieces that went on over more than one row.
  int wrappedPieces() const { return wrapped_; }

 private:
  void AddRows(const MeasuredText::Piece& piece, PrintedWidth& width);
  void AddRow(const FlowRow& row, bool startsPage);

  std::shared_ptr<const LineStore> document_;
  std::shared_ptr<const MeasuredText> measured_;
  // The rows are the document's lines, one each.
  bool lines_ = true;
  int count_ = 0;
  std::vector<FlowRow> rows_;
  // The rows that start a page, ascending; never row 0.
  std::vector<int> breaks_;
  std::uint16_t longest_ = 0;
  int wrapWidth_ = 0;
  int wrapped_ = 0;
};

}  // namespace quira
