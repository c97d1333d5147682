#include "fit/fontspec.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>

#include "platform/gdi.h"
#include "platform/qt/qt_fonts.h"

namespace quira {
namespace {

class FontSpecTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = platform::SetFontSystem(&fonts_); }
  void TearDown() override { platform::SetFontSystem(previous_); }

 private:
  platform::QtFontSystem fonts_;
  platform::FontSystem* previous_ = nullptr;
};

TEST_F(FontSpecTest, TheBodyFontIsArialAtACellOf100) {
  FontSpec body(platform::VARIABLE_PITCH | platform::FF_SWISS, "Arial");
  EXPECT_STREQ(body.logFont.lfFaceName, "Arial");
  EXPECT_EQ(body.logFont.lfPitchAndFamily, 0x22);
  EXPECT_EQ(body.logFont.lfWeight, 400);
  EXPECT_EQ(body.logFont.lfQuality, 2);
  EXPECT_EQ(body.logFont.lfHeight, 100);
  EXPECT_EQ(body.logFont.lfWidth, 0);
  EXPECT_EQ(body.hFont, 0u);
  EXPECT_GE(body.height100, 99);
  EXPECT_LE(body.height100, 101);
  // Liberation Sans, Arial's metric twin, averages a little over half its cell height.
  EXPECT_GE(body.width100, 50);
  EXPECT_LE(body.width100, 56);
}

TEST_F(FontSpecTest, BoldIsWiderAndTimesIsNarrower) {
  FontSpec regular(0x22, "Arial");
  FontSpec bold(0x22, "Arial");
  bold.logFont.lfWeight = platform::FW_BOLD;
  bold.Measure();
  FontSpec times(0x12, "Times New Roman");
  EXPECT_GT(bold.width100, regular.width100);
  EXPECT_LT(times.width100, regular.width100);
  EXPECT_EQ(times.height100, 100);
}

TEST_F(FontSpecTest, TheWindowsFacesResolveToTheirMetricTwins) {
  const QFont arial = platform::RealiseFont(FontSpec(0x22, "Arial").logFont, 300);
  EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
  const QFont times = platform::RealiseFont(FontSpec(0x12, "Times New Roman").logFont, 300);
  EXPECT_EQ(QFontInfo(times).family(), "Liberation Serif");
}

TEST_F(FontSpecTest, ACellHeightIsTheCellHeightOnEveryDevice) {
  platform::LogFont font = FontSpec(0x22, "Arial").logFont;
  for (int dpi : {96, 300, 600}) {
    for (std::int16_t height : {24, 42, 70, 333}) {
      font.lfHeight = height;
      const platform::TextMetrics metrics = platform::MeasureFont(platform::RealiseFont(font, dpi), dpi);
      EXPECT_EQ(metrics.tmHeight, height) << dpi << " dpi";
      EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, height) << dpi << " dpi";
    }
  }
}

TEST_F(FontSpecTest, ALongFaceNameIsCutTo31Bytes) {
  FontSpec face(0x22, "A face name that is far longer than thirty-one bytes");
  EXPECT_EQ(std::string(face.logFont.lfFaceName), "A face name that is far longer ");
}

TEST(FontSpecWithoutFonts, MeasuresNothing) {
  FontSpec face(0x22, "Arial");
  EXPECT_EQ(face.height100, 0);
  EXPECT_EQ(face.width100, 0);
}

}  // namespace
}  // namespace quira

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
