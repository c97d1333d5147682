#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/painter_surface.h"
#include "platform/qt/qt_fonts.h"
#include "printers/pdf_job.h"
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
  JobResult Begin(std::string_view) override {
    file_ = std::fopen(path_.c_str(), "wb");
    return file_ != nullptr ? JobResult::Done : JobResult::Failed;
  }
  JobResult Write(const char* data, std::size_t size) override {
    return std::fwrite(data, 1, size, file_) == size ? JobResult::Done : JobResult::Failed;
  }
  JobResult Finish() override {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed ? JobResult::Done : JobResult::Failed;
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

FontRequest Face(const char* name, std::int16_t cellHeight) {
  FontRequest font;
  font.height = cellHeight;
  font.weight = kRegularWeight;
  font.face = name;
  return font;
}

using Drawing = std::function<void(PageSurface&)>;

// The pages as our writer writes them; a new page before each drawing but the first.
void WriteOurs(const std::string& path, const PageFormat& format, const std::vector<Drawing>& pages) {
  PdfJob dc(format, std::make_unique<FileSink>(path), PdfJob::Title::JobName);
  ASSERT_EQ(dc.begin("the job"), JobResult::Done);
  for (const Drawing& page : pages) {
    page(dc);
    ASSERT_EQ(dc.endPage(), JobResult::Done);
  }
  ASSERT_EQ(dc.finish(), JobResult::Done);
}

// The same page as the toolkit's PDF engine draws it through the window's painter context: what the
// print path wrote before it had a writer of its own.
void WriteWithQt(const std::string& path, const PageFormat& format, const Drawing& page) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setResolution(format.dpi);
  writer.setPageLayout(format.Layout());
  QPainter painter(&writer);
  painter.setClipRect(QRect(0, 0, format.HorzRes(), format.VertRes()));
  PainterSurface dc(painter, format.dpi);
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
Drawing Lines(const FontRequest& font, const std::vector<std::string>& lines) {
  return [font, lines](PageSurface& dc) {
    dc.setFont(font);
    const int cell = font.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      dc.setOrigin(0, static_cast<int>(i) * cell);
      const std::string& line = lines[i];
      const std::size_t split = line.find("  ");
      if (i % 3 == 2 && split != std::string::npos && split > 0) {
        dc.drawText(0, 0, std::string_view(line.data(), static_cast<std::size_t>(static_cast<int>(split))));
        const std::string rest = line.substr(split);
        const int pushed = dc.textWidth(std::string_view(line.data(), split)) + cell * 2 + 3;
        dc.drawText(pushed, 0, rest);
      } else {
        dc.drawText(0, 0, line);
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
// A word's text with each character in its compatibility form. The toolkit names a glyph by the first
// character that the face maps to it, and a face of CJK ideographs maps a Kangxi radical to the
// ideograph it looks like (U+2F42 to U+6587): that word then reads back as radicals, which fold to the
// ideographs that were drawn.
std::string Folded(const std::string& text) {
  return QString::fromStdString(text).normalized(QString::NormalizationForm_KC).toStdString();
}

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

// The words as one reading of them: a word that poppler reads as two where one face's glyphs give way to
// another's with no gap between them is one, with the first piece's box but the last one's right end.
// Whether it cuts there depends on the order that the glyphs were written in, which is the toolkit's, a
// face at a time, in its painter's files, and the line's own from left to right in ours.
std::vector<PdfWord> Abutting(const std::vector<PdfWord>& words, double pitch) {
  std::vector<PdfWord> joined;
  for (const PdfWord& word : InLineOrder(words, pitch)) {
    if (!joined.empty()) {
      PdfWord& last = joined.back();
      const bool sameLine = last.page == word.page && word.yMin < last.yMax && last.yMin < word.yMax;
      if (sameLine && std::abs(word.xMin - last.xMax) < 0.01) {
        last.text += word.text;
        last.xMax = word.xMax;
        continue;
      }
    }
    joined.push_back(word);
  }
  return joined;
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
// More glyphs of one face than codes of one byte: the text goes on by the glyphs' ids, in the same places.
std::vector<std::string> ManyGlyphs() {
  std::vector<std::string> lines;
  std::u32string line;
  for (char32_t c = 0xC0; c < 0x250; ++c) {
    line += c;
    if (line.size() % 9 == 8) line += U' ';
    if (line.size() >= 45) {
      lines.push_back(QString::fromUcs4(line.data(), static_cast<qsizetype>(line.size())).toStdString());
      line.clear();
    }
  }
  lines.push_back("and after them, plain ASCII again: (parentheses) \\ back-slashes");
  return lines;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Each word starts where the toolkit's painter puts it, on the same line, and reads back as the text that
// was drawn. The painter cuts its places to a 64th of a dot, and ours are the places measured, so a word
// may start up to that 64th away, and no further than a thousandth of a point beyond it.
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
  const std::vector<PdfWord> got = Abutting(PdfWords(ours), pitch);
  const std::vector<PdfWord> wanted = Abutting(PdfWords(qt), pitch);
  ASSERT_EQ(got.size(), wanted.size());
  ASSERT_GT(got.size(), lines.size());
  const double em = c.cell * 72.0 / c.dpi;
  const double cut = 72.0 / c.dpi / 64;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(Folded(got[i].text), Folded(wanted[i].text)) << i;
    EXPECT_NEAR(got[i].xMin, wanted[i].xMin, cut + 0.001) << got[i].text;
    EXPECT_NEAR(got[i].yMin, wanted[i].yMin, cut + 0.001) << got[i].text;
    EXPECT_NEAR(got[i].yMax, wanted[i].yMax, cut + 0.001) << got[i].text;
    // The toolkit writes a face's widths cut to whole thousandths of an em; ours are the advances.
    EXPECT_NEAR(got[i].xMax, wanted[i].xMax, em / 1000 * std::max<std::size_t>(1, got[i].text.size()) + cut + 0.001)
        << got[i].text;
  }
  std::string drawn;
  for (const std::string& line : lines) drawn += WithoutBlanks(line);
  std::string read;
  for (const PdfWord& word : got) read += word.text;
  EXPECT_EQ(read, drawn);
}

// Each word of a line of text that needs no shaping starts where the font system's measure, the one that
// the fit uses, puts it, to a thousandth of a point, however many words and blanks come before it.
class MeasuredPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MeasuredPlacementTest, WordsStartWhereTheTextWasMeasured) {
  const PlacementCase& c = GetParam();
  std::vector<std::string> lines;
  for (const std::string& line : c.lines()) {
    if (QString::fromStdString(line).toLatin1().toStdString() == line) lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 5U);
  testing::TempDir dir;
  const PageFormat format = Letter(c.dpi);
  const FontRequest font = Face(c.face, c.cell);
  const std::string ours = dir.PathOf("ours.pdf");
  WriteOurs(ours, format, {[&](PageSurface& dc) {
              dc.setFont(font);
              for (std::size_t i = 0; i < lines.size(); ++i) {
                dc.setOrigin(0, static_cast<int>(i) * c.cell);
                dc.drawText(
                    0, 0,
                    std::string_view(lines[i].data(), static_cast<std::size_t>(static_cast<int>(lines[i].size()))));
              }
            }});
  // The measure gives display pixels for a cell of as many pixels as the page's cell has dots.
  QtFontSystem fonts;
  const std::unique_ptr<TextMeasure> measure = fonts.MeasureText(font);
  std::vector<std::pair<std::string, double>> wanted;
  for (const std::string& line : lines) {
    for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      wanted.emplace_back(line.substr(at, end - at),
                          18 + measure->Advance(line.data(), static_cast<int>(at)) * 72 / c.dpi);
      at = line.find_first_not_of(' ', end);
    }
  }
  const std::vector<PdfWord> got = InLineOrder(PdfWords(ours), c.cell * 72.0 / c.dpi);
  ASSERT_EQ(got.size(), wanted.size());
  double worst = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].text, wanted[i].first) << i;
    worst = std::max(worst, std::abs(got[i].xMin - wanted[i].second));
  }
  EXPECT_LE(worst, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlacementTest,
                         ::testing::Values(PlacementCase{"SampleInCourier", "Courier New", 40, 300, Sample},
                                           PlacementCase{"StdioInArial", "Arial", 36, 300, StdioHeader},
                                           PlacementCase{"LicenceInTimesAt1200", "Times New Roman", 150, 1200, Licence},
                                           PlacementCase{"ScriptsInDejaVu", "DejaVu Sans", 90, 600, Scripts},
                                           PlacementCase{"ManyGlyphsOfOneFace", "DejaVu Sans", 90, 600, ManyGlyphs}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Texts, MeasuredPlacementTest,
                         ::testing::Values(PlacementCase{"SampleInCourier", "Courier New", 40, 300, Sample},
                                           PlacementCase{"StdioInArial", "Arial", 36, 300, StdioHeader},
                                           PlacementCase{"LicenceInTimesAt1200", "Times New Roman", 150, 1200,
                                                         Licence}),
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
    // Its own encoding of one-byte codes, embedded, subset, with a Unicode map.
    EXPECT_NE(row.find("Custom           yes yes yes"), std::string::npos) << row;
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
                                           FaceCase{"P052", "P052-Roman", "CID Type 0C (OT)"},
                                           FaceCase{"Noto Sans CJK JP", "NotoSansCJKjp-Regular", "CID Type 0C (OT)"}));

