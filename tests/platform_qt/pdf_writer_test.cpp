#include "platform/pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/painter_dc.h"
#include "platform/qt/pdf_job.h"
#include "support/pdf_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

using testing::PdfWord;
using testing::PdfWords;
using testing::RunProgram;

// A job's bytes into a file, as the PDF printer's sink puts them, without its folder logic.
class FileSink final : public JobSink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  ~FileSink() override { Discard(); }
  int Begin(std::string_view) override {
    file_ = std::fopen(path_.c_str(), "wb");
    return file_ != nullptr ? 1 : SP_ERROR;
  }
  int Write(const char* data, std::size_t size) override {
    return std::fwrite(data, 1, size, file_) == size ? 0 : SP_ERROR;
  }
  int Finish() override {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed ? 1 : SP_ERROR;
  }
  void Discard() override {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
  }
  std::string Description() const override { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

PageFormat Letter(int dpi) {
  PageFormat format;
  format.widthPoints = 612;
  format.heightPoints = 792;
  format.marginsPoints = QMarginsF(18, 18, 18, 18);
  format.dpi = dpi;
  return format;
}

LogFont Face(const char* name, std::int16_t cellHeight) {
  LogFont font;
  font.lfHeight = cellHeight;
  font.lfWeight = FW_NORMAL;
  std::strcpy(font.lfFaceName, name);
  return font;
}

using Drawing = std::function<void(DeviceContext&)>;

// The pages as our writer writes them; a new page before each drawing but the first.
void WriteOurs(const std::string& path, const PageFormat& format, const std::vector<Drawing>& pages) {
  PdfJobDC dc(format, std::make_unique<FileSink>(path), PdfJobDC::Title::JobName);
  ASSERT_GT(dc.StartDoc("the job"), 0);
  for (const Drawing& page : pages) {
    page(dc);
    ASSERT_GT(dc.NewFrame(), 0);
  }
  ASSERT_GT(dc.EndDoc(), 0);
}

// The same page as the toolkit's PDF engine draws it through the window's painter context: what the
// print path wrote before it had a writer of its own.
void WriteWithQt(const std::string& path, const PageFormat& format, const Drawing& page) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(format.dpi);
  writer.setPageLayout(format.Layout());
  QPainter painter(&writer);
  painter.setClipRect(QRect(0, 0, format.HorzRes(), format.VertRes()));
  PainterDC dc(painter, format.dpi, format.HorzRes(), format.VertRes());
  page(dc);
  dc.Flush();
}

std::vector<std::string> LinesOf(const std::string& path, std::size_t count) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < count && std::getline(in, line)) {
    std::string expanded;
    for (const char c : line) {
      if (c == '\t') {
        expanded.append(8 - expanded.size() % 8, ' ');
      } else {
        expanded += c;
      }
    }
    lines.push_back(expanded);
  }
  return lines;
}

// Every line at the left of its own cell, and lines of several pieces with a piece at a tab stop of
// their own, as proportional tabs set them.
Drawing Lines(const LogFont& font, const std::vector<std::string>& lines) {
  return [font, lines](DeviceContext& dc) {
    dc.SetFont(font);
    const int cell = font.lfHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      dc.SetViewportOrg(0, static_cast<int>(i) * cell);
      const std::string& line = lines[i];
      const std::size_t split = line.find("  ");
      if (i % 3 == 2 && split != std::string::npos && split > 0) {
        dc.TextOut(0, 0, line.data(), static_cast<int>(split));
        const std::string rest = line.substr(split);
        const int pushed = dc.GetTextExtent(line.data(), static_cast<int>(split)) + cell * 2 + 3;
        dc.TextOut(pushed, 0, rest.data(), static_cast<int>(rest.size()));
      } else {
        dc.TextOut(0, 0, line.data(), static_cast<int>(line.size()));
      }
    }
  };
}

std::string WithoutBlanks(const std::string& text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\t') kept += c;
  }
  return kept;
}

// The words of lines pitch points apart from the printable area's top, line by line and left to right in
// each: a word belongs to the line whose cell holds most of its box, however high its face's box is.
std::vector<PdfWord> InLineOrder(std::vector<PdfWord> words, double pitch) {
  const auto line = [pitch](const PdfWord& w) {
    int best = 0;
    double most = -1;
    for (int i = static_cast<int>(std::floor((w.yMin - 18) / pitch)); i * pitch + 18 < w.yMax; ++i) {
      const double overlap = std::min(w.yMax, 18 + (i + 1) * pitch) - std::max(w.yMin, 18 + i * pitch);
      if (overlap > most) {
        most = overlap;
        best = i;
      }
    }
    return best;
  };
  std::stable_sort(words.begin(), words.end(), [&](const PdfWord& a, const PdfWord& b) {
    if (a.page != b.page) return a.page < b.page;
    if (line(a) != line(b)) return line(a) < line(b);
    return a.xMin < b.xMin;
  });
  return words;
}

