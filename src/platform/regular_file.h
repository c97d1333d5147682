#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace quira::platform {

// A regular file open for reading. Anything else (a folder, a FIFO, a device) is refused right after the
// open, which never waits on it, so that no read can block on a writer that never comes.
class RegularFile {
 public:
  explicit RegularFile(const char* path);
  // A stream that is open already, such as standard input: a copy of fd, so that fd itself stays open.
  // A regular file is read from where fd stands, and its size is what is left of it; a pipe, a socket
  // or a terminal is read as it comes, with a size of 0. Only a folder, or a descriptor that is not open,
  // is refused.
  struct Stream {};
  RegularFile(int fd, Stream);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The errno of an open that failed; 0 when the file opened, or when what opened was refused.
  int openError() const { return openError_; }
  // Why the file is not open, in the system's words or as "a folder, not a file" or "not a regular file";
  // empty when it is open.
  const std::string& whyNotOpen() const { return whyNotOpen_; }
  // The size the file had when it was opened.
  std::int64_t size() const { return size_; }
  // Whether what is open is a regular file, rather than a pipe, a socket or a terminal.
  bool regular() const { return regular_; }

  // Reads at most n bytes into buffer, again when a signal interrupts the read: the number read, 0 at the
  // end of the file, or -1 with errno set.
  [[nodiscard]] ssize_t Read(void* buffer, std::size_t n) const;

 private:
  int fd_ = -1;
  int openError_ = 0;
  std::string whyNotOpen_;
  std::int64_t size_ = 0;
  bool regular_ = false;
};

}  // namespace quira::platform
