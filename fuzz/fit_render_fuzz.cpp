// The fit table and the renderer's paging: a document, a page and the Layout dialog's settings of any
// kind, wrapping, form feeds and line numbers among them. Every candidate must hold the document's rows on its pages
// with cells inside the page, and printing it must draw every row once, in order, where its page, column and place put
// it, each line that starts a row after its number.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/layout_form.h"
#include "app/session.h"
#include "fit/fit_table.h"
#include "fuzz_support.h"
#include "platform/page_surface.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "print/text_renderer.h"
#include "store/expand.h"
#include "support/scripted_source.h"

namespace {

using namespace quira;

// The title alone stands at its right end; the body's lines start at their left.
constexpr platform::Align kTitleAlign = platform::Align::BottomRight;

// Where each line of the body went: the origin it was drawn from and the pieces drawn there.
struct DrawnLine {
  int page = 0;
  int x = 0;
  int y = 0;
  std::string text;  // the pieces, one after another
  int lastPieceX = -1;
  bool piecesInOrder = true;
};

// Keeps, of a job's pages, where each line of the body was drawn and how many titles were.
class PagesSurface final : public platform::NullSurface {
 public:
  void setOrigin(int x, int y) override {
    originX_ = x;
    originY_ = y;
    fresh_ = true;
  }
  void setFont(const platform::FontRequest& newFont) override { font = newFont; }
  void setAlign(platform::Align align) override { align_ = align; }
  void drawText(int x, int y, std::string_view text) override {
    if (align_ == kTitleAlign) {
      ++titles;
      return;
    }
    // Left of the origin stands only a line's number.
    if (x < 0) {
      numbers.push_back({page, originX_, originY_, std::string(text)});
      return;
    }
    if (fresh_ || lines.empty()) {
      DrawnLine line;
      line.page = page;
      line.x = originX_;
      line.y = originY_;
      lines.push_back(line);
    }
    fresh_ = false;
    DrawnLine& line = lines.back();
    line.piecesInOrder = line.piecesInOrder && x > line.lastPieceX && y == 0;
    line.lastPieceX = x;
    line.text.append(text);
  }
  int textWidth(std::string_view text) override { return static_cast<int>(text.size()) * 10; }

  int page = 0;
  int titles = 0;
  std::vector<DrawnLine> lines;
  // The line numbers, each as a line of its own text.
  std::vector<DrawnLine> numbers;
  platform::FontRequest font = platform::kDefaultFont;

