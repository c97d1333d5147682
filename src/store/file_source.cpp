#include "store/file_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/text_encoding.h"

namespace quira {
namespace {

constexpr int kCarriageReturn = 13;
constexpr int kCtrlZ = 26;

}  // namespace

FileSource::FileSource(const char* path) : file_(path), path_(path) {
  Start();
}

FileSource::FileSource(int fd, std::string title)
    : file_(fd, platform::RegularFile::Stream{}), path_(""), title_(std::move(title)), titleMade_(true) {
  Start();
}

void FileSource::Start() {
  if (!file_.open()) {
    state_ = kBad | kFail;
    whyFailed_ = file_.whyNotOpen();
    return;
  }
  length_ = file_.size();
  if (length_ == 0) ReadAhead();
}

void FileSource::ReadAhead() {
  unsigned char piece[64 * 1024];
  while (ahead_.size() < kMaxReadAhead) {
    const ssize_t n = file_.Read(piece, std::min(sizeof piece, kMaxReadAhead - ahead_.size()));
    if (n < 0) readError_ = std::strerror(errno);
    if (n <= 0) break;
    ahead_.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(n));
  }
  length_ = static_cast<std::int64_t>(ahead_.size());
  // A file that cannot be read from its start cannot be opened as text, whatever its open said.
  if (ahead_.empty() && !readError_.empty()) {
    whyFailed_ = readError_;
    state_ = kBad | kFail;
  }
}

bool FileSource::Fill() {
  if (aheadPos_ < ahead_.size()) {
    const std::size_t n = std::min(sizeof buffer_, ahead_.size() - aheadPos_);
    std::memcpy(buffer_, ahead_.data() + aheadPos_, n);
    aheadPos_ += n;
    pos_ = 0;
    end_ = n;
    return true;
  }
  const ssize_t n = file_.Read(buffer_, sizeof buffer_);
  if (n > 0) {
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
  // A read error ends the text as the end of the file would, and is reported once the load is done.
  if (n < 0) readError_ = std::strerror(errno);
  return false;
}

int FileSource::Get() {
  if (pushedCount_ > 0) {
    const int c = pushedBack_[0];
    std::memmove(pushedBack_, pushedBack_ + 1, --pushedCount_);
    return c;
  }
  for (;;) {
    if (textEnded_) return -1;
    if (pos_ == end_ && !Fill()) {
      textEnded_ = true;
      return -1;
    }
    const int c = buffer_[pos_++];
    if (c == kCarriageReturn) continue;
    if (c == kCtrlZ) {
      textEnded_ = true;
      return -1;
    }
    return c;
  }
}

int FileSource::Peek() {
  const int c = Get();
  if (c >= 0) {
    std::memmove(pushedBack_ + 1, pushedBack_, pushedCount_++);
    pushedBack_[0] = static_cast<unsigned char>(c);
  }
  return c;
}

std::size_t FileSource::TakeRun(char* dst, std::size_t room) {
  if (pushedCount_ > 0 || textEnded_) return 0;
  const unsigned char* from = buffer_ + pos_;
  const std::size_t available = std::min(end_ - pos_, room);
  // The run ends at the first byte that text mode acts on; each is looked for with memchr, which goes a
  // word at a time, in what is left before the one found already.
  std::size_t n = available;
  for (const int stop : {static_cast<int>('\n'), kCarriageReturn, kCtrlZ}) {
    if (const void* found = std::memchr(from, stop, n)) n = static_cast<const unsigned char*>(found) - from;
  }
  std::memcpy(dst, from, n);
  pos_ += n;
  return n;
}

std::int16_t FileSource::ReadLine(char* buf, std::int16_t len) {
  goesOn_ = false;
  if (state_ != 0) return static_cast<std::int16_t>(-state_);
  if (len < 1) return -1;
  const int limit = len - 1;
  int n = 0;
  bool atLimit = true;
  while (n < limit) {
    // The bytes that text mode passes unchanged are copied as a run; a byte that it changes, the end of
    // the buffer and the bytes handed back go one at a time.
    n += static_cast<int>(TakeRun(buf + n, static_cast<std::size_t>(limit - n)));
    if (n == limit) break;
    const int c = Get();
    if (c < 0) {
      state_ |= kEof;
      if (n == 0) state_ |= kFail;
      atLimit = false;
      break;
    }
    if (c == '\n') {
      atLimit = false;
      break;
    }
    buf[n++] = static_cast<char>(c);
  }
  if (atLimit) {
    // Hand the start of a UTF-8 sequence that the limit cut back to the next piece, when the sequence
    // goes on there.
    const std::size_t k = platform::UnfinishedSequenceAtEnd(buf, static_cast<std::size_t>(n));
    const int next = k > 0 ? Peek() : -1;
    if (next >= 0 && platform::IsUtf8Continuation(static_cast<unsigned char>(next))) {
      std::memmove(pushedBack_ + k, pushedBack_, pushedCount_);
      std::memcpy(pushedBack_, buf + n - k, k);
      pushedCount_ += k;
      n -= static_cast<int>(k);
    }
  }
  goesOn_ = atLimit;
  buf[n] = '\0';
  return static_cast<std::int16_t>(std::strlen(buf));
}

std::optional<std::int64_t> FileSource::CountRestOfLines() {
  if (!file_.regular() && (state_ & kEof) == 0) return std::nullopt;
  return LineSource::CountRestOfLines();
}

void FileSource::Rewind() {
  if (!file_.open()) return;
  // What was read ahead stands for the file's start; the file goes on after it.
  ::lseek(file_.fd(), static_cast<off_t>(ahead_.size()), SEEK_SET);
  aheadPos_ = 0;
  pos_ = end_ = 0;
  pushedCount_ = 0;
  textEnded_ = false;
}

const std::string& FileSource::Title() {
  if (titleMade_) return title_;
  titleMade_ = true;
  char stamp[20] = "00-00-00 00.00  ";
  struct stat st;
  if (file_.open() && ::fstat(file_.fd(), &st) == 0) {
    struct tm local;
    if (::localtime_r(&st.st_mtime, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%y-%m-%d %H.%M  ", &local);
  }
  title_ = stamp;
  title_ += path_;
  return title_;
}

std::size_t FileSource::TitleSize() {
  return Title().size() + 1;
}

char* FileSource::WriteTitle(char* dst, std::size_t room) {
  return WriteTitleText(Title(), dst, room);
}

}  // namespace quira
