#include "fit/page_preview.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/page_surface.h"
#include "support/recording_surface.h"

namespace quira {
namespace {

using Calls = std::vector<std::string>;
using testing::RecordingSurface;

constexpr const char* kFramePen = "setPen(pen 2 #0000ff)";
constexpr const char* kSeparatorPen = "setPen(pen 2 #ff0000)";
constexpr const char* kRestore[] = {"setOrigin(0,0)", "setPen(black pen)"};

// Adds the restoring calls so that a case lists only what it draws. Drawing({}) is therefore not
// empty: even a page with nothing to show must reset the origin and the pen, in that order.
Calls Drawing(Calls drawn) {
  drawn.insert(drawn.end(), std::begin(kRestore), std::end(kRestore));
  return drawn;
}

struct PreviewCase {
  const char* name;
  std::int16_t horzRes;
  std::int16_t vertRes;
  std::int16_t columns;
  // The box of a panel whose default font is 7 × 16 unless a case says otherwise.
  std::int16_t right = 147;
  // With the top left corner at (2, 2) the defaults leave a box 145 wide and 42 high, the numbers
  // the scale ratios below are worked from.
  std::int16_t bottom = 44;
  Calls calls;
};

void PrintTo(const PreviewCase& c, std::ostream* os) {
  *os << c.name;
}

class PagePreviewTest : public ::testing::TestWithParam<PreviewCase> {
 protected:
  void SetUp() override {
    const PreviewCase& c = GetParam();
    metrics.horzRes = c.horzRes;
    metrics.vertRes = c.vertRes;
    settings.columns = c.columns;
    DrawPagePreview(dc, 2, 2, c.right, c.bottom, metrics, settings);
  }

  PageMetrics metrics;
  LayoutSettings settings;
  RecordingSurface dc;
};

TEST_P(PagePreviewTest, DrawsTheFrameAndSeparators) {
  EXPECT_EQ(dc.calls, GetParam().calls);
}

// This looks at the state left in dc rather than at the calls, and it runs for the cases that draw
// nothing as well.
TEST_P(PagePreviewTest, LeavesTheContextAsItFoundIt) {
  EXPECT_EQ(dc.originX, 0);
  EXPECT_EQ(dc.originY, 0);
  EXPECT_EQ(dc.pen, platform::kBlackPen);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagePreviewTest,
    ::testing::Values(
        PreviewCase{.name = "PortraitOneColumn",
                    .horzRes = 2400,
                    .vertRes = 3150,
                    .columns = 1,
                    .calls = Drawing({"setOrigin(57,2)", kFramePen, "drawRectangle(0,0,32,44)"})},
        PreviewCase{.name = "PortraitThreeColumns",
                    .horzRes = 2400,
                    .vertRes = 3150,
                    .columns = 3,
                    .calls = Drawing({"setOrigin(57,2)", kFramePen, "drawRectangle(0,0,32,44)", kSeparatorPen,
                                      "drawLine(10,2,10,42)", "drawLine(21,2,21,42)"})},
        PreviewCase{.name = "PortraitSixColumns",
                    .horzRes = 2400,
                    .vertRes = 3150,
                    .columns = 6,
                    .calls = Drawing({"setOrigin(57,2)", kFramePen, "drawRectangle(0,0,32,44)", kSeparatorPen,
                                      "drawLine(5,2,5,42)", "drawLine(10,2,10,42)", "drawLine(16,2,16,42)",
                                      "drawLine(21,2,21,42)", "drawLine(26,2,26,42)"})},
        PreviewCase{.name = "Landscape",
                    .horzRes = 3150,
                    .vertRes = 2400,
                    .columns = 1,
                    .calls = Drawing({"setOrigin(45,2)", kFramePen, "drawRectangle(0,0,55,44)"})},
        // 145 / 1450 and 42 / 420 are the same ratio: the width limits.
        PreviewCase{.name = "EqualRatiosTwoColumns",
                    .horzRes = 1450,
                    .vertRes = 420,
                    .columns = 2,
                    .calls = Drawing({"setOrigin(2,0)", kFramePen, "drawRectangle(0,0,147,42)", kSeparatorPen,
                                      "drawLine(73,2,73,40)"})},
        // 42 × (145 / 5000) / (42 / 400) + 0.5 is 12.1: a frame 12 high, centred in 43.
        PreviewCase{.name = "WideStrip",
                    .horzRes = 5000,
                    .vertRes = 400,
                    .columns = 2,
                    .calls = Drawing({"setOrigin(2,15)", kFramePen, "drawRectangle(0,0,147,12)", kSeparatorPen,
                                      "drawLine(73,2,73,10)"})},
        PreviewCase{.name = "NoPrinterMetrics", .horzRes = 0, .vertRes = 0, .columns = 3, .calls = Drawing({})},
        PreviewCase{.name = "NoPrintableHeight", .horzRes = 2400, .vertRes = 0, .columns = 1, .calls = Drawing({})},
        // A default font never measured puts the box's far corner at (0, -4).
        PreviewCase{.name = "EmptyBox",
                    .horzRes = 2400,
                    .vertRes = 3150,
                    .columns = 2,
                    .right = 0,
                    .bottom = -4,
                    .calls = Drawing({})}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quira
