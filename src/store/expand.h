#pragma once

#include <cstdint>

namespace quira {

// Expands every tab of in (read up to its NUL) to blanks up to the next multiple of tabSize columns,
// removes trailing blanks, and writes the result, terminated, into out (kLineBufferSize bytes). A result
// longer than out can hold is cut after its last whole character that fits. Returns the length in bytes.
std::int16_t ExpandTabs(char* out, const char* in, int tabSize);

}  // namespace quira
