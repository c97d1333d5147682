#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quira {

// The composed title line holds at most this many bytes, as every title that the sources write does.
inline constexpr std::size_t kTitleLineBytes = 199;

// The title line of page (counted from 1) of pages: the title, and with two pages or more two blanks
// and "page/pages". A line longer than kTitleLineBytes or one that fits refuses is shortened, and what
// a reader looks for stays longest: the page number, then the file's name, then the date and time. So
// the path gives up its folders from the middle first ("26-12-21 23.39  /home/ann/…/notes.txt  2/3"),
// then the date and time go, then the start of the file's name. A title is taken as its date and time
// up to the first '/' or '\', the folders, and the file's name from the last one on. Cuts fall between
// characters, and the ellipsis is in the title's own encoding.
std::string ComposeTitleLine(std::string_view title, int page, int pages,
                             const std::function<bool(std::string_view line)>& fits);

// title with text in place of what follows its date and time (up to the first '/' or '\'), as a title
// of one's own reads; text alone when title has no date and time ahead of a path.
std::string TitleWithText(std::string_view title, std::string_view text);

// Where ShortenText takes characters out.
enum class Cut { End, Middle };

// text as it is when fits takes it, else with characters taken out at its end or its middle for an
// ellipsis, as many as fits needs (down to the ellipsis alone); cuts fall between characters.
std::string ShortenText(std::string_view text, Cut cut, const std::function<bool(std::string_view text)>& fits);

}  // namespace quira
