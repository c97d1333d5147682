#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quira::platform {

RegularFile::RegularFile(const char* path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; anything but a regular file is refused
  // right after, so the flag never matters for the reads.
  fd_ = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    openError_ = errno;
    whyNotOpen_ = std::strerror(errno);
    return;
  }
  struct stat status {};
  const bool statted = ::fstat(fd_, &status) == 0;
  if (!statted || !S_ISREG(status.st_mode)) {
    whyNotOpen_ = !statted                  ? std::strerror(errno)
                  : S_ISDIR(status.st_mode) ? "a folder, not a file"
                                            : "not a regular file";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = status.st_size;
  regular_ = true;
}

RegularFile::RegularFile(int fd, Stream) {
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) {
    openError_ = errno;
    whyNotOpen_ = std::strerror(errno);
    return;
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode)) {
    openError_ = S_ISDIR(status.st_mode) ? EISDIR : errno;
    whyNotOpen_ = S_ISDIR(status.st_mode) ? "a folder, not a file" : std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (S_ISREG(status.st_mode)) {
    regular_ = true;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    size_ = at > 0 && at <= status.st_size ? status.st_size - at : status.st_size;
  }
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

ssize_t RegularFile::Read(void* buffer, std::size_t n) const {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace quira::platform
