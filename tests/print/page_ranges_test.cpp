#include "print/page_ranges.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace quira {
namespace {

struct RangeCase {
  const char* text;
  std::optional<std::string> canonical;  // none: refused
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class PageRangesParse : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PageRangesParse, GivesTheCanonicalFormOrRefuses) {
  const RangeCase& c = GetParam();
  const std::optional<PageRanges> parsed = PageRanges::Parse(c.text);
  // This must stop the test on a mismatch, since the comparison below dereferences the expected
  // text whenever parsing succeeded.
  ASSERT_EQ(parsed.has_value(), c.canonical.has_value()) << c.text;
  if (parsed) {
    EXPECT_EQ(parsed->Canonical(), *c.canonical) << c.text;
  }
}

// Ranges come out sorted, and overlapping or adjacent ones merge: "3-,1,9-12" gives "1,3-" because
// the open range swallows 9-12. The last case ends at the largest 32-bit int, where adding one
// would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, PageRangesParse,
                         ::testing::Values(RangeCase{"1-3,7", "1-3,7"}, RangeCase{" 7 , 1 - 3 ", "1-3,7"},
                                           RangeCase{"4", "4"}, RangeCase{"5-", "5-"}, RangeCase{"2-4,3-6", "2-6"},
                                           RangeCase{"1-2,3", "1-3"}, RangeCase{"3-,1,9-12", "1,3-"},
                                           RangeCase{"2,2", "2"}, RangeCase{"", std::nullopt},
                                           RangeCase{" ", std::nullopt}, RangeCase{"0", std::nullopt},
                                           RangeCase{"3-1", std::nullopt}, RangeCase{"1,,2", std::nullopt},
                                           RangeCase{"1-2-3", std::nullopt}, RangeCase{"-3", std::nullopt},
                                           RangeCase{"a", std::nullopt}, RangeCase{"1,", std::nullopt},
                                           RangeCase{"+2", std::nullopt}, RangeCase{"99999999999", std::nullopt},
                                           RangeCase{"2147483646-2147483647,1", "1,2147483646-2147483647"}));

TEST(PageRanges, NamesThePagesItContainsAndWhereTheyEnd) {
  const PageRanges ranges = *PageRanges::Parse("2-3,6");
  for (int page = 1; page <= 8; ++page) {
    EXPECT_EQ(ranges.Contains(page), page == 2 || page == 3 || page == 6) << page;
    // Page 4 lies in a gap, so it is neither contained nor past the end; only 7 and 8 are.
    EXPECT_EQ(ranges.EndsBefore(page), page > 6) << page;
  }
  const PageRanges open = *PageRanges::Parse("4-");
  EXPECT_FALSE(open.Contains(3));
  EXPECT_TRUE(open.Contains(100000));
  EXPECT_FALSE(open.EndsBefore(100000));
}

}  // namespace
}  // namespace quira
