#include "print/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "fit/tab_pieces.h"
#include "platform/text_encoding.h"
#include "print/title_line.h"

namespace quira {
namespace {

constexpr platform::Align kBodyAlign = platform::Align::TopLeft;
constexpr platform::Align kTitleAlign = platform::Align::BottomRight;

}  // namespace

void TextRenderer::BeginJob(platform::PageSurface& surface, const PrintInputs& inputs) {
  // A job left unended is let go; its surface may be gone, so it is not touched.
  ReleaseJob();
  surface_ = &surface;
  align_ = platform::Align::TopLeft;
  curFont_.reset();
  document_ = inputs.document;
  row_ = inputs.row;
  settings_ = inputs.settings;
  horzRes_ = inputs.metrics.horzRes;
  columnWidth_ = inputs.metrics.columnWidth;
  flow_ = inputs.flow;
  lineNumberCells_ = inputs.lineNumberCells;
  titleText_ = inputs.titleText;
  if (flow_ == nullptr && document_ != nullptr) flow_ = std::make_shared<const TextFlow>(document_);
  const bool roomForLines = row_.linesPerColumn >= 1 && settings_.columns >= 1;
  pageStarts_.clear();
  if (flow_ != nullptr && roomForLines) pageStarts_ = flow_->PageStarts(row_.linesPerColumn * settings_.columns);
  nextPage_ = 1;
  // The title counts the pages that are really printed, which can be fewer than the row aimed at.
  pagesPrinted_ = pageStarts_.empty() ? row_.pages : ClampToInt16(static_cast<std::int64_t>(pageStarts_.size()));
  bodyFont_ = MakePrintFont(inputs.bodyFont, row_.charHeight);
  titleFont_ = MakePrintFont(inputs.titleFont, std::min(settings_.titleHeight, settings_.topMargin));
}

std::optional<platform::FontRequest> TextRenderer::MakePrintFont(FontSpec* face, std::int16_t height) {
  if (face == nullptr) return std::nullopt;
  face->fontRequest.height = height;
  face->fontRequest.width = 0;
  return face->fontRequest;
}

bool TextRenderer::HasMoreLines() const {
  return nextPage_ >= 1 && static_cast<std::size_t>(nextPage_) <= pageStarts_.size();
}

void TextRenderer::PrintPage(std::int16_t page) {
  if (surface_ == nullptr || document_ == nullptr) return;
  if (settings_.printTitle != 0) PrintTitle(page);
  SetAlignAndFont(kBodyAlign, bodyFont_);
  if (!HasMoreLines()) return;
  const RowRange rows = RowsOfPage(static_cast<std::int16_t>(nextPage_));
  ++nextPage_;
  for (int column = 0; column < settings_.columns; ++column) PrintColumn(column, rows);
}

TextRenderer::RowRange TextRenderer::RowsOfPage(std::int16_t page) const {
  if (page < 1 || static_cast<std::size_t>(page) > pageStarts_.size()) return {};
  const auto index = static_cast<std::size_t>(page - 1);
  const int end = index + 1 < pageStarts_.size() ? pageStarts_[index + 1] : flow_->rowCount();
  return {pageStarts_[index], end};
}

void TextRenderer::SeekPage(std::int16_t page) {
  nextPage_ = page;
}

void TextRenderer::PrintColumn(int column, const RowRange& rows) {
  const int x = settings_.rightMargin + column * columnWidth_;
  const int first = rows.first + column * row_.linesPerColumn;
  const int end = std::min(rows.end, first + row_.linesPerColumn);
  for (int index = first; index < end; ++index) {
    const FlowRow row = flow_->Row(index);
    const int y = settings_.topMargin + (index - first) * row_.charHeight;
    // The text starts after the gutter of the numbers, where the mark of a row that goes on stands too.
    const int textX = x + lineNumberCells_ * row_.charWidth;
    // The marks and numbers are the page's, not the text's: a reader of the page leaves them out.
    if (row.continues) {
      surface_->beginMarked(platform::Marked::Artifact);
      DrawContinuationMark(textX, y);
      surface_->endMarked();
    }
    // A row that goes on with the line above, wrapped or cut by the store, carries no number.
    const auto line = static_cast<std::uint16_t>(row.line);
    if (lineNumberCells_ > 0 && !row.continues && document_->StartsNumberedLine(line)) {
      surface_->beginMarked(platform::Marked::Artifact);
      DrawLineNumber(textX, y, document_->SourceLineOf(line));
      surface_->endMarked();
    }
    if (row.length <= 0) continue;
    surface_->setOrigin(textX, y);
    surface_->beginMarked(platform::Marked::Line);
    DrawLine(row.text, static_cast<std::int16_t>(std::min(row.length, INT16_MAX)));
    surface_->endMarked();
  }
}

// A row that goes on from the one above is marked in the space left of its column: a small hooked arrow
// drawn with lines, so that it shows on the page and is no character of the text that a copy picks up.
void TextRenderer::DrawContinuationMark(int x, int y) {
  const int width = std::max(2, row_.charWidth * 3 / 4);
  const int height = std::max<int>(2, row_.charHeight);
  const int right = x - std::max(1, row_.charWidth / 4);
  const int left = right - width;
  const int top = y + height / 4;
  const int base = y + height * 5 / 8;
  const int barb = std::max(1, width / 3);
  surface_->setOrigin(0, 0);
  surface_->setPen({std::max(1, row_.charHeight / 16), {}});
  surface_->drawLine(left, top, left, base);
  surface_->drawLine(left, base, right, base);
  surface_->drawLine(right - barb, base - barb, right, base);
  surface_->drawLine(right, base, right - barb, base + barb);
}

void TextRenderer::DrawLineNumber(int x, int y, int number) {
  // From the text's own origin: the number ends a blank's width before the text starts.
  const std::string digits = std::to_string(number);
  surface_->setOrigin(x, y);
  surface_->drawText(-surface_->textWidth(" ") - surface_->textWidth(digits), 0, digits);
}

void TextRenderer::PrintTitle(std::int16_t page) {
  const char* stored = document_->Line(0);
  const std::string title = titleText_ ? TitleWithText(stored != nullptr ? stored : "", *titleText_)
                                       : std::string(stored != nullptr ? stored : "");
  surface_->setOrigin(0, 0);
  SetAlignAndFont(kTitleAlign, titleFont_);
  // The title ends at the right edge, so a title wider than the page would run off its left edge.
  const std::string text = ComposeTitleLine(
      title, page, pagesPrinted_, [this](std::string_view line) { return surface_->textWidth(line) <= horzRes_; });
  surface_->beginMarked(platform::Marked::Artifact);
  surface_->drawText(horzRes_, settings_.topMargin, text);
  surface_->endMarked();
}

void TextRenderer::SetAlignAndFont(platform::Align align, const std::optional<platform::FontRequest>& font) {
  // The surface keeps both across pages, so only a change costs a call.
  if (align != align_) {
    align_ = align;
    surface_->setAlign(align);
  }
  if (font && font != curFont_) {
    curFont_ = font;
    surface_->setFont(*font);
  }
}

void TextRenderer::DrawLine(const char* text, std::int16_t length) {
  if (surface_ == nullptr || length <= 0) return;
  if (settings_.proportionalTabs == 0) {
    if (!platform::HasRightToLeft(text, static_cast<std::size_t>(length))) {
      surface_->drawText(0, 0, std::string_view(text, static_cast<std::size_t>(length)));
      return;
    }
    // A line that starts right to left would be laid out right to left as a whole, its tab columns in
    // mirror order. Each piece between the tab columns goes where the line's text ahead of it ends, as
    // every other line's pieces do, and is shaped in its own direction.
    ForEachTabPiece(text, length, settings_.tabSize, settings_.leadSpaces, [&](const TabPiece& piece) {
      const int x =
          piece.start == 0 ? 0 : surface_->textWidth(std::string_view(text, static_cast<std::size_t>(piece.start)));
      surface_->drawText(x, 0, std::string_view(text + piece.start, static_cast<std::size_t>(piece.end - piece.start)));
    });
    return;
  }
  const double blank = surface_->textWidth(" ");
  PlaceTabPieces(
      text, length, settings_.tabSize, settings_.leadSpaces, row_.charWidth, blank,
      [&](int start, int end) {
        return surface_->textWidth(std::string_view(text + start, static_cast<std::size_t>(end - start)));
      },
      [&](const TabPiece& piece, double x) {
        // Pushed on, a piece starts at the first whole unit past the one ahead of it.
        const int left = static_cast<int>(std::ceil(x));
        surface_->drawText(left, 0,
                           std::string_view(text + piece.start, static_cast<std::size_t>(piece.end - piece.start)));
        return static_cast<double>(left);
      });
}

void TextRenderer::EndJob() {
  if (surface_ == nullptr) return;
  surface_->setFont(platform::kDefaultFont);
  ReleaseJob();
}

void TextRenderer::ReleaseJob() {
  bodyFont_.reset();
  titleFont_.reset();
  document_.reset();
  flow_.reset();
  pageStarts_.clear();
  surface_ = nullptr;
  nextPage_ = 1;
}

}  // namespace quira
