#include "platform/qt/painter_surface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt/qt_fonts.h"
#include "printers/pdf_job.h"
#include "support/pdf_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

using testing::PdfWord;
using testing::PdfWords;

constexpr int kDpi = 300;

double Points(int deviceUnits) {
  return deviceUnits * 72.0 / kDpi;
}

FontRequest Arial(std::int16_t cellHeight) {
  FontRequest font;
  font.height = cellHeight;
  font.weight = kRegularWeight;
  font.kind = FaceKind::Sans;
  font.face = "Arial";
  return font;
}

// Draws on one A4 page without margins, so that device (x, y) is x * 72 / dpi points from the top left.
void DrawPdf(const std::string& file, const std::function<void(PainterSurface&)>& draw, int dpi = kDpi) {
  QPdfWriter writer(QString::fromStdString(file));
  writer.setResolution(dpi);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&writer);
  PainterSurface dc(painter, dpi);
  draw(dc);
}

// The same, giving the words that the page shows.
std::vector<PdfWord> Draw(const std::function<void(PainterSurface&)>& draw) {
  testing::TempDir dir;
  const std::string file = dir.PathOf("page.pdf");
  DrawPdf(file, draw);
  return PdfWords(file);
}

QImage WhiteImage() {
  QImage image(1600, 160, QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
  image.fill(Qt::white);
  return image;
}

void Text(PainterSurface& dc, int x, int y, const std::string& text) {
  dc.drawText(x, y, text);
}

TEST(PainterSurface, DrawsUtf8AndWindows1252AsTheTextTheyAre) {
  const FontRequest font = Arial(60);
  const std::vector<PdfWord> words = Draw([&](PainterSurface& dc) {
    dc.setFont(font);
    Text(dc, 100, 100,
         "Gr\xC3\xBC\xC3\x9F"
         "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1");  // UTF-8
    Text(dc, 100, 300,
         "caf\xE9 \x80"
         "5");  // Windows-1252
    // A sign that Arial's twin lacks is drawn by a face that has it.
    Text(dc, 100, 500, "done \xE2\x9C\x93");
  });
  std::vector<std::string> texts;
  for (const PdfWord& word : words) texts.push_back(word.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Grüße", "Ωμέγα", "café", "€5", "done", "✓"}));
}

struct AlignCase {
  Align align;
  const char* name;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
  *os << c.name;
}

class PainterAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(PainterAlignTest, PlacesTheCellAsTheAlignmentSays) {
  const Align align = GetParam().align;
  const FontRequest font = Arial(100);
  const std::vector<PdfWord> words = Draw([&](PainterSurface& dc) {
    dc.setFont(font);
    dc.setAlign(align);
    dc.setOrigin(1000, 1000);
    Text(dc, 200, 0, "Hxg");
  });
  ASSERT_EQ(words.size(), 1u);
  const PdfWord& word = words[0];
  const double x = Points(1200);
  const double y = Points(1000);
  // poppler's box is the cell: from the ascent above the baseline to the descent below it.
  const double cell = word.yMax - word.yMin;
  EXPECT_NEAR(cell, Points(100), 1.0);
  if (align == Align::BottomRight) {
    EXPECT_NEAR(word.xMax, x, 1.0);
  } else {
    EXPECT_NEAR(word.xMin, x, 1.0);
  }
  if (align == Align::BottomRight) {
    EXPECT_NEAR(word.yMax, y, 1.0);
  } else {
    EXPECT_NEAR(word.yMin, y, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, PainterAlignTest,
                         ::testing::Values(AlignCase{Align::TopLeft, "TopLeft"},
                                           AlignCase{Align::BottomRight, "BottomRight"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PainterSurface, LinesDrawnOneCellApartDoNotOverlap) {
  const FontRequest font = Arial(42);
  const std::vector<PdfWord> words = Draw([&](PainterSurface& dc) {
    dc.setFont(font);
    for (int row = 0; row < 3; ++row) {
      dc.setOrigin(100, 100 + row * 42);
      Text(dc, 0, 0, "Hgjy");
    }
  });
  ASSERT_EQ(words.size(), 3u);
  for (std::size_t i = 1; i < words.size(); ++i) {
    EXPECT_NEAR(words[i].yMin, words[i - 1].yMax, 0.3) << i;
  }
}

struct MeasuredCase {
  const char* name;
  const char* text;
};

void PrintTo(const MeasuredCase& c, std::ostream* os) {
  *os << c.name;
}

// A job's bytes kept in memory.
class MemorySink final : public JobSink {
 public:
  JobResult Begin(std::string_view) override { return JobResult::Done; }
  JobResult Write(const char* data, std::size_t size) override {
    bytes_.append(data, size);
    return JobResult::Done;
  }
  JobResult Finish() override { return JobResult::Done; }
  void Discard() override { bytes_.clear(); }
  std::string Description() const override { return "memory"; }

 private:
  std::string bytes_;
};

const std::string kBlanksAfterAnIdeograph = "\xE4\xB8\xAD" + std::string(100, ' ') + "fit";

class MeasuredTextTest : public ::testing::TestWithParam<MeasuredCase> {};

// What the fit measures is what a page draws: the font system's measure at a cell of 100 display pixels,
// scaled to a cell of 250 device units, is the width that the surface gives the same text, whether
// it is set glyph by glyph, shaped, taken from other faces or drawn as boxes for what no face has.
TEST_P(MeasuredTextTest, IsTheWidthThatIsDrawn) {
  const FontRequest face = Arial(100);
  QtFontSystem fonts;
  const std::unique_ptr<TextMeasure> measure = fonts.MeasureText(face);
  const std::string text = GetParam().text;
  const double advance100 = measure->Advance(text.data(), static_cast<int>(text.size()));
  EXPECT_GT(advance100, 0);
  const FontRequest font = Arial(250);
  QImage image = WhiteImage();
  QPainter painter(&image);
  PainterSurface dc(painter, kDpi);
  dc.setFont(font);
  const int drawn = dc.textWidth(text);
  EXPECT_NEAR(drawn, advance100 * 2.5, 1.0);
  // The PDF job sets text where the painter does.
  PageFormat format;
  format.widthPoints = 612;
  format.heightPoints = 792;
  format.dpi = kDpi;
  PdfJob job(format, std::make_unique<MemorySink>(), PdfJob::Title::None);
  ASSERT_EQ(job.begin("measured"), JobResult::Done);
  job.setFont(font);
  EXPECT_EQ(job.textWidth(text), drawn);
  job.abort();
}

// A run that prints what it measures keeps what the measure shaped, and the page draws it as it would
// have drawn the text shaped anew: the same faces at the same size, glyphs, places, boxes and advance.
TEST_P(MeasuredTextTest, KeptFromTheMeasureIsWhatShapingAnewGives) {
  const std::string text = GetParam().text;
  const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFont font = RealiseFont(Arial(250), kDpi);
  const double em = EmPixels(font, kDpi);
  const Faces faces = FacesFor(RawFontOf(font, em), string);
  const ShapedText anew = ShapeText(font, string, em, faces);

  QtFontSystem fonts;
  fonts.KeepShapedText(true);
  const std::unique_ptr<TextMeasure> measure = fonts.MeasureText(Arial(100));
  measure->Advance(text.data(), static_cast<int>(text.size()));
  const std::size_t kept = KeptShapedLines();
  const ShapedText taken = ShapeText(font, string, em, faces);
  const std::size_t left = KeptShapedLines();
  fonts.KeepShapedText(false);
  // Where the measure shaped the line whole, the print takes it; text that it measured by the character
  // (ideographs, kana, hangul) or without shaping leaves nothing of the line to take.
  EXPECT_TRUE(left == kept || left + 1 == kept) << kept << " kept, " << left << " left";
  EXPECT_EQ(KeptShapedLines(), 0u) << "nothing is kept once keeping ends";

  EXPECT_EQ(taken.advance, anew.advance);
  ASSERT_EQ(taken.runs.size(), anew.runs.size());
  for (qsizetype i = 0; i < anew.runs.size(); ++i) {
    EXPECT_EQ(taken.runs[i].rawFont().familyName(), anew.runs[i].rawFont().familyName());
    EXPECT_EQ(taken.runs[i].rawFont().pixelSize(), anew.runs[i].rawFont().pixelSize());
    EXPECT_EQ(taken.runs[i].glyphIndexes(), anew.runs[i].glyphIndexes());
    EXPECT_EQ(taken.runs[i].positions(), anew.runs[i].positions());
  }
  EXPECT_EQ(taken.missing, anew.missing);
}

// Which lines are kept for the print, and that each is taken once.
TEST(KeptShapedText, IsWhatTheMeasureShapedWholeAndIsTakenOnce) {
  const QFont font = RealiseFont(Arial(250), kDpi);
  const double em = EmPixels(font, kDpi);
  QtFontSystem fonts;
  const std::unique_ptr<TextMeasure> measure = fonts.MeasureText(Arial(100));
  const std::string arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 12";
  const QString string = QString::fromUtf8(arabic.data(), static_cast<qsizetype>(arabic.size()));
  measure->Advance(arabic.data(), static_cast<int>(arabic.size()));
  EXPECT_EQ(KeptShapedLines(), 0u) << "nothing is kept unless told";

  fonts.KeepShapedText(true);
  measure->Advance("plain Latin", 11);
  EXPECT_EQ(KeptShapedLines(), 0u) << "text that needs no shaping is not shaped";
  measure->Advance(arabic.data(), static_cast<int>(arabic.size()));
  measure->Advance(arabic.data(), static_cast<int>(arabic.size()));
  EXPECT_EQ(KeptShapedLines(), 1u) << "a line measured twice is kept once";
  ShapeText(font, string, em);
  EXPECT_EQ(KeptShapedLines(), 0u) << "the print takes it";
  const ShapedText again = ShapeText(font, string, em);
  EXPECT_FALSE(again.runs.isEmpty()) << "a line printed twice is shaped anew";
  measure->Advance(arabic.data(), static_cast<int>(arabic.size()));
  EXPECT_EQ(KeptShapedLines(), 1u);
  fonts.KeepShapedText(false);
  EXPECT_EQ(KeptShapedLines(), 0u) << "what was kept is let go when keeping ends";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MeasuredTextTest,
    ::testing::Values(MeasuredCase{"Latin", "The quick brown fox"}, MeasuredCase{"Capitals", "WWW MMM"},
                      MeasuredCase{"Chinese", "\xE4\xB8\xAD\xE6\x96\x87 text"},
                      // Kana and ideographs among Latin letters; Hangul, which no face here may have.
                      MeasuredCase{"Japanese",
                                   "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"
                                   "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 ABC"},
                      MeasuredCase{"HindiWords",
                                   "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4"
                                   "\xA4\xE0\xA5\x87 \xE0\xA4\xA6\xE0\xA5\x81\xE0\xA4\xA8"
                                   "\xE0\xA4\xBF\xE0\xA4\xAF\xE0\xA4\xBE, \xE0\xA5\xA7"
                                   "\xE0\xA5\xA8 ok"},
                      MeasuredCase{"ArabicWords",
                                   "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
                                   "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 "
                                   "12"},
                      MeasuredCase{"ThaiWithoutBlanks",
                                   "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA"
                                   "\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB8\x84\xE0\xB8\xA3"
                                   "\xE0\xB8\xB1\xE0\xB8\x9A"},
                      MeasuredCase{"Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ok"},
                      // One ideograph has the whole line shaped, and each of the blanks that line up a
                      // column after it must measure as shaped text sets it, or a difference too small to
                      // see in one adds up to more than a unit.
                      MeasuredCase{"BlanksAfterAnIdeograph", kBlanksAfterAnIdeograph.c_str()},
                      MeasuredCase{"Devanagari",
                                   "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0"
                                   "\xA4\xA4\xE0\xA5\x87 hello"},
                      MeasuredCase{"BoxDrawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90"},
                      MeasuredCase{"PrivateUse", "\xEE\x80\x80 x"}, MeasuredCase{"AControlCharacter", "a\x01z"}),
    [](const auto& info) { return std::string(info.param.name); });

// A character that no face has is a box of its own advance, seen on the page, and the text after it
// stays where the advance puts it.
TEST(PainterSurface, DrawsACharacterThatNoFaceHasAsABox) {
  const FontRequest font = Arial(100);
  QImage image = WhiteImage();
  int boxEnd = 0;
  {
    QPainter painter(&image);
    PainterSurface dc(painter, kDpi);
    dc.setFont(font);
    Text(dc, 20, 20, "\xEE\x80\x80");
    boxEnd = 20 + dc.textWidth(std::string_view("\xEE\x80\x80", 3));
  }
  int inked = 0;
  for (int y = 20; y < 120; ++y) {
    for (int x = 20; x < boxEnd; ++x) inked += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(inked, 100) << "no box where the character is";
  for (int y = 0; y < image.height(); ++y) {
    for (int x = boxEnd + 2; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  }
}

struct SeparatorCase {
  const char* name;
  const char* separator;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
  *os << c.name;
}

class SeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

// The toolkit lays a line or paragraph separator out as the end of a line: drawn so, it would hide the
// rest of the line. It shows as a blank, and the text after it is drawn where the measure puts it.
TEST_P(SeparatorTest, IsABlankAndTheTextAfterItShows) {
  const FontRequest font = Arial(100);
  const std::string text = std::string("ab") + GetParam().separator + "HHHH";
  QImage image = WhiteImage();
  int before = 0;
  int width = 0;
  {
    QPainter painter(&image);
    PainterSurface dc(painter, kDpi);
    dc.setFont(font);
    Text(dc, 20, 20, text);
    before = 20 + dc.textWidth("ab ");
    width = dc.textWidth(text);
    EXPECT_EQ(width, dc.textWidth("ab HHHH"));
  }
  int inked = 0;
  for (int y = 20; y < 120; ++y) {
    for (int x = before; x < 20 + width; ++x) inked += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(inked, 400) << "nothing drawn after the separator";
}

INSTANTIATE_TEST_SUITE_P(Separators, SeparatorTest,
                         ::testing::Values(SeparatorCase{"LineSeparator", "\xE2\x80\xA8"},
                                           SeparatorCase{"ParagraphSeparator", "\xE2\x80\xA9"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShapedCase {
  const char* name;
  const char* text;
};

void PrintTo(const ShapedCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapedTextTest : public ::testing::TestWithParam<ShapedCase> {};

// Text that a face of its own or shaping must set is drawn without its blanks, and must still look
// exactly as the toolkit draws the whole string: the same glyphs in the same places and order. The toolkit
// draws at whole pixels to the em, so the font is asked for by an em of whole pixels.
TEST_P(ShapedTextTest, LooksAsTheToolkitDrawsIt) {
  const FontRequest face = Arial(-100);
  const QFont font = RealiseFont(face, kDpi);
  QImage ours = WhiteImage();
  {
    QPainter painter(&ours);
    PainterSurface dc(painter, kDpi);
    dc.setFont(face);
    Text(dc, 20, 20, GetParam().text);
  }
  QImage theirs = WhiteImage();
  {
    QPainter painter(&theirs);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 20 + ScaleMetrics(font, kDpi).ascent), QString::fromUtf8(GetParam().text));
  }
  EXPECT_NE(ours, WhiteImage()) << "nothing was drawn";
  EXPECT_EQ(ours, theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShapedTextTest,
    ::testing::Values(ShapedCase{"RightToLeftWords",
                                 "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D end"},
                      ShapedCase{"ACombiningAccent", "e\xCC\x81 and  more"},
                      ShapedCase{"ASignFromAnotherFace", "done \xE2\x9C\x93 and \xE2\x9C\x93 too"}),
    [](const auto& info) { return std::string(info.param.name); });

// A surface that only counts the runs of text that reach its engine.
class RunCountingDevice final : public QPaintDevice {
 public:
  int runs() const { return engine_.runs; }
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight:
        return 3000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return kDpi;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 1;
    }
  }

 private:
  struct Engine final : QPaintEngine {
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override { ++runs; }
    Type type() const override { return User; }
    int runs = 0;
  };
  mutable Engine engine_;
};

struct RunCase {
  const char* name;
  std::vector<int> lineTops;  // each line at x = 100
  int runs;                   // that reach the engine
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class GatheredRunsTest : public ::testing::TestWithParam<RunCase> {};

// A cell height whose ascent ends in an odd sixty-fourth of a dot, so that a baseline below y = 1000
// takes four digits and six decimals: one more than the PDF engine writes.
std::int16_t CellWithAnOddAscent() {
  for (std::int16_t cell = 40; cell < 80; ++cell) {
    const FontRequest font = Arial(cell);
    const double ascent = ScaleMetrics(RealiseFont(font, kDpi), kDpi).ascent;
    if (static_cast<int>(ascent * 64) % 2 == 1) return cell;
  }
  return 0;
}

// Lines of one font go out as one run, and a line joins it only where that moves nothing: the PDF engine
// places a run's glyphs by steps written in nine significant digits, so a line that a step from the
// page's origin or from the run's last glyph would place a digit off starts a run of its own.
TEST_P(GatheredRunsTest, LinesOfOneFontAreOneRunWhereTheirPlacesAllowIt) {
  const RunCase& c = GetParam();
  const std::int16_t cell = CellWithAnOddAscent();
  ASSERT_NE(cell, 0);
  const FontRequest font = Arial(cell);
  const auto draw = [&](PainterSurface& dc, bool flushEachLine) {
    dc.setFont(font);
    for (int top : c.lineTops) {
      dc.setOrigin(100, top);
      Text(dc, 0, 0, "Hello, wide world");
      if (flushEachLine) dc.Flush();
    }
  };
  RunCountingDevice device;
  {
    QPainter painter(&device);
    PainterSurface dc(painter, kDpi);
    draw(dc, false);
  }
  EXPECT_EQ(device.runs(), c.runs);
  // And the page shows the words where lines drawn one by one put them, to the last digit poppler gives.
  const auto words = [&](bool flushEachLine) {
    std::vector<std::string> boxes;
    for (const PdfWord& w : Draw([&](PainterSurface& dc) { draw(dc, flushEachLine); })) {
      boxes.push_back(w.text + " " + std::to_string(w.xMin) + " " + std::to_string(w.yMin) + " " +
                      std::to_string(w.xMax));
    }
    return boxes;
  };
  const std::vector<std::string> gathered = words(false);
  EXPECT_EQ(gathered.size(), 3 * c.lineTops.size());
  EXPECT_EQ(gathered, words(true));
}

INSTANTIATE_TEST_SUITE_P(Lines, GatheredRunsTest,
                         ::testing::Values(RunCase{"OneColumnAtTheTop", {100, 200, 300, 400}, 1},
                                           RunCase{"ALineLowDown", {100, 1100, 200}, 3},
                                           RunCase{"TwoLinesLowDown", {100, 200, 1100, 1200}, 3},
                                           RunCase{"OneLine", {100}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TinyCase {
  const char* name;
  int dpi;
  std::int16_t cellHeight;
};

void PrintTo(const TinyCase& c, std::ostream* os) {
  *os << c.name;
}

class TinyTextTest : public ::testing::TestWithParam<TinyCase> {};

// Cells of a fraction of a point, as the candidates with the fewest pages of a long text in six columns
// have them, are still words that a viewer finds, in their places, one cell apart.
TEST_P(TinyTextTest, IsTextAViewerFindsWhereItWasDrawn) {
  const TinyCase& tiny = GetParam();
  const FontRequest font = Arial(tiny.cellHeight);
  testing::TempDir dir;
  const std::string file = dir.PathOf("page.pdf");
  DrawPdf(
      file,
      [&](PainterSurface& dc) {
        dc.setFont(font);
        for (int row = 0; row < 3; ++row) {
          dc.setOrigin(100, 100 + row * tiny.cellHeight);
          Text(dc, 0, 0, "tiny words here");
        }
      },
      tiny.dpi);
  const std::string text = testing::RunProgram("/usr/bin/pdftotext", {"-raw", file, "-"}).out;
  EXPECT_EQ(text, "tiny words here\ntiny words here\ntiny words here\n\f") << tiny.name;
  const std::vector<PdfWord> words = PdfWords(file);
  ASSERT_EQ(words.size(), 9u);
  const double unit = 72.0 / tiny.dpi;
  EXPECT_NEAR(words[0].xMin, 100 * unit, 0.05);
  EXPECT_NEAR(words[3].yMin - words[0].yMin, tiny.cellHeight * unit, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyTextTest,
                         ::testing::Values(TinyCase{"TwoDotsAt300Dpi", 300, 2}, TinyCase{"OneDotAt300Dpi", 300, 1},
                                           TinyCase{"FourDotsAt1200Dpi", 1200, 4},
                                           TinyCase{"ThreeDotsAt1200Dpi", 1200, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The character ranges that a PDF's fonts map their glyphs back to, as a viewer copies text from them.
std::vector<std::string> TextMaps(const std::string& file) {
  const std::string pdf = testing::ReadFile(file);
  std::vector<std::string> maps;
  for (std::size_t at = pdf.find("beginbfrange"); at != std::string::npos; at = pdf.find("beginbfrange", at + 1)) {
    maps.push_back(pdf.substr(at, pdf.find("endbfrange", at) - at));
  }
  return maps;
}

TEST(PainterSurface, TextCopiedFromThePageHasBlanksAndNoTabs) {
  const FontRequest font = Arial(60);
  testing::TempDir dir;
  const std::string file = dir.PathOf("page.pdf");
  DrawPdf(file, [&](PainterSurface& dc) {
    dc.setFont(font);
    Text(dc, 100, 100, "alpha beta  gamma");
    Text(dc, 100, 200, "\xE2\x94\x82 box \xE2\x94\x82");
  });
  const std::vector<std::string> maps = TextMaps(file);
  ASSERT_FALSE(maps.empty()) << "no text map to read";
  for (const std::string& map : maps) {
    EXPECT_EQ(map.find("<0009>"), std::string::npos) << map;
  }
  const std::string text = testing::RunProgram("/usr/bin/pdftotext", {"-raw", file, "-"}).out;
  EXPECT_EQ(text.find('\t'), std::string::npos) << text;
  EXPECT_NE(text.find("alpha beta gamma\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\xE2\x94\x82 box \xE2\x94\x82\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quira::platform