struct PlacementCase {
  const char* name;
  const char* face;
  std::int16_t cell;
  int dpi;
  std::vector<std::string> (*lines)();
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::string> Sample() {
  return LinesOf(QUIRA_SOURCE_DIR "/res/sample.txt", 60);
}
std::vector<std::string> StdioHeader() {
  return LinesOf("/usr/include/stdio.h", 80);
}
std::vector<std::string> Licence() {
  return LinesOf("/usr/share/common-licenses/GPL-3", 70);
}
std::vector<std::string> Scripts() {
  return {"Grüße aus Köln, déjà vu, naïve café.",
          "Съешь же ещё этих мягких французских булок, да выпей чаю.",
          "Ωμέγα και άλφα: ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
          "中文文本和日本語のテキスト、そして数字 12345。",
          "box │ drawing ├── and ✓ marks ✗ beside text",
          "tabs\tand more\tand still more"};
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Each word starts where the toolkit's painter puts it, to a thousandth of a point, on the same line, and
// reads back as the text that was drawn.
TEST_P(PlacementTest, WordsStandWhereThePainterPutsThem) {
  const PlacementCase& c = GetParam();
  testing::TempDir dir;
  const PageFormat format = Letter(c.dpi);
  const std::vector<std::string> lines = c.lines();
  ASSERT_FALSE(lines.empty());
  ASSERT_LE(lines.size() * static_cast<std::size_t>(c.cell), static_cast<std::size_t>(format.VertRes()));
  const Drawing page = Lines(Face(c.face, c.cell), lines);
  const std::string ours = dir.PathOf("ours.pdf");
  const std::string qt = dir.PathOf("qt.pdf");
  WriteOurs(ours, format, {page});
  WriteWithQt(qt, format, page);
  // In the order of the page's lines, as poppler's reading order may take the same words in another.
  const double pitch = c.cell * 72.0 / c.dpi;
  const std::vector<PdfWord> got = InLineOrder(PdfWords(ours), pitch);
  const std::vector<PdfWord> wanted = InLineOrder(PdfWords(qt), pitch);
  ASSERT_EQ(got.size(), wanted.size());
  ASSERT_GT(got.size(), lines.size());
  const double em = c.cell * 72.0 / c.dpi;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].text, wanted[i].text) << i;
    EXPECT_NEAR(got[i].xMin, wanted[i].xMin, 0.001) << got[i].text;
    EXPECT_NEAR(got[i].yMin, wanted[i].yMin, 0.001) << got[i].text;
    EXPECT_NEAR(got[i].yMax, wanted[i].yMax, 0.001) << got[i].text;
    // The toolkit writes a face's widths cut to whole thousandths of an em; ours are the advances.
    EXPECT_NEAR(got[i].xMax, wanted[i].xMax, em / 1000 * std::max<std::size_t>(1, got[i].text.size()) + 0.001)
        << got[i].text;
  }
  std::string drawn;
  for (const std::string& line : lines) drawn += WithoutBlanks(line);
  std::string read;
  for (const PdfWord& word : got) read += word.text;
  EXPECT_EQ(read, drawn);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlacementTest,
                         ::testing::Values(PlacementCase{"SampleInCourier", "Courier New", 40, 300, Sample},
                                           PlacementCase{"StdioInArial", "Arial", 36, 300, StdioHeader},
                                           PlacementCase{"LicenceInTimesAt1200", "Times New Roman", 150, 1200, Licence},
                                           PlacementCase{"ScriptsInDejaVu", "DejaVu Sans", 90, 600, Scripts}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Outcome(const std::string& program, const std::vector<std::string>& args) {
  const testing::ProgramResult result = RunProgram(program, args);
  return std::to_string(result.exitStatus) + "\n" + result.out + result.err;
}

struct FaceCase {
  const char* face;
  const char* name;  // as pdffonts lists it, after the subset's tag
  const char* type;
};

void PrintTo(const FaceCase& c, std::ostream* os) {
  *os << c.face;
}

class EmbeddedFaceTest : public ::testing::TestWithParam<FaceCase> {};

// A face is embedded as a subset under its own name with a map back to the text, whether its outlines
// are TrueType or CFF; the file is sound to qpdf, and Ghostscript and poppler render it without a word.
TEST_P(EmbeddedFaceTest, IsASubsetWithItsNameAndAMapToTheText) {
  const FaceCase& c = GetParam();
  testing::TempDir dir;
  const std::string file = dir.PathOf("face.pdf");
  const std::vector<std::string> lines = {"The quick brown fox jumps over the lazy dog.",
                                          "Съешь же ещё этих мягких французских булок"};
  WriteOurs(file, Letter(300), {Lines(Face(c.face, 60), lines), Lines(Face(c.face, 30), lines)});
  const std::string fonts = Outcome("/usr/bin/pdffonts", {file});
  std::istringstream rows(fonts);
  std::string row;
  bool found = false;
  while (std::getline(rows, row)) {
    const std::size_t plus = row.find('+');
    if (plus != 6 || row.compare(7, std::strlen(c.name), c.name) != 0) continue;
    found = true;
    EXPECT_NE(row.find(c.type), std::string::npos) << row;
    EXPECT_NE(row.find("Identity-H       yes yes yes"), std::string::npos) << row;
  }
  EXPECT_TRUE(found) << fonts;
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
  EXPECT_EQ(Outcome("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file}), "0\n");
  EXPECT_EQ(Outcome("/usr/bin/pdftoppm", {"-r", "30", "-png", file, dir.PathOf("page")}), "0\n");
  std::string read;
  for (const PdfWord& word : PdfWords(file)) read += word.text;
  EXPECT_EQ(read, WithoutBlanks(lines[0] + lines[1] + lines[0] + lines[1]));
}

INSTANTIATE_TEST_SUITE_P(Faces, EmbeddedFaceTest,
                         ::testing::Values(FaceCase{"Liberation Sans", "LiberationSans", "CID TrueType"},
                                           FaceCase{"DejaVu Serif", "DejaVuSerif", "CID TrueType"},
                                           FaceCase{"C059", "C059-Roman", "CID Type 0C (OT)"},
                                           FaceCase{"P052", "P052-Roman", "CID Type 0C (OT)"}));

// A face of Type 1 outlines gives no tables to embed: its glyphs are drawn as outlines, and show.
TEST(PdfWriterTest, AFaceWithoutTablesIsDrawnAsOutlines) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("outlines.pdf");
  WriteOurs(file, Letter(300), {Lines(Face("Nimbus Sans", 200), {"Outlines"})});
  const std::string fonts = Outcome("/usr/bin/pdffonts", {file});
  EXPECT_EQ(fonts.find("Nimbus"), std::string::npos) << fonts;
  const testing::PdfInk ink = testing::PdfInkOfPage(file, 1);
  ASSERT_FALSE(ink.empty());
  // Eight letters of a 48-point cell, from the printable area's corner.
  EXPECT_NEAR(ink.left, 18, 4);
  EXPECT_GT(ink.right - ink.left, 100);
  EXPECT_LT(ink.bottom, 18 + 48 + 2);
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
}

// A page too large for one content stream goes out in pieces as it is made, and reads as one; a
// document of many pages keeps its small objects in object streams.
TEST(PdfWriterTest, ALargePageAndManyPagesReadWhole) {
  testing::TempDir dir;
  const std::string large = dir.PathOf("large.pdf");
  // A sheet of a square 40 inches, with 8,700 lines of characters large enough that poppler reads them all.
  PageFormat sheet = Letter(300);
  sheet.widthPoints = sheet.heightPoints = 2880;
  constexpr int kColumns = 30;
  constexpr int kRows = 290;
  WriteOurs(large, sheet, {[](DeviceContext& dc) {
              dc.SetFont(Face("Liberation Mono", 40));
              for (int column = 0; column < kColumns; ++column) {
                for (int row = 0; row < kRows; ++row) {
                  const std::string line = "L" + std::to_string(10000 + column * kRows + row) + " of a page";
                  dc.TextOut(column * 400, row * 40, line.data(), static_cast<int>(line.size()));
                }
              }
            }});
  const std::string shown = RunProgram("/usr/bin/qpdf", {"--show-pages", large}).out;
  EXPECT_NE(shown.find("content:\n    "), std::string::npos) << shown;
  EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 4) << shown;
  std::vector<int> numbers;
  for (const PdfWord& word : PdfWords(large)) {
    if (word.text.size() == 6 && word.text[0] == 'L') numbers.push_back(std::stoi(word.text.substr(1)));
  }
  std::sort(numbers.begin(), numbers.end());
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kColumns * kRows));
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], 10000 + static_cast<int>(i));
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", large}).substr(0, 2), "0\n");

  const std::string many = dir.PathOf("many.pdf");
  std::vector<Drawing> pages;
  for (int page = 1; page <= 1500; ++page) pages.push_back(Lines(Face("Liberation Mono", 40), {std::to_string(page)}));
  WriteOurs(many, Letter(300), pages);
  EXPECT_EQ(testing::PdfPageCount(many), 1500);
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", many}).substr(0, 2), "0\n");
  const std::string show = RunProgram("/usr/bin/qpdf", {"--show-xref", many}).out;
  EXPECT_NE(show.find("compressed; stream ="), std::string::npos);
  EXPECT_EQ(RunProgram("/usr/bin/pdftotext", {"-f", "1234", "-l", "1234", many, "-"}).out.substr(0, 5), "1234\n");
  std::ifstream manyIn(many, std::ios::binary | std::ios::ate);
  // Each page is a couple of hundred bytes of its own: its content and its entry in the page tree, which
  // keeps the 8,191 pages of a text of one character a line within 3 MB.
  EXPECT_LT(manyIn.tellg(), 1500 * 250 + 20000);
}