 private:
  int originX_ = 0;
  int originY_ = 0;
  platform::Align align_ = platform::Align::TopLeft;
  bool fresh_ = false;
};

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

void CheckRow(const FitRow& row, const PageMetrics& metrics, const LayoutSettings& settings, const TextFlow& flow) {
  QUIRA_CHECK(row.charWidth >= 1 && row.charHeight >= 1 && row.linesPerColumn >= 1, "a candidate has cells");
  QUIRA_CHECK(static_cast<long>(row.linesPerColumn) * row.charHeight <= metrics.usableHeight,
              "a column of cells fits below the top margin");
  QUIRA_CHECK(static_cast<long>(row.charWidth) * metrics.cellsPerLine <= metrics.columnWidth,
              "the longest line with its padding fits its column");
  QUIRA_CHECK(static_cast<long>(metrics.columnWidth) * settings.columns + settings.rightMargin <= metrics.horzRes,
              "the columns fit the page");
  QUIRA_CHECK(flow.Pages(row.linesPerColumn * settings.columns) <= row.pages, "the candidate's pages hold every row");
}

// Prints the document with row as the job does, and checks where every row went.
void CheckPrinting(Session& session, const FitRow& row) {
  const LayoutSettings& settings = session.settings;
  const PageMetrics& metrics = session.metrics;
  PagesSurface dc;
  TextRenderer renderer;
  PrintInputs inputs = session.JobInputs();
  inputs.row = row;
  const TextFlow& flow = *inputs.flow;
  renderer.BeginJob(dc, inputs);
  while (renderer.HasMoreLines()) {
    QUIRA_CHECK(dc.page < row.pages, "a job prints no more pages than its candidate");
    renderer.PrintPage(static_cast<std::int16_t>(++dc.page));
  }
  const int printed = renderer.pagesPrinted();
  renderer.EndJob();
  QUIRA_CHECK(dc.font == platform::kDefaultFont, "the job leaves none of its fonts selected");

  const int perPage = row.linesPerColumn * settings.columns;
  const std::vector<int> starts = flow.PageStarts(perPage);
  QUIRA_CHECK(dc.page == static_cast<int>(starts.size()) && printed == dc.page, "the title counts the pages printed");
  QUIRA_CHECK(dc.titles == (settings.printTitle != 0 ? dc.page : 0), "each page has its title when titles print");
  // The text of a row starts after the gutter of the line numbers.
  const int gutter = inputs.lineNumberCells * row.charWidth;
  QUIRA_CHECK(inputs.lineNumberCells == 0 || settings.lineNumbers != 0, "only numbered lines have a gutter");
  std::size_t drawn = 0;
  std::size_t numbered = 0;
  for (std::size_t p = 0; p < starts.size(); ++p) {
    const int end = p + 1 < starts.size() ? starts[p + 1] : flow.rowCount();
    QUIRA_CHECK(end - starts[p] <= perPage, "a page holds no more rows than its columns do");
    for (int r = starts[p]; r < end; ++r) {
      const FlowRow flowRow = flow.Row(r);
      const std::string text(flowRow.text, static_cast<std::size_t>(flowRow.length));
      const int k = r - starts[p];
      const int x = settings.rightMargin + (k / row.linesPerColumn) * metrics.columnWidth;
      const int y = settings.topMargin + (k % row.linesPerColumn) * row.charHeight;
      QUIRA_CHECK(
          x >= 0 && x + metrics.columnWidth <= metrics.horzRes && y >= 0 && y + row.charHeight <= metrics.vertRes,
          "every cell lies inside the page");
      // A row that starts a line of the source carries its number, right of the column's start.
      const auto line = static_cast<std::uint16_t>(flowRow.line);
      // Whether it starts a line of the source, as the store tells it from its cuts; the empty line after
      // the text's last line break has no number.
      const LineStore& document = *inputs.document;
      const bool startsLine =
          line >= 1 && line <= document.LineCount() && (line == 1 || !document.GoesOnInNext(line - 1));
      const bool lastEmpty = line > 1 && line == document.LineCount() && document.Line(line)[0] == '\0';
      if (gutter > 0 && !flowRow.continues && startsLine && !lastEmpty) {
        QUIRA_CHECK(numbered < dc.numbers.size(), "every line that starts a row has its number");
        const DrawnLine& number = dc.numbers[numbered++];
        QUIRA_CHECK(number.page == static_cast<int>(p) + 1 && number.x == x + gutter && number.y == y,
                    "a number stands in its row's gutter");
        QUIRA_CHECK(number.text == std::to_string(inputs.document->SourceLineOf(line)),
                    "a number is its line's number in the source");
      }
      // An empty row, or one of blanks only, takes its place and draws nothing.
      if (WithoutBlanks(text).empty()) continue;
      QUIRA_CHECK(drawn < dc.lines.size(), "every row is drawn");
      const DrawnLine& got = dc.lines[drawn++];
      QUIRA_CHECK(got.page == static_cast<int>(p) + 1 && got.x == x + gutter && got.y == y,
                  "a row is drawn in its page, column and place");
      QUIRA_CHECK(got.piecesInOrder, "a row's pieces go left to right");
      if (settings.proportionalTabs == 0 && !platform::HasRightToLeft(text.data(), text.size())) {
        QUIRA_CHECK(got.text == text, "a row is drawn whole");
      } else {
        QUIRA_CHECK(WithoutBlanks(got.text) == WithoutBlanks(text), "a row's pieces are the row");
      }
    }
  }
  QUIRA_CHECK(drawn == dc.lines.size(), "no row is drawn twice");
  QUIRA_CHECK(numbered == dc.numbers.size(), "no number is drawn twice, nor one of a row that goes on");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made once for every run; the session lives on the platform, which goes after it.
  static fuzz::Quiet quiet;
  static platform::Platform& quietPlatform = []() -> platform::Platform& {
    static platform::Platform made;
    made.set_presenter(&quiet);
    return made;
  }();
  static Session& session = *new Session(quietPlatform, [] { return std::string("Fuzz,NONE,none"); });

  fuzz::InputReader in(data, size);
  PageMetrics metrics;
  metrics.horzRes = static_cast<std::int16_t>(in.Word());
  metrics.vertRes = static_cast<std::int16_t>(in.Word());
  metrics.logPixelsY = static_cast<std::int16_t>(1 + in.Word() % 2400);
  metrics.logPixelsX = metrics.logPixelsY;
  session.bodyFont().height100 = in.Byte();
  session.bodyFont().width100 = in.Byte();
  const std::uint8_t flags = in.Byte();
  LayoutForm form;
  for (std::string* field : {&form.columns, &form.tabSize, &form.rightMargin, &form.leadSpaces, &form.padChars,
                             &form.minPoints, &form.topMargin, &form.titlePoints}) {
    *field = in.Line();
  }
  form.proportionalTabsChecked = (flags & 1) != 0;
  form.printTitleChecked = (flags & 2) != 0;
  form.wrapLinesChecked = (flags & 4) != 0;
  form.formFeedsChecked = (flags & 8) == 0;
  form.lineNumbersChecked = (flags & 16) != 0;
  session.settings = ReadLayout(form, metrics.logPixelsY);
  session.metrics = metrics;

  // The rest is the document, a line per line feed, loaded as a file's lines are: tabs expanded.
  std::vector<std::string> lines;
  std::string_view rest = in.Rest();
  while (!rest.empty() && lines.size() < 16383) {
    const std::size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, std::min(end, fuzz::kPiece)));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  // A size that gives the index room for every line, up to the 16382 it holds at most.
  const std::size_t reported = 2 * size + 1024;
  const std::size_t lineCount = lines.size();
  testing::ScriptedSource source(static_cast<std::int64_t>(reported), "93-05-17 14.02  /fuzz/input.txt",
                                 std::move(lines));
  const auto store = std::make_shared<LineStore>(source, TabExpander(session.settings.tabSize));
  fuzz::CheckExpandedLoad(*store, lineCount, reported);
  session.documents.Install(store);

  QUIRA_CHECK(session.ComputeFitTable() == 0, "a document has a table");
  const FitTable& table = session.table;
  QUIRA_CHECK(table.selected >= 0 && table.selected < kFitRows, "a row is selected");
  const std::shared_ptr<const TextFlow> flow = session.Flow();
  int previousPages = 0;
  for (int i = 0; i < kFitRows; ++i) {
    const FitRow& row = table.rows[i];
    if (row.pages <= 0) continue;
    QUIRA_CHECK(i == 0 || (table.rows[i - 1].pages > 0 && row.pages < previousPages),
                "the candidates are one run of ever fewer pages");
    previousPages = row.pages;
    CheckRow(row, session.metrics, session.settings, *flow);
    CheckPrinting(session, row);
  }
  session.documents.Close();
  return 0;
}
