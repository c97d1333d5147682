#include "print/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "platform/text_encoding.h"
#include "print/title_line.h"
#include "store/expand.h"
#include "store/tab_pieces.h"

namespace quira {
namespace {

constexpr std::uint16_t kBodyAlign = platform::TA_LEFT | platform::TA_TOP;
constexpr std::uint16_t kTitleAlign = platform::TA_RIGHT | platform::TA_BOTTOM;

}  // namespace

Expansion TextRenderer::ExpandLine(char* out, const char* in) {
  return ExpandLineTabs(out, in, loadSettings_->tabSize);
}

void TextRenderer::BeginJob(platform::DeviceContext& dc, const PrintInputs& inputs) {
  // A job left unended is let go; its device context may be gone, so it is not touched.
  ReleaseJob();
  hdc_ = &dc;
  curAlign_ = 0;
  curFont_.reset();
  document_ = inputs.document;
  row_ = inputs.row;
  settings_ = inputs.settings;
  horzRes_ = inputs.metrics.horzRes;
  columnWidth_ = inputs.metrics.columnWidth;
  const bool roomForLines = row_.linesPerColumn >= 1 && settings_.columns >= 1;
  lastLine_ = document_ != nullptr && roomForLines ? static_cast<std::uint16_t>(document_->LineCount()) : 0;
  nextLine_ = 1;
  // The title counts the pages that are really printed, which can be fewer than the row aimed at.
  pagesPrinted_ = lastLine_ == 0 ? row_.pages : PagesPrinted(row_, lastLine_, settings_.columns);
  bodyFont_ = MakePrintFont(inputs.bodyFont, row_.charHeight);
  titleFont_ = MakePrintFont(inputs.titleFont, std::min(settings_.titleHeight, settings_.topMargin));
}

std::optional<platform::LogFont> TextRenderer::MakePrintFont(FontSpec* face, std::int16_t height) {
  if (face == nullptr) return std::nullopt;
  face->logFont.lfHeight = height;
  face->logFont.lfWidth = 0;
  return face->logFont;
}

bool TextRenderer::HasMoreLines() const {
  return nextLine_ <= lastLine_;
}

void TextRenderer::PrintPage(std::int16_t page) {
  if (hdc_ == nullptr || document_ == nullptr) return;
  if (settings_.printTitle != 0) PrintTitle(page);
  SetAlignAndFont(kBodyAlign, bodyFont_);
  for (int column = 0; column < settings_.columns && HasMoreLines(); ++column) PrintColumn(column);
}

TextRenderer::LineRange TextRenderer::LinesOfPage(std::int16_t page) const {
  const std::int64_t perPage = static_cast<std::int64_t>(row_.linesPerColumn) * settings_.columns;
  if (page < 1 || perPage < 1) return {};
  const std::int64_t first = 1 + (page - 1) * perPage;
  if (first > lastLine_) return {};
  return {static_cast<int>(first), static_cast<int>(std::min<std::int64_t>(lastLine_, first + perPage - 1))};
}

void TextRenderer::SeekPage(std::int16_t page) {
  const LineRange lines = LinesOfPage(page);
  nextLine_ =
      lines.first <= lines.last ? static_cast<std::uint16_t>(lines.first) : static_cast<std::uint16_t>(lastLine_ + 1);
}

void TextRenderer::PrintColumn(int column) {
  const int x = settings_.rightMargin + column * columnWidth_;
  for (int row = 0; row < row_.linesPerColumn && HasMoreLines(); ++row) {
    const char* line = document_->Line(nextLine_++);
    if (line == nullptr || line[0] == '\0') continue;
    hdc_->SetViewportOrg(x, settings_.topMargin + row * row_.charHeight);
    DrawLine(line, static_cast<std::int16_t>(std::strlen(line)));
  }
}

void TextRenderer::PrintTitle(std::int16_t page) {
  const char* title = document_->Line(0);
  hdc_->SetViewportOrg(0, 0);
  SetAlignAndFont(kTitleAlign, titleFont_);
  // The title ends at the right edge, so a title wider than the page would run off its left edge.
  const std::string text =
      ComposeTitleLine(title != nullptr ? title : "", page, pagesPrinted_, [this](std::string_view line) {
        return hdc_->GetTextExtent(line.data(), static_cast<int>(line.size())) <= horzRes_;
      });
  hdc_->TextOut(horzRes_, settings_.topMargin, text.data(), static_cast<int>(text.size()));
}

void TextRenderer::SetAlignAndFont(std::uint16_t align, const std::optional<platform::LogFont>& font) {
  // The device context keeps both across pages, so only a change costs a call.
  if (align != curAlign_) {
    curAlign_ = align;
    hdc_->SetTextAlign(align);
  }
  if (font && font != curFont_) {
    curFont_ = font;
    hdc_->SetFont(*font);
  }
}

void TextRenderer::DrawLine(const char* text, std::int16_t length) {
  if (hdc_ == nullptr || length <= 0) return;
  if (settings_.proportionalTabs == 0) {
    hdc_->TextOut(0, 0, text, length);
    return;
  }
  const double blank = hdc_->GetTextExtent(" ", 1);
  PlaceTabPieces(
      text, length, settings_.tabSize, settings_.leadSpaces, row_.charWidth, blank,
      [&](int start, int end) { return hdc_->GetTextExtent(text + start, end - start); },
      [&](const TabPiece& piece, double x) {
        // Pushed on, a piece starts at the first whole unit past the one ahead of it.
        const int left = static_cast<int>(std::ceil(x));
        hdc_->TextOut(left, 0, text + piece.start, piece.end - piece.start);
        return static_cast<double>(left);
      });
}

void TextRenderer::EndJob() {
  if (hdc_ == nullptr) return;
  hdc_->SetFont(platform::kSystemFont);
  ReleaseJob();
}

void TextRenderer::ReleaseJob() {
  bodyFont_.reset();
  titleFont_.reset();
  document_.reset();
  hdc_ = nullptr;
  lastLine_ = 0;
  nextLine_ = 1;
}

}  // namespace quira