// Lines and frames between texts leave the texts where they were put, and show where they were drawn;
// a face without an italic or a bold of its own is leaned or thickened and stays text.
TEST(PdfWriterTest, TextLinesFramesAndSyntheticStylesStayInPlace) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("mixed.pdf");
  LogFont styled = Face("Droid Sans Fallback", 60);
  styled.lfItalic = 1;
  styled.lfWeight = FW_BOLD;
  WriteOurs(file, Letter(300), {[&styled](DeviceContext& dc) {
              dc.SetFont(Face("Liberation Sans", 60));
              dc.TextOut(100, 100, "alpha", 5);
              dc.MoveTo(100, 400);
              dc.LineTo(1100, 400);
              dc.TextOut(500, 100, "beta", 4);
              dc.Rectangle(100, 600, 1100, 900);
              dc.SetFont(styled);
              dc.TextOut(100, 200, "gamma", 5);
              dc.SetFont(Face("Liberation Sans", 60));
              dc.TextOut(900, 200, "delta", 5);
            }});
  const std::vector<PdfWord> words = PdfWords(file);
  ASSERT_EQ(words.size(), 4u);
  const struct {
    const char* text;
    int x;
  } wanted[] = {{"alpha", 100}, {"beta", 500}, {"gamma", 100}, {"delta", 900}};
  for (const auto& w : wanted) {
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const PdfWord& word) { return word.text == w.text; });
    ASSERT_NE(found, words.end()) << w.text;
    EXPECT_NEAR(found->xMin, 18 + w.x * 0.24, 0.5) << w.text;
  }
  // The line and the frame: from 24 to 264 points across, the frame's bottom 216 points from the top.
  const testing::PdfInk ink = testing::PdfInkOfPage(file, 1);
  EXPECT_NEAR(ink.left, 42, 1);
  EXPECT_NEAR(ink.right, 282, 2);
  EXPECT_NEAR(ink.bottom, 18 + 216, 2);
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
  EXPECT_EQ(Outcome("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file}), "0\n");
}

// The document's information: its title, the program that made it, and when.
TEST(PdfWriterTest, TheDocumentSaysItsTitleCreatorAndDate) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("info.pdf");
  PdfJobDC dc(Letter(300), std::make_unique<FileSink>(file), PdfJobDC::Title::JobName);
  ASSERT_GT(dc.StartDoc("Grüße (1 of 2) \\ ünd"), 0);
  dc.TextOut(0, 0, "x", 1);
  ASSERT_GT(dc.EndDoc(), 0);
  const std::string info = RunProgram("/usr/bin/pdfinfo", {file}).out;
  EXPECT_NE(info.find("Title:           Grüße (1 of 2) \\ ünd\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Quira 10\n"), std::string::npos) << info;
  const QString year = QDateTime::currentDateTime().toString(QStringLiteral("yyyy"));
  EXPECT_NE(info.find("CreationDate:"), std::string::npos) << info;
  EXPECT_NE(info.find(year.toStdString()), std::string::npos) << info;
}

struct NumberCase {
  std::int64_t sixtyfourths;
  const char* written;
};

// Places are written exactly, in as few digits as they take.
TEST(PdfWriterTest, PlacesAreWrittenExactly) {
  for (const NumberCase& c : {NumberCase{0, "0"}, NumberCase{64, "1"}, NumberCase{-64, "-1"}, NumberCase{1, "0.015625"},
                              NumberCase{-33, "-0.515625"}, NumberCase{32, "0.5"},
                              NumberCase{64 * 12600 + 48, "12600.75"}, NumberCase{-1, "-0.015625"}}) {
    EXPECT_EQ(pdf::Fixed64(c.sixtyfourths), c.written) << c.sixtyfourths;
  }
  EXPECT_EQ(pdf::Decimal(600.09765625, 6), "600.097656");
  EXPECT_EQ(pdf::Decimal(-0.00001, 3), "0");
  EXPECT_EQ(pdf::Decimal(2.5, 6), "2.5");
  EXPECT_EQ(pdf::Decimal(1000, 3), "1000");
}

}  // namespace
}  // namespace quira::platform
