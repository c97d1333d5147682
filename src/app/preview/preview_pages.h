#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

#include "fit/fontspec.h"
#include "print/text_renderer.h"

namespace quira {

// The pages of one document as its print job would draw them: the same renderer on the same kind of
// surface, in the printer's own units, with the printer's fonts, fallback faces and clipping, only
// scaled to an image's pixels. It takes its own copies of the job's inputs, its faces included, as a job
// does, so that what the window changes afterwards reaches no page drawn from them; and it reaches a page
// without drawing the ones before it, so that any page costs what one page costs.
class PreviewPages {
 public:
  explicit PreviewPages(const PrintInputs& inputs);
  PreviewPages(const PreviewPages&) = delete;
  PreviewPages& operator=(const PreviewPages&) = delete;

  // The pages that the job would print: 0 when it would print nothing (no document, no lines, no layout
  // that fits).
  int pageCount() const { return pages_; }
  // The printable area of a page, at dpi dots per inch, in whole pixels (at least one each way).
  QSize PixelSize(double dpi) const;
  // Page (counted from 1) on white paper, at dpi dots per inch; only the part area of it (in the pixels of
  // the whole page; the whole page when empty) is drawn, on an image of that part's size. Safe to call
  // from several threads at once. A null image when one of that size cannot be made.
  QImage Draw(int page, double dpi, QRect area = {}) const;
  // The lines that page prints, in order, as the document holds them (tabs expanded): what a screen
  // reader reads for the page.
  std::vector<std::string> Lines(int page) const;
  // The row, the settings and the page that the pages are laid out with.
  const PrintInputs& inputs() const { return inputs_; }

 private:
  PrintInputs inputs_;
  std::optional<FontSpec> titleFont_;
  std::optional<FontSpec> bodyFont_;
  int pages_ = 0;
};

}  // namespace quira
