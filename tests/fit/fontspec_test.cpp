#include "fit/fontspec.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <cmath>
#include <ostream>
#include <utility>

#include "fit/fit_documents.h"
#include "fit/fit_table.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/page_surface.h"
#include "platform/platform.h"
#include "platform/qt/qt_fonts.h"

namespace quira {
namespace {

class FontSpecTest : public ::testing::Test {
 protected:
  // platform_ borrows fonts_ by address. Members are destroyed in reverse order of declaration, so
  // with fonts_ declared first the pointer holds for as long as platform_ lives.
  FontSpecTest() { platform_.fonts = &fonts_; }

  platform::QtFontSystem fonts_;
  platform::Platform platform_;
};

TEST_F(FontSpecTest, TheBodyFontIsArialAtACellOf100) {
  FontSpec body(platform_, platform::FaceKind::Sans, "Arial");
  EXPECT_EQ(body.fontRequest.face, "Arial");
  EXPECT_EQ(body.fontRequest.kind, platform::FaceKind::Sans);
  EXPECT_EQ(body.fontRequest.weight, 400);
  EXPECT_EQ(body.fontRequest.height, 100);
  EXPECT_EQ(body.fontRequest.width, 0);
  // Arial's own measure at a cell of 100, which Liberation Sans shares.
  EXPECT_EQ(body.height100, 100);
  EXPECT_EQ(body.width100, 40);
}

// The average width of text in a face: its lower-case letters and the blank, each advance weighted by
// how often the letter occurs in a thousand characters, taken from the face itself at the size that
// gives a cell of 100 display pixels.
double WeightedAverageWidth(const platform::FontRequest& measured) {
  static constexpr std::pair<char, int> kWeights[] = {
      {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20}, {'g', 14}, {'h', 42}, {'i', 63},
      {'j', 3},  {'k', 6},  {'l', 35}, {'m', 20}, {'n', 56},  {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49},
      {'s', 56}, {'t', 71}, {'u', 31}, {'v', 10}, {'w', 18},  {'x', 3},  {'y', 18}, {'z', 2},  {' ', 166},
  };
  // Per thousand characters of text.
  static_assert([] {
    int total = 0;
    for (const auto& [letter, weight] : kWeights) total += weight;
    return total;
  }() == 1000);
  const QFont font = platform::RealiseFont(measured, 96);
  QRawFont raw = QRawFont::fromFont(font);
  raw.setPixelSize(font.pointSizeF() * 96 / 72);
  double sum = 0;
  int total = 0;
  for (const auto& [letter, weight] : kWeights) {
    const QList<quint32> glyph = raw.glyphIndexesForString(QString(QChar(letter)));
    const QList<QPointF> advance = raw.advancesForGlyphIndexes(glyph, QRawFont::UseDesignMetrics);
    sum += advance.at(0).x() * weight;
    total += weight;
  }
  return sum / total;
}

struct MeasureCase {
  const char* face;
  platform::FaceKind kind;
  std::int16_t weight;
  bool italic;
  std::int16_t width100;  // Arial, Times New Roman and Courier New measure so too; the styles as Liberation has them
};

void PrintTo(const MeasureCase& c, std::ostream* os) {
  *os << c.face << (c.weight > 400 ? " bold" : "") << (c.italic ? " italic" : "");
}

class FontMeasureTest : public FontSpecTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(FontMeasureTest, TheAverageWidthIsThatOfTextNotOfEveryGlyph) {
  const MeasureCase& c = GetParam();
  FontSpec font(platform_, c.kind, c.face);
  font.fontRequest.weight = c.weight;
  font.fontRequest.italic = c.italic;
  font.Measure();
  EXPECT_EQ(font.height100, 100);
  EXPECT_EQ(font.width100, static_cast<int>(std::lround(WeightedAverageWidth(font.fontRequest))));
  EXPECT_EQ(font.width100, c.width100);
  // Every glyph of the face, accents and symbols included, averages wider than its text.
  const QFontMetricsF all(platform::RealiseFont(font.fontRequest, 96));
  if (c.kind != platform::FaceKind::Fixed) {
    EXPECT_GT(all.averageCharWidth(), font.width100 + 5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FontMeasureTest,
    ::testing::Values(MeasureCase{"Arial", platform::FaceKind::Sans, platform::kRegularWeight, false, 40},
                      MeasureCase{"Times New Roman", platform::FaceKind::Serif, platform::kRegularWeight, false, 36},
                      MeasureCase{"Courier New", platform::FaceKind::Fixed, platform::kRegularWeight, false, 53},
                      MeasureCase{"Arial", platform::FaceKind::Sans, platform::kBoldWeight, false, 43},
                      MeasureCase{"Times New Roman", platform::FaceKind::Serif, platform::kRegularWeight, true, 36}));

// The reference layouts, with the body font measured rather than given.
class ArialLayoutTest : public FontSpecTest, public ::testing::WithParamInterface<testing::ExampleCase> {};

TEST_P(ArialLayoutTest, ComesOutOfTheRealFont) {
  const testing::ExampleCase& c = GetParam();
  const FontSpec arial(platform_, platform::FaceKind::Sans, "Arial");
  PageMetrics metrics;
  metrics.horzRes = 2400;
  metrics.vertRes = 3150;
  metrics.logPixelsY = 300;
  LayoutSettings settings;
  settings.columns = c.columns;
  FitTable table;
  const std::shared_ptr<LineStore> document = testing::MakeDocument(c.lines, 80);
  ASSERT_EQ(ComputeFitTable(table, metrics, settings, arial, document.get()), 0);
  EXPECT_EQ(testing::RowsOf(table), c.rows);
  EXPECT_EQ(table.selected, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Documents, ArialLayoutTest, ::testing::ValuesIn(testing::kReferenceExamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontSpecTest, BoldIsWiderAndTimesIsNarrower) {
  FontSpec regular(platform_, platform::FaceKind::Sans, "Arial");
  FontSpec bold(platform_, platform::FaceKind::Sans, "Arial");
  bold.fontRequest.weight = platform::kBoldWeight;
  bold.Measure();
  FontSpec times(platform_, platform::FaceKind::Serif, "Times New Roman");
  EXPECT_GT(bold.width100, regular.width100);
  EXPECT_LT(times.width100, regular.width100);
  EXPECT_EQ(times.height100, 100);
}

TEST_F(FontSpecTest, TheWindowsFacesResolveToTheirMetricTwins) {
  const QFont arial = platform::RealiseFont(FontSpec(platform_, platform::FaceKind::Sans, "Arial").fontRequest, 300);
  EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
  const QFont times =
      platform::RealiseFont(FontSpec(platform_, platform::FaceKind::Serif, "Times New Roman").fontRequest, 300);
  EXPECT_EQ(QFontInfo(times).family(), "Liberation Serif");
}

TEST_F(FontSpecTest, ACellHeightIsTheCellHeightOnEveryDevice) {
  platform::FontRequest font = FontSpec(platform_, platform::FaceKind::Sans, "Arial").fontRequest;
  for (int dpi : {96, 300, 600}) {
    for (std::int16_t height : {24, 42, 70, 333}) {
      font.height = height;
      const platform::FontMetrics metrics = platform::MeasureFont(platform::RealiseFont(font, dpi), dpi);
      EXPECT_EQ(metrics.height, height) << dpi << " dpi";
      EXPECT_EQ(metrics.ascent + metrics.descent, height) << dpi << " dpi";
    }
  }
}

TEST_F(FontSpecTest, ALongFaceNameIsCutTo31Bytes) {
  FontSpec face(platform_, platform::FaceKind::Sans, "A face name that is far longer than thirty-one bytes");
  EXPECT_EQ(face.fontRequest.face, "A face name that is far longer ");
}

TEST(FontSpecWithoutFonts, MeasuresNothing) {
  const platform::Platform platform;
  FontSpec face(platform, platform::FaceKind::Sans, "Arial");
  EXPECT_EQ(face.height100, 0);
  EXPECT_EQ(face.width100, 0);
}

}  // namespace
}  // namespace quira

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so the variable must
  // be set before that. The offscreen plugin needs no display server.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // app is still alive here, and it refers to argc and argv, which therefore have to outlive it
  // too.
  return RUN_ALL_TESTS();
}
