#pragma once

#include <cstdint>
#include <memory>

#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "platform/fonts.h"
#include "store/line_store.h"

namespace quira {

// How wide text prints in the body face, in the face's average characters: its advance at the face's cell
// of 100 units divided by width100; with proportional tabs the advance is where its last piece ends as the
// pieces are placed. Text no wider than the average is as wide as its characters. Without a font system
// that measures text, the character count alone.
class PrintedWidth {
 public:
  PrintedWidth(const LayoutSettings& settings, const FontSpec& body);

  // The width of length bytes of text, unrounded; its character count where nothing measures.
  double Exact(const char* text, int length);
  // The larger of the character count and the width rounded up.
  std::uint16_t Cells(const char* text, int length);
  // The width rounded up; 0 where nothing measures.
  std::uint16_t MeasuredCells(const char* text, int length);
  // Whether widths are measured, rather than counted in characters.
  bool measures() const { return measure_ != nullptr; }

 private:
  std::unique_ptr<platform::TextMeasure> measure_;
  double average_ = 0;
  double blank_ = 0;
  std::int16_t tabSize_;
  std::int16_t leadSpaces_;
  bool proportionalTabs_;
};

// The width of document's widest line as body prints it, in average characters, as PrintedWidth::Cells
// counts them.
std::uint16_t PrintedLongestLine(const LineStore& document, const LayoutSettings& settings, const FontSpec& body);

// The gutter that line numbers take left of the text, in average characters of body: room for the
// largest number of document in its widest digits and a blank after it; 0 when lines are not numbered.
int LineNumberCells(const LineStore& document, const LayoutSettings& settings, const FontSpec& body);

}  // namespace quira
