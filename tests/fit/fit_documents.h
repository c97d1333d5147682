#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fit/fit_table.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "store/expand.h"
#include "store/line_store.h"
#include "support/scripted_source.h"
#include "support/source_lines.h"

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

// A face 100 high and 40 wide on average whose characters are as wide as a table says: capitals twice
// the average, 'i' and the blank half of it, every other character the average.
class TableMeasure final : public platform::TextMeasure {
 public:
  double Advance(const char* text, int length) override {
    double sum = 0;
    for (int i = 0; i < length; ++i) sum += WidthOf(text[i]);
    return sum;
  }
  static double WidthOf(char c) {
    if (c >= 'A' && c <= 'Z') return 80;
    if (c == 'i' || c == ' ') return 20;
    return 40;
  }
};

class TableFonts final : public platform::FontSystem {
 public:
  platform::FontMetrics MeasureOnDisplay(const platform::FontRequest&) override { return {100, 80, 20, 40}; }
  std::unique_ptr<platform::TextMeasure> MeasureText(const platform::FontRequest& font) override {
    measuredAt = font.height;
    return std::make_unique<TableMeasure>();
  }
  int measuredAt = 0;
};

// The lines as a document, kept as they are.
inline std::shared_ptr<LineStore> DocumentOf(const std::vector<std::string>& lines) {
  std::int64_t size = 16;
  for (const std::string& line : lines) size += static_cast<std::int64_t>(line.size()) + 2;
  testing::ScriptedSource source(size, "93-05-17 14.02  /text/readme.txt", lines);
  testing::KeepLines filter;
  return std::make_shared<LineStore>(source, filter);
}

// The body font that the reference layouts are worked out for: a cell 100 high, 40 wide on average.
inline constexpr std::int16_t kHeight100 = 100;
inline constexpr std::int16_t kWidth100 = 40;

using Rows = std::array<FitRow, kFitRows>;

inline Rows RowsOf(const FitTable& table) {
  return {table.rows[0], table.rows[1], table.rows[2], table.rows[3], table.rows[4]};
}

// The reference layouts: 2400 × 3150 at 300 dpi, the default settings, a body font 100 high and 40 wide
// (Arial's measure), documents whose longest line has 80 characters.
struct ExampleCase {
  const char* name;
  int lines;
  std::int16_t columns;
  Rows rows;
  std::int16_t selected;
};

inline void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.name;
}

// Rows that are no candidates are left as they were; from an empty table they stay zero but for pages.
inline const ExampleCase kReferenceExamples[] = {
    {"Lines250",
     250,
     1,
     {{{28, 70, 43, 43, 6}, {24, 61, 50, 50, 5}, {19, 48, 63, 63, 4}, {14, 36, 84, 84, 3}, {9, 24, 125, 125, 2}}},
     2},
    {"Lines1000",
     1000,
     1,
     {{{28, 70, 43, 43, 24}, {26, 66, 46, 46, 22}, {24, 61, 50, 50, 20}, {21, 54, 56, 56, 18}, {19, 48, 63, 63, 16}}},
     4},
    {"Lines1000TwoColumns",
     1000,
     2,
     {{{14, 35, 87, 174, 6}, {12, 30, 100, 200, 5}, {9, 24, 125, 250, 4}, {7, 18, 167, 334, 3}, {4, 12, 250, 500, 2}}},
     0},
    {"Lines30",
     30,
     1,
     {{{28, 70, 43, 43, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, -1}, {0, 0, 0, 0, -2}, {0, 0, 0, 0, -3}}},
     0},
};

}  // namespace testing
}  // namespace quira
