#pragma once

#include <cstddef>

// The standard streams that the program was started with, and writing whole to a descriptor.
namespace quira::platform {

// Opens /dev/null on each standard stream (0 to 2) that is closed, as coreutils do: the next file that the
// program or its toolkit opens would take that number, and "-" would then read or write it. Remembers
// which were closed. Called once, first thing.
void OpenClosedStandardStreams();

// The descriptor that stream (0 to 2) is to be read or written through: stream itself, or -1 when it was
// closed at the start, so that "-" fails as a closed stream does, with "Bad file descriptor".
int StandardStream(int stream);

// Writes all of data to fd, however many writes that takes: 0, or the errno of the write that failed (EIO
// for one that wrote nothing).
int WriteAll(int fd, const char* data, std::size_t size);

}  // namespace quira::platform
