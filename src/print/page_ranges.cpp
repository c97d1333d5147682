/*
 * Turns the text of a page selection into sorted, disjoint ranges and answers from them which
 * pages a job prints. Parse rejects the whole text at its first bad item, then sorts and joins
 * what it collected; the queries and Canonical rely on that form. A last of 0 marks a range
 * without an end, so each reader tests for it before comparing.
 */
#include "print/page_ranges.h"

#include <algorithm>
#include <climits>

#include "platform/blanks.h"

namespace quira {
namespace {

// A page number of text, blanks around it allowed; none for anything else, for 0 and for a number that
// no int holds.
std::optional<int> PageNumber(std::string_view text) {
  const std::optional<int> value = platform::WholeNumber(platform::Trim(text, platform::kWhiteSpace));
  if (!value || *value < 1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PageRanges> PageRanges::Parse(std::string_view text) {
  PageRanges parsed;
  if (platform::Trim(text, platform::kWhiteSpace).empty()) return std::nullopt;
  // The bound includes text.size() so that the empty item after a trailing comma is still read and
  // refused: "1," fails. After the last item, start is one past the size and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    start = comma + 1;
    PageRange range;
    if (const std::size_t dash = item.find('-'); dash == std::string_view::npos) {
      const std::optional<int> page = PageNumber(item);
      if (!page) return std::nullopt;
      range = {*page, *page};
    } else {
      const std::optional<int> first = PageNumber(item.substr(0, dash));
      const std::string_view rest = item.substr(dash + 1);
      if (!first) return std::nullopt;
      if (platform::Trim(rest, platform::kWhiteSpace).empty()) {
        range = {*first, 0};
      } else {
        const std::optional<int> last = PageNumber(rest);
        if (!last || *last < *first) return std::nullopt;
        range = {*first, *last};
      }
    }
    parsed.ranges_.push_back(range);
  }
  // Ascending and joined, so that Contains and EndsBefore read them in one pass and CUPS gets the form it
  // takes.
  std::sort(parsed.ranges_.begin(), parsed.ranges_.end(),
            [](const PageRange& a, const PageRange& b) { return a.first < b.first; });
  std::vector<PageRange> joined;
  for (const PageRange& range : parsed.ranges_) {
    if (!joined.empty()) {
      PageRange& back = joined.back();
      // An open range covers every later one, since those start no earlier.
      if (back.last == 0) continue;
      // Neighbours join as well as overlaps: "1-3,4" becomes 1-4. The INT_MAX test keeps the
      // addition from overflowing.
      if (range.first <= back.last || (back.last < INT_MAX && range.first == back.last + 1)) {
        // The larger end stays, as a range may lie inside the one before: "2-9,3-4" remains 2-9.
        back.last = range.last == 0 ? 0 : std::max(back.last, range.last);
        continue;
      }
    }
    joined.push_back(range);
  }
  parsed.ranges_ = std::move(joined);
  return parsed;
}

bool PageRanges::Contains(int page) const {
  return std::any_of(ranges_.begin(), ranges_.end(), [page](const PageRange& range) {
    return page >= range.first && (range.last == 0 || page <= range.last);
  });
}

bool PageRanges::EndsBefore(int page) const {
  // An open range never ends, so one is enough to make this false.
  return std::all_of(ranges_.begin(), ranges_.end(),
                     [page](const PageRange& range) { return range.last != 0 && range.last < page; });
}

std::string PageRanges::Canonical() const {
  std::string text;
  for (const PageRange& range : ranges_) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.first);
    if (range.last == 0) {
      text += '-';
    } else if (range.last != range.first) {
      text += '-' + std::to_string(range.last);
    }
  }
  return text;
}

}  // namespace quira
