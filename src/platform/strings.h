#pragma once

#include <cstddef>

namespace quira::platform {

// Copies the text of id into buffer, cut to size - 1 bytes and terminated, and returns the number of
// bytes copied; 0 when id has no text (buffer then holds an empty string, if it has room for one).
int LoadString(int id, char* buffer, std::size_t size);

}  // namespace quira::platform
