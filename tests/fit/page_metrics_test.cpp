/*
 * Checks the conversions between device units and real lengths at a given vertical resolution.
 * DuToInches and DuToPoints give unrounded doubles, while InchesToDu and PointsToDu round to whole
 * units and keep the result within 16 bits. Each direction has its own table, and one row drives
 * both the inch and the point conversion.
 */
#include "fit/page_metrics.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quira {
namespace {

// Both readings of one length: inches is du / logPixelsY and points is 72 times that, so 42 at 300
// dpi is 0.14 inches or 10.08 points.
struct ToRealCase {
  std::int16_t du;
  std::int16_t logPixelsY;
  double inches;
  double points;
};

void PrintTo(const ToRealCase& c, std::ostream* os) {
  *os << c.du << " du at " << c.logPixelsY << " dpi";
}

class ToRealTest : public ::testing::TestWithParam<ToRealCase> {};

TEST_P(ToRealTest, DividesByTheVerticalResolutionUnrounded) {
  const ToRealCase& c = GetParam();
  // The comparison allows four units in the last place, enough for floating-point noise but not
  // for a rounded result.
  EXPECT_DOUBLE_EQ(DuToInches(c.du, c.logPixelsY), c.inches);
  EXPECT_DOUBLE_EQ(DuToPoints(c.du, c.logPixelsY), c.points);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ToRealTest,
                         ::testing::Values(ToRealCase{100, 300, 100.0 / 300, 24.0}, ToRealCase{60, 300, 0.2, 14.4},
                                           ToRealCase{42, 300, 0.14, 10.08}, ToRealCase{100, 600, 100.0 / 600, 12.0},
                                           ToRealCase{60, 600, 0.1, 7.2}, ToRealCase{42, 600, 0.07, 5.04},
                                           ToRealCase{0, 300, 0.0, 0.0}));

// One value is read once as inches and once as points: 8 at 300 dpi gives 8 * 300 = 2400, and 8 *
// 300 / 72 + 0.5 = 33.8, cut to 33.
struct ToDuCase {
  double value;
  std::int16_t logPixelsY;
  std::int16_t fromInches;
  std::int16_t fromPoints;
};

void PrintTo(const ToDuCase& c, std::ostream* os) {
  *os << c.value << " at " << c.logPixelsY << " dpi";
}

class ToDuTest : public ::testing::TestWithParam<ToDuCase> {};

TEST_P(ToDuTest, MultipliesFirstThenRoundsHalfUp) {
  const ToDuCase& c = GetParam();
  EXPECT_EQ(InchesToDu(c.value, c.logPixelsY), c.fromInches);
  EXPECT_EQ(PointsToDu(c.value, c.logPixelsY), c.fromPoints);
}

INSTANTIATE_TEST_SUITE_P(Values, ToDuTest,
                         ::testing::Values(ToDuCase{0.333, 300, 100, 1},  // 99.9 + 0.5 truncated
                                           ToDuCase{8, 300, 2400, 33}, ToDuCase{14.4, 300, 4320, 60},
                                           ToDuCase{10.08, 300, 3024, 42},
                                           ToDuCase{10.5, 300, 3150, 44},  // 43.75 + 0.5 truncated
                                           ToDuCase{1.5, 300, 450, 6}, ToDuCase{6, 300, 1800, 25},
                                           ToDuCase{98, 300, 29400, 408}, ToDuCase{6, 600, 3600, 50},
                                           ToDuCase{0, 600, 0, 0},
                                           ToDuCase{8, 4800, 32767, 533}));  // past 16 bits keeps the bound

}  // namespace
}  // namespace quira
