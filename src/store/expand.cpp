#include "store/expand.h"

#include <cstring>

#include "platform/text_encoding.h"

namespace quira {

// Loading spends most of its time here for a file of long lines, so the text between two tabs is copied
// as one run, and a line without tabs, the usual one, is not even read for its encoding: only a tab's
// width depends on the columns that precede it.
Expansion ExpandLineTabs(char* out, const char* in, int tabSize) {
  if (tabSize < 1) tabSize = 1;
  const std::size_t inLength = std::strlen(in);
  const std::size_t limit = kLineBufferSize - 1;
  const auto* tab = static_cast<const char*>(std::memchr(in, '\t', inLength));
  // Without a tab only a line longer than the buffer needs its characters told apart, to be cut between
  // two of them.
  const bool utf8 = (tab == nullptr && inLength <= limit) || platform::IsValidUtf8(in, inLength);
  std::size_t n = 0;
  std::size_t column = 0;
  std::size_t i = 0;
  // The blanks of a tab that out had no room for.
  std::size_t dropped = 0;
  while (i < inLength) {
    const std::size_t runLength = (tab != nullptr ? static_cast<std::size_t>(tab - in) : inLength) - i;
    const std::size_t kept = platform::CutAtCharacter(in + i, runLength, limit - n, utf8);
    std::memcpy(out + n, in + i, kept);
    n += kept;
    if (kept < runLength || tab == nullptr) {
      i += kept;
      break;
    }
    column += platform::CountColumns(in + i, runLength, utf8);
    i += runLength + 1;
    std::size_t blanks = static_cast<std::size_t>(tabSize) - column % static_cast<std::size_t>(tabSize);
    if (n + blanks > limit) {
      dropped = n + blanks - limit;
      blanks = limit - n;
    }
    std::memset(out + n, ' ', blanks);
    n += blanks;
    column += blanks;
    if (n == limit) break;
    tab = static_cast<const char*>(std::memchr(in + i, '\t', inLength - i));
  }
  const std::size_t full = n;
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  return {static_cast<std::int16_t>(n), i, static_cast<std::int16_t>(full - n + dropped)};
}

std::int16_t ExpandTabs(char* out, const char* in, int tabSize) {
  return ExpandLineTabs(out, in, tabSize).length;
}

}  // namespace quira
