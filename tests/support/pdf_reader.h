#pragma once

#include <string>
#include <vector>

// Reads PDF files back with poppler's tools, as a user's viewer would show them.
namespace quira::testing {

struct PdfWord {
  int page = 0;  // from 1
  std::string text;
  double xMin = 0;  // points from the page's top left
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
};

struct PdfPageSize {
  double width = 0;  // points
  double height = 0;
};

// Where a page shows ink, in points from its top left: the box around every pixel darker than mid grey
// when poppler renders it at 72 dpi. Empty (all zero) when the page shows nothing or cannot be rendered.
struct PdfInk {
  int left = 0;
  int top = 0;
  int right = 0;  // past the last inked column
  int bottom = 0;
  bool empty() const { return right <= left; }
};
PdfInk PdfInkOfPage(const std::string& path, int page);

// The page count that pdfinfo reports; -1 when it cannot read the file.
int PdfPageCount(const std::string& path);
// The size of the first page as pdfinfo reports it; zero when it cannot read the file.
PdfPageSize PdfFirstPageSize(const std::string& path);
// The text of every page, laid out as on the page (pdftotext -layout).
std::string PdfText(const std::string& path);
// Every word with its box (pdftotext -bbox), in reading order.
std::vector<PdfWord> PdfWords(const std::string& path);

}  // namespace quira::testing
