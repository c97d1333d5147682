#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_table.h"
#include "store/line_filter.h"
#include "store/line_store.h"
#include "support/scripted_source.h"

namespace quira {

inline bool operator==(const FitRow& a, const FitRow& b) {
  return a.charWidth == b.charWidth && a.charHeight == b.charHeight && a.linesPerColumn == b.linesPerColumn &&
         a.linesPerPage == b.linesPerPage && a.pages == b.pages;
}

inline void PrintTo(const FitRow& row, std::ostream* os) {
  *os << "(" << row.charWidth << ", " << row.charHeight << ", " << row.linesPerColumn << ", " << row.linesPerPage
      << ", " << row.pages << ")";
}

namespace testing {

// Keeps every line as the source gives it, so that a document's shape is exactly what a test asks for.
class KeepLines final : public LineFilter {
 public:
  std::int16_t ExpandLine(char* out, const char* in, std::int16_t) override {
    const std::size_t n = std::min(std::strlen(in), static_cast<std::size_t>(kLineBufferSize - 1));
    std::memcpy(out, in, n);
    out[n] = '\0';
    return static_cast<std::int16_t>(n);
  }
  std::int16_t DrawLine(const char*, std::int16_t) override { return 0; }
};

// A document of lines lines whose first line has longest characters and the others one, or, with
// longest 0, lines empty lines.
inline std::shared_ptr<LineStore> MakeDocument(int lines, int longest,
                                               const std::string& title = "93-05-17 14.02  /text/readme.txt") {
  std::vector<std::string> texts;
  for (int i = 0; i < lines; ++i) texts.emplace_back(i == 0 ? longest : std::min(longest, 1), 'x');
  // The store sizes its index from the source's size; this leaves it room for every line, empty ones too.
  const std::int64_t size = lines == 0 ? 0 : static_cast<std::int64_t>(lines + 2) * (longest + 4);
  ScriptedSource source(size, title, texts);
  KeepLines filter;
  return std::make_shared<LineStore>(source, filter);
}

// The body font that the reference layouts are worked out for: a cell 100 high, 40 wide on average.
inline constexpr std::int16_t kHeight100 = 100;
inline constexpr std::int16_t kWidth100 = 40;

}  // namespace testing
}  // namespace quira
