/*
 * Looks up message texts by number in a table that strings.def fills through the QUIRA_STRING
 * macro, and copies them into the caller's buffer.
 */
#include "platform/strings.h"

#include <cstring>

namespace quira::platform {
namespace {

struct Entry {
  int id;
  const char* text;
};

constexpr Entry kStrings[] = {
#define QUIRA_STRING(id, text) {id, text},
#include "strings.def"
#undef QUIRA_STRING
};

}  // namespace

int LoadString(int id, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  for (const Entry& entry : kStrings) {
    if (entry.id != id) continue;
    std::size_t n = std::strlen(entry.text);
    // One byte is kept for the terminator: "Hello" in a buffer of 4 becomes "Hel", and 3 is
    // returned.
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, entry.text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  return 0;
}

}  // namespace quira::platform
