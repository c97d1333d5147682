#include "store/expand.h"

#include <cstring>

#include "platform/text_encoding.h"
#include "store/line_filter.h"

namespace quira {

std::int16_t ExpandTabs(char* out, const char* in, int tabSize) {
  if (tabSize < 1) tabSize = 1;
  const std::size_t inLength = std::strlen(in);
  const bool utf8 = platform::IsValidUtf8(in, inLength);
  const std::size_t limit = kLineBufferSize - 1;
  std::size_t n = 0;
  std::size_t column = 0;
  for (std::size_t i = 0; i < inLength;) {
    if (in[i] == '\t') {
      std::size_t blanks = static_cast<std::size_t>(tabSize) - column % static_cast<std::size_t>(tabSize);
      if (n + blanks > limit) blanks = limit - n;
      std::memset(out + n, ' ', blanks);
      n += blanks;
      column += blanks;
      ++i;
      if (n == limit) break;
      continue;
    }
    const std::size_t length =
        utf8 ? static_cast<std::size_t>(platform::Utf8SequenceLength(static_cast<unsigned char>(in[i]))) : 1;
    if (n + length > limit) break;
    std::memcpy(out + n, in + i, length);
    n += length;
    i += length;
    ++column;
  }
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  return static_cast<std::int16_t>(n);
}

}  // namespace quira
