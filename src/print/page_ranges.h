#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quira {

// The pages of a job that a user asked for, as a print dialog and `lp -P` take them: numbers and ranges
// counted from 1, separated by commas ("1-3,7", "5-" for the fifth page to the last).
struct PageRange {
  int first = 1;
  int last = 0;  // 0: to the last page
  bool operator==(const PageRange&) const = default;
};

class PageRanges {
 public:
  // The ranges that text names, blanks around numbers allowed; none when text is empty, names page 0, a
  // range that ends before it starts, or anything else than numbers, dashes and commas.
  static std::optional<PageRanges> Parse(std::string_view text);

  // Whether page (counted from 1) is one that the ranges name.
  bool Contains(int page) const;
  // Whether no page after page is named, so that a job can stop there.
  bool EndsBefore(int page) const;
  // The ranges in the form that CUPS takes: ascending, without blanks, overlapping ones joined ("1-3,7").
  std::string Canonical() const;
  const std::vector<PageRange>& ranges() const { return ranges_; }

 private:
  std::vector<PageRange> ranges_;
};

}  // namespace quira
