#pragma once

// The standard streams that the program was started with.
namespace quira::platform {

// Opens /dev/null on each standard stream (0 to 2) that is closed, as coreutils do: the next file that the
// program or its toolkit opens would take that number, and "-" would then read or write it. Remembers
// which were closed. Called once, first thing.
void OpenClosedStandardStreams();

// The descriptor that stream (0 to 2) is to be read or written through: stream itself, or -1 when it was
// closed at the start, so that "-" fails as a closed stream does, with "Bad file descriptor".
int StandardStream(int stream);

}  // namespace quira::platform
