/*
 * Runs the command-line tools pdftoppm, pdfinfo and pdftotext on a PDF and turns their output into
 * values a test can compare. Ink bounds come from a page rendered into a temporary folder, the
 * page count and size from pdfinfo's labelled lines, and words from pdftotext's marked-up output.
 */
#include "support/pdf_reader.h"

#include <algorithm>
#include <iterator>
#include <regex>
#include <sstream>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira::testing {
namespace {

std::string Unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                                  {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  // The ampersand comes last, so "&amp;lt;" ends as "&lt;" and is not decoded a second time.
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

std::string InfoField(const std::string& info, const std::string& field) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    // The colon belongs to the match, and position 0 accepts the field only at the start of a
    // line. The blanks after the colon stay in the value.
    if (line.rfind(field + ":", 0) == 0) return line.substr(field.size() + 1);
  }
  return {};
}

}  // namespace

PdfInk PdfInkOfPage(const std::string& path, int page) {
  TempDir dir;
  const std::string prefix = dir.PathOf("page");
  const std::string number = std::to_string(page);
  // At 72 dpi a pixel is one point. With -singlefile the output name is the prefix plus ".pgm",
  // without a page number.
  const ProgramResult render =
      RunProgram("/usr/bin/pdftoppm", {"-r", "72", "-gray", "-f", number, "-l", number, "-singlefile", path, prefix});
  if (render.exitStatus != 0) return {};
  // A binary PGM: "P5", width, height, maximum, each after white space, then one byte a pixel.
  std::istringstream image(ReadFile(prefix + ".pgm"));
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  image >> magic >> width >> height >> maximum;
  // Takes the single white space after the maximum; left there, it would shift the pixels by one.
  image.get();
  if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) return {};
  const std::string pixels((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return {};
  // The bounds start inside out, so the first dark pixel sets all four.
  PdfInk ink{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Below 128 is ink. Without the unsigned cast a light 200 could read as negative and count
      // as dark.
      if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) >= 128) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      // Right and bottom lie one past the ink: a lone dark pixel at x = 10 gives left 10 and right
      // 11.
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  // Any ink makes right at least 1, so 0 means a blank page.
  return ink.right == 0 ? PdfInk{} : ink;
}

int PdfPageCount(const std::string& path) {
  const ProgramResult info = RunProgram("/usr/bin/pdfinfo", {path});
  if (info.exitStatus != 0) return -1;
  const std::string pages = InfoField(info.out, "Pages");
  return pages.empty() ? -1 : std::stoi(pages);
}

PdfPageSize PdfFirstPageSize(const std::string& path) {
  const ProgramResult info = RunProgram("/usr/bin/pdfinfo", {path});
  std::smatch match;
  const std::string size = InfoField(info.out, "Page size");
  static const std::regex kSize(R"re(\s*([0-9.]+) x ([0-9.]+) pts)re");
  if (info.exitStatus != 0 || !std::regex_search(size, match, kSize)) return {};
  return {std::stod(match[1]), std::stod(match[2])};
}

std::string PdfText(const std::string& path) {
  return RunProgram("/usr/bin/pdftotext", {"-layout", path, "-"}).out;
}

std::vector<PdfWord> PdfWords(const std::string& path) {
  const std::string html = RunProgram("/usr/bin/pdftotext", {"-bbox", path, "-"}).out;
  static const std::regex kItem(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  int page = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kItem); it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    // Only the word alternative fills group 1, so an empty one marks a page start. Words therefore
    // carry page numbers from 1.
    if (!match[1].matched) {
      ++page;
      continue;
    }
    words.push_back(
        {page, Unescape(match[5]), std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])});
  }
  return words;
}

}  // namespace quira::testing