// A face of Type 1 outlines gives no tables to embed: its glyphs are drawn as outlines, and show.
// A face's first glyphs take codes of one byte through its own encoding; the glyphs past them go by
// their ids through a second font of the same face, and both read back as the text.
TEST(PdfWriterTest, AFaceOfMoreGlyphsThanOneByteCodesGoesOnByGlyphIds) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("many.pdf");
  const std::vector<std::string> lines = ManyGlyphs();
  WriteOurs(file, Letter(600), {Lines(Face("DejaVu Sans", 90), lines)});
  std::istringstream rows(Outcome("/usr/bin/pdffonts", {file}));
  std::string row;
  std::vector<std::string> encodings;
  while (std::getline(rows, row)) {
    if (row.find("+DejaVuSans ") != 6) continue;
    EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    encodings.push_back(row.substr(55, 10));
  }
  EXPECT_EQ(encodings, (std::vector<std::string>{"Custom    ", "Identity-H"}));
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
  EXPECT_EQ(Outcome("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file}), "0\n");
  std::string drawn;
  for (const std::string& line : lines) drawn += WithoutBlanks(line);
  std::string read;
  for (const PdfWord& word : PdfWords(file)) read += word.text;
  EXPECT_EQ(read, drawn);
}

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
  WriteOurs(large, sheet, {[](PageSurface& dc) {
              dc.setFont(Face("Liberation Mono", 40));
              for (int column = 0; column < kColumns; ++column) {
                for (int row = 0; row < kRows; ++row) {
                  const std::string line = "L" + std::to_string(10000 + column * kRows + row) + " of a page";
                  dc.drawText(column * 400, row * 40, line);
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

// The gaps between words are written as the widths of the blanks that they are, the same figure for
// the same gap wherever it falls on the page, which is what lets a page of text deflate to little.
TEST(PdfWriterTest, GapsBetweenWordsAreWrittenAsTheirBlanks) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("gaps.pdf");
  const std::string plain = dir.PathOf("plain.pdf");
  std::vector<std::string> lines = StdioHeader();
  for (const std::string& line : Licence()) lines.push_back(line);
  lines.resize(110);
  WriteOurs(file, Letter(300), {Lines(Face("Arial", 28), lines)});
  ASSERT_EQ(Outcome("/usr/bin/qpdf", {"--qdf", "--object-streams=disable", file, plain}).substr(0, 2), "0\n");
  std::ifstream in(plain, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The figures between a string's end and the next one's start, in the arrays of TJ.
  std::map<std::string, int> gaps;
  for (std::size_t at = content.find(")-"); at != std::string::npos; at = content.find(")-", at + 1)) {
    const std::size_t end = content.find('(', at);
    if (end != std::string::npos && end - at < 16) ++gaps[content.substr(at + 1, end - at - 1)];
  }
  ASSERT_FALSE(gaps.empty());
  const auto most =
      std::max_element(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const double blank = std::stod(most->first);
  for (const auto& [gap, count] : gaps) {
    const double blanks = std::stod(gap) / blank;
    EXPECT_NEAR(blanks, std::round(blanks), 1e-6) << gap << " after " << most->first << ", " << count << " times";
  }
  EXPECT_LT(gaps.size(), 40U);
}

// Lines and frames between texts leave the texts where they were put, and show where they were drawn;
// a face without an italic or a bold of its own is leaned or thickened and stays text.
TEST(PdfWriterTest, TextLinesFramesAndSyntheticStylesStayInPlace) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("mixed.pdf");
  FontRequest styled = Face("Droid Sans Fallback", 60);
  styled.italic = 1;
  styled.weight = kBoldWeight;
  WriteOurs(file, Letter(300), {[&styled](PageSurface& dc) {
              dc.setFont(Face("Liberation Sans", 60));
              dc.drawText(100, 100, std::string_view("alpha", 5));
              dc.drawLine(100, 400, 1100, 400);
              dc.drawText(500, 100, std::string_view("beta", 4));
              dc.drawRectangle(100, 600, 1100, 900);
              dc.setFont(styled);
              dc.drawText(100, 200, std::string_view("gamma", 5));
              dc.setFont(Face("Liberation Sans", 60));
              dc.drawText(900, 200, std::string_view("delta", 5));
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
  PdfJob dc(Letter(300), std::make_unique<FileSink>(file), PdfJob::Title::JobName);
  ASSERT_EQ(dc.begin("Grüße (1 of 2) \\ ünd"), JobResult::Done);
  dc.drawText(0, 0, std::string_view("x", 1));
  ASSERT_EQ(dc.finish(), JobResult::Done);
  const std::string info = RunProgram("/usr/bin/pdfinfo", {file}).out;
  EXPECT_NE(info.find("Title:           Grüße (1 of 2) \\ ünd\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Quira 10\n"), std::string::npos) << info;
  const QString year = QDateTime::currentDateTime().toString(QStringLiteral("yyyy"));
  EXPECT_NE(info.find("CreationDate:"), std::string::npos) << info;
  EXPECT_NE(info.find(year.toStdString()), std::string::npos) << info;
}

// A line or paragraph separator is a blank on the page, in a line of text and in the title line drawn
// to the left of its point, and never hides what follows it.
TEST(PdfWriterTest, SeparatorsAreBlanksThatHideNothing) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("separators.pdf");
  WriteOurs(file, Letter(300), {[](PageSurface& dc) {
              dc.setFont(Face("Arial", 60));
              dc.drawText(0, 100, "first\xE2\x80\xA8line goes on");
              dc.drawText(0, 200, "second\xE2\x80\xA9paragraph goes on");
              dc.setAlign(Align::BottomRight);
              dc.drawText(2400, 400, "title\xE2\x80\xA8name.txt 1/1");
            }});
  const std::string text = RunProgram("/usr/bin/pdftotext", {"-raw", file, "-"}).out;
  EXPECT_NE(text.find("first line goes on\n"), std::string::npos) << text;
  EXPECT_NE(text.find("second paragraph goes on\n"), std::string::npos) << text;
  EXPECT_NE(text.find("title name.txt 1/1\n"), std::string::npos) << text;
}

// Lines marked as lines become the paragraphs of the document's structure in the order they were
// drawn, whatever else a line draws between its glyphs (a box for a character that no face has, the
// outlines of a face without tables); what is marked as the page's own stays out of the structure. A
// line is one marked sequence, but for the spans that say what their glyphs or boxes stand for, which
// are sequences of the line's own between its others (the box's glyph is a blank that holds its text). The
// marks and text objects nest as PDF wants them, which qpdf and Ghostscript check.
TEST(PdfWriterTest, MarkedLinesAreTheStructureAndArtifactsAreNot) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("tagged.pdf");
  WriteOurs(file, Letter(300),
            {[](PageSurface& dc) {
               dc.setFont(Face("Arial", 60));
               dc.beginMarked(Marked::Artifact);
               dc.drawText(1000, 0, "title of the page");
               dc.endMarked();
               dc.beginMarked(Marked::Line);
               dc.drawText(0, 100, "first line");
               dc.drawText(600, 100, "in two pieces");
               dc.endMarked();
               dc.beginMarked(Marked::Artifact);
               dc.drawLine(0, 260, 40, 260);
               dc.endMarked();
               dc.beginMarked(Marked::Line);
               dc.drawText(0, 200, "boxed \xEE\x80\x80 text");
               dc.endMarked();
               dc.beginMarked(Marked::Line);
               dc.setFont(Face("Nimbus Sans", 60));
               dc.drawText(0, 300, "outlines");
               dc.setFont(Face("Arial", 60));
               dc.drawText(600, 300, "and glyphs");
               dc.endMarked();
             },
             [](PageSurface& dc) {
               dc.beginMarked(Marked::Line);
               dc.drawText(0, 100, "second page");
               dc.endMarked();
             }});
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
  EXPECT_EQ(Outcome("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file}), "0\n");
  EXPECT_NE(RunProgram("/usr/bin/pdfinfo", {file}).out.find("Tagged:          yes\n"), std::string::npos);
  const std::string tree = RunProgram("/usr/bin/pdfinfo", {"-struct-text", file}).out;
  EXPECT_EQ(tree,
            "Document\n  P (block)\n    \"firstlineintwopieces\"\n  P (block)\n    \"boxed\"\n    \" \"\n    \"text\"\n"
            "  P (block)\n    \"andglyphs\"\n  P (block)\n    \"secondpage\"\n")
      << tree;
  // The page's own text is still on the page, and the box reads as the character it stands for.
  const std::string text = RunProgram("/usr/bin/pdftotext", {"-raw", file, "-"}).out;
  EXPECT_NE(text.find("title of the page"), std::string::npos) << text;
  EXPECT_NE(text.find("boxed \xEE\x80\x80 text\n"), std::string::npos) << text;
}

// Pages that mark only their own drawing, a title and no line of text, make a sound tagged document
// whose structure is a Document with no children.
TEST(PdfWriterTest, PagesOfArtifactsAloneHaveAnEmptyStructure) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("artifacts.pdf");
  const Drawing title = [](PageSurface& dc) {
    dc.setFont(Face("Arial", 60));
    dc.beginMarked(Marked::Artifact);
    dc.drawText(1000, 0, "title of the page");
    dc.endMarked();
  };
  WriteOurs(file, Letter(300), {title, title});
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
  EXPECT_NE(RunProgram("/usr/bin/pdfinfo", {file}).out.find("Tagged:          yes\n"), std::string::npos);
  EXPECT_EQ(RunProgram("/usr/bin/pdfinfo", {"-struct-text", file}).out, "Document\n");
}

// A page drawn without marks is no tagged document.
TEST(PdfWriterTest, UnmarkedPagesAreNotTagged) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("plain.pdf");
  WriteOurs(file, Letter(300), {Lines(Face("Arial", 60), {"a line", "another"})});
  EXPECT_NE(RunProgram("/usr/bin/pdfinfo", {file}).out.find("Tagged:          no\n"), std::string::npos);
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
}

// The information is also the document's XMP metadata, which viewers and file managers read.
TEST(PdfWriterTest, TheMetadataSaysTheTitleCreatorAndDates) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("meta.pdf");
  PdfJob dc(Letter(300), std::make_unique<FileSink>(file), PdfJob::Title::JobName);
  ASSERT_EQ(dc.begin("Grüße & <notes>.txt"), JobResult::Done);
  dc.drawText(0, 0, std::string_view("x", 1));
  ASSERT_EQ(dc.finish(), JobResult::Done);
  const std::string meta = RunProgram("/usr/bin/pdfinfo", {"-meta", file}).out;
  EXPECT_NE(meta.find("<rdf:li xml:lang=\"x-default\">Grüße &amp; &lt;notes&gt;.txt</rdf:li>"), std::string::npos)
      << meta;
  EXPECT_NE(meta.find("<xmp:CreatorTool>Quira 10</xmp:CreatorTool>"), std::string::npos) << meta;
  const std::string year = QDateTime::currentDateTime().toString(QStringLiteral("yyyy")).toStdString();
  EXPECT_NE(meta.find("<xmp:CreateDate>" + year), std::string::npos) << meta;
  EXPECT_NE(meta.find("<xmp:ModifyDate>" + year), std::string::npos) << meta;
  const std::string info = RunProgram("/usr/bin/pdfinfo", {file}).out;
  EXPECT_NE(info.find("Title:           Grüße & <notes>.txt\n"), std::string::npos) << info;
  EXPECT_NE(info.find("ModDate:"), std::string::npos) << info;
  EXPECT_EQ(Outcome("/usr/bin/qpdf", {"--check", file}).substr(0, 2), "0\n");
}

struct NumberCase {
  std::int64_t steps;
  const char* written;
};

// Places are written exactly, in as few digits as they take.
TEST(PdfWriterTest, PlacesAreWrittenExactly) {
  constexpr std::int64_t unit = pdf::kPlaceSteps;
  for (const NumberCase& c : {NumberCase{0, "0"}, NumberCase{unit, "1"}, NumberCase{-unit, "-1"},
                              NumberCase{1, "0.000244140625"}, NumberCase{-unit / 2 - 1, "-0.500244140625"},
                              NumberCase{unit / 2, "0.5"}, NumberCase{unit * 12600 + unit / 4 * 3, "12600.75"},
                              NumberCase{-1, "-0.000244140625"}, NumberCase{unit - 1, "0.999755859375"}}) {
    EXPECT_EQ(pdf::FixedPlace(c.steps), c.written) << c.steps;
  }
  EXPECT_EQ(pdf::Decimal(600.09765625, 6), "600.097656");
  EXPECT_EQ(pdf::Decimal(-0.00001, 3), "0");
  EXPECT_EQ(pdf::Decimal(2.5, 6), "2.5");
  EXPECT_EQ(pdf::Decimal(1000, 3), "1000");
}

}  // namespace
}  // namespace quira::platform
