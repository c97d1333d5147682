/*
 * Runs three conversions between numbers and text over tables of cases: ReadIntText and
 * ReadRealText take typed text into a range, and ShowRealText formats a value with three decimals.
 * Each case type feeds one parameterised body, and its PrintTo gives GoogleTest something readable
 * to print when a case fails. The last test joins the two directions by reading back what was
 * shown.
 */
#include "app/layout_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace quira {
namespace {

// The bounds are inclusive, and the expected value lies within them even for text that holds no
// number.
struct IntCase {
  std::string text;
  int minimum;
  int maximum;
  std::int16_t value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IntCase.
void PrintTo(const IntCase& c, std::ostream* os) {
  *os << "'" << c.text << "' in " << c.minimum << " to " << c.maximum;
}

class ReadIntTextTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadIntTextTest, ReadsAnUnsignedNumberIntoItsRange) {
  const IntCase& c = GetParam();
  EXPECT_EQ(ReadIntText(c.text, c.minimum, c.maximum), c.value);
}

// 40000 gives the maximum, so the number is not taken as a negative 16-bit one. 65535 is still
// clamped to 60, while 65536 and longer numbers fall to the minimum. Spaces around the digits are
// accepted, but a sign, a fraction or a trailing letter makes the whole text read as the minimum.
INSTANTIATE_TEST_SUITE_P(Entries, ReadIntTextTest,
                         ::testing::Values(IntCase{"0", 1, 6, 1}, IntCase{"7", 1, 6, 6}, IntCase{"", 1, 6, 1},
                                           IntCase{"-2", 1, 6, 1}, IntCase{"3", 1, 6, 3}, IntCase{"0", 1, 60, 1},
                                           IntCase{"100", 1, 60, 60}, IntCase{"", 0, 24, 0}, IntCase{"0", 1, 12, 1},
                                           IntCase{"40000", 1, 6, 6}, IntCase{"40000", 0, 24, 24},
                                           IntCase{"65535", 1, 60, 60}, IntCase{"65536", 1, 60, 1},
                                           IntCase{"99999999999999999999", 1, 60, 1}, IntCase{"abc", 1, 6, 1},
                                           IntCase{"2x", 1, 6, 1}, IntCase{"+3", 1, 6, 1}, IntCase{" 4 ", 1, 6, 4},
                                           IntCase{"007", 1, 12, 7}, IntCase{"2.5", 1, 6, 1}));

struct RealCase {
  std::string text;
  int minimum;
  int maximum;
  double value;
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << "'" << c.text << "' in " << c.minimum << " to " << c.maximum;
}

class ReadRealTextTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReadRealTextTest, ReadsTheLeadingNumberIntoItsRange) {
  const RealCase& c = GetParam();
  EXPECT_DOUBLE_EQ(ReadRealText(c.text, c.minimum, c.maximum), c.value);
}

// Reading stops where the number stops: "2.5in" gives 2.5, and "1e+" gives 1 because its exponent
// has no digits. Text without a leading number counts as 0 and is then clamped, so "abc" in 6 to
// 98 gives 6. Leading spaces use up the limited characters too, which is why the 7 after the
// longest run of them is not reached.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReadRealTextTest,
    ::testing::Values(RealCase{"10", 0, 8, 8}, RealCase{"-1", 0, 8, 0}, RealCase{"", 0, 8, 0},
                      RealCase{"1.5", 0, 8, 1.5}, RealCase{"abc", 6, 98, 6}, RealCase{"100", 6, 98, 98},
                      RealCase{"", 6, 98, 6}, RealCase{".333", 0, 8, 0.333}, RealCase{"14.400", 6, 98, 14.4},
                      RealCase{"  2.5in", 0, 8, 2.5}, RealCase{"\t3", 0, 8, 3}, RealCase{"+.5", 0, 8, 0.5},
                      RealCase{"5.", 0, 8, 5}, RealCase{"5e-1", 0, 8, 0.5}, RealCase{"1E1", 0, 80, 10},
                      RealCase{"1e", 0, 8, 1}, RealCase{"1e+", 0, 8, 1}, RealCase{"2.5e", 0, 8, 2.5},
                      RealCase{"1.2.3", 0, 8, 1.2}, RealCase{".", 0, 8, 0}, RealCase{"-", 6, 98, 6},
                      RealCase{"- 1", 0, 8, 0}, RealCase{"1e999", 0, 8, 8}, RealCase{"-1e999", 0, 8, 0},
                      RealCase{"1e-999", 0, 8, 0}, RealCase{"inf", 0, 8, 0}, RealCase{"0x10", 0, 80, 0},
                      // Only the first 19 characters are read: '0' × 18 and '1'.
                      RealCase{"00000000000000000012345", 0, 8, 1}, RealCase{"               7", 0, 8, 7},
                      RealCase{"                    7", 0, 8, 0}));

struct ShowCase {
  double value;
  std::string text;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
  *os << c.value;
}

class ShowRealTextTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowRealTextTest, ShowsThreeDecimalsWithoutALeadingZero) {
  EXPECT_EQ(ShowRealText(GetParam().value), GetParam().text);
}

// 0.0625 is exact in binary, so ".063" shows that a tie rounds away from zero and not to the even
// digit. The sign is dropped, and NaN and infinity show as zero. A value that rounds to zero keeps
// its leading 0, as 0.0004 does.
INSTANTIATE_TEST_SUITE_P(
    Values, ShowRealTextTest,
    ::testing::Values(ShowCase{0.333, ".333"}, ShowCase{1.0 / 3, ".333"}, ShowCase{100.0 / 300, ".333"},
                      ShowCase{1.0, "1.000"}, ShowCase{0.05, ".050"}, ShowCase{12.0, "12.000"},
                      ShowCase{14.4, "14.400"}, ShowCase{60.0 * 72 / 300, "14.400"}, ShowCase{10.08, "10.080"},
                      ShowCase{42.0 * 72 / 300, "10.080"}, ShowCase{42.0 * 72 / 600, "5.040"}, ShowCase{8, "8.000"},
                      ShowCase{1.0 / 300, ".003"}, ShowCase{0, "0.000"}, ShowCase{100.0 / 600, ".167"},
                      ShowCase{0.9996, "1.000"}, ShowCase{0.0004, "0.000"}, ShowCase{-1.5, "1.500"},
                      ShowCase{0.0625, ".063"}, ShowCase{1.0625, "1.063"}, ShowCase{0.1875, ".188"},
                      ShowCase{32767, "32767.000"}, ShowCase{NAN, "0.000"}, ShowCase{INFINITY, "0.000"}));

TEST(LayoutFieldsTest, ShownLengthsReadBackAsTheyWere) {
  for (const double value : {100.0 / 300, 14.4, 10.08, 8.0, 1.5}) {
    const double back = ReadRealText(ShowRealText(value), 0, 98);
    // Half of the last shown decimal is the most that rounding may lose: 100.0 / 300 shows as
    // ".333" and comes back about 0.00033 lower.
    EXPECT_NEAR(back, value, 0.0005) << value;
  }
}

}  // namespace
}  // namespace quira
