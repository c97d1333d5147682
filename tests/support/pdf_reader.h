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

// The page count that pdfinfo reports; -1 when it cannot read the file.
int PdfPageCount(const std::string& path);
// The size of the first page as pdfinfo reports it; zero when it cannot read the file.
PdfPageSize PdfFirstPageSize(const std::string& path);
// The text of every page, laid out as on the page (pdftotext -layout).
std::string PdfText(const std::string& path);
// Every word with its box (pdftotext -bbox), in reading order.
std::vector<PdfWord> PdfWords(const std::string& path);

}  // namespace quira::testing
