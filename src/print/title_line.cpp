#include "print/title_line.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/text_encoding.h"
#include "store/line_store.h"

namespace quira {
namespace {

constexpr std::string_view kUtf8Ellipsis = "\xE2\x80\xA6";
constexpr std::string_view kWindows1252Ellipsis = "\x85";

// The byte offsets where the characters of text start, and its end.
std::vector<std::size_t> CharacterStarts(std::string_view text, bool utf8) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!utf8 || !platform::IsUtf8Continuation(static_cast<unsigned char>(text[i]))) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// The largest count from 0 to most for which fits(count) holds, given that it holds for every count
// below one that it holds for; -1 when it holds for none.
int LargestThatFits(int most, const std::function<bool(int)>& fits) {
  if (most < 0 || !fits(0)) return -1;
  int low = 0;
  int high = most;
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

std::string TitleWithText(std::string_view title, std::string_view text) {
  const std::size_t path = title.find_first_of(TitleSeparators(title));
  return std::string(path == std::string_view::npos ? std::string_view() : title.substr(0, path)) + std::string(text);
}

std::string ComposeTitleLine(std::string_view title, int page, int pages,
                             const std::function<bool(std::string_view line)>& fits) {
  char numbers[32] = "";
  if (pages >= 2) std::snprintf(numbers, sizeof numbers, "  %d/%d", page, pages);
  const std::string_view position = numbers;
  const auto lineFits = [&](const std::string& line) { return line.size() <= kTitleLineBytes && fits(line); };

  std::string line = Join({title, position});
  if (lineFits(line)) return line;

  const bool utf8 = platform::IsValidUtf8(title.data(), title.size());
  const std::string_view ellipsis = utf8 ? kUtf8Ellipsis : kWindows1252Ellipsis;
  const std::size_t firstSeparator = title.find_first_of(TitleSeparators(title));
  const std::size_t lastSeparator = title.find_last_of(TitleSeparators(title));
  const std::string_view stamp = firstSeparator == std::string_view::npos ? "" : title.substr(0, firstSeparator);
  const std::string_view folders =
      firstSeparator == std::string_view::npos ? "" : title.substr(firstSeparator, lastSeparator - firstSeparator);
  const std::string_view name = lastSeparator == std::string_view::npos ? title : title.substr(lastSeparator);

  // The folders from their start, as far as they fit.
  if (!folders.empty()) {
    const std::vector<std::size_t> starts = CharacterStarts(folders, utf8);
    const auto kept = [&](int count) {
      return Join({stamp, folders.substr(0, starts[count]), ellipsis, name, position});
    };
    const int count =
        LargestThatFits(static_cast<int>(starts.size()) - 2, [&](int count) { return lineFits(kept(count)); });
    if (count >= 0) return kept(count);
  }
  // The whole name without the date and time, then ever less of the name's start.
  const std::vector<std::size_t> starts = CharacterStarts(name, utf8);
  const int characters = static_cast<int>(starts.size()) - 1;
  const bool nameIsTitle = stamp.empty() && folders.empty();
  const auto tail = [&](int count) {
    return Join({ellipsis, name.substr(starts[static_cast<std::size_t>(characters - count)]), position});
  };
  const int count =
      LargestThatFits(nameIsTitle ? characters - 1 : characters, [&](int count) { return lineFits(tail(count)); });
  if (count > 0) return tail(count);
  // Nothing of the title fits beside the page number, which is then what the line keeps.
  return std::string(pages >= 2 ? position.substr(2) : position);
}

std::string ShortenText(std::string_view text, Cut cut, const std::function<bool(std::string_view text)>& fits) {
  if (fits(text)) return std::string(text);
  const bool utf8 = platform::IsValidUtf8(text.data(), text.size());
  const std::string_view ellipsis = utf8 ? kUtf8Ellipsis : kWindows1252Ellipsis;
  const std::vector<std::size_t> starts = CharacterStarts(text, utf8);
  const int characters = static_cast<int>(starts.size()) - 1;
  // count characters kept: all from the start for an end cut, half from each end for a middle one.
  const auto kept = [&](int count) {
    const int head = cut == Cut::End ? count : (count + 1) / 2;
    const int tail = count - head;
    return Join({text.substr(0, starts[static_cast<std::size_t>(head)]), ellipsis,
                 text.substr(starts[static_cast<std::size_t>(characters - tail)])});
  };
  const int count = LargestThatFits(characters - 1, [&](int count) { return fits(kept(count)); });
  return kept(std::max(count, 0));
}

}  // namespace quira
