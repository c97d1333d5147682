#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/regular_file.h"
#include "store/line_source.h"

namespace quira {

// A text file read line by line in text mode: carriage returns are dropped and the text ends at the first
// Ctrl-Z. Lines end at line feeds; a longer line comes out in pieces of at most len - 1 bytes, none lost,
// and a piece never ends inside a UTF-8 sequence.
class FileSource final : public LineSource {
 public:
  // The stream's state bits.
  static constexpr int kEof = 1;
  static constexpr int kFail = 2;
  static constexpr int kBad = 4;
  static constexpr int kHardFail = 0x80;

  // Opens path for reading. Only a regular file that can be read opens; anything else (a directory, a
  // FIFO, a device) leaves the source failed at once, without waiting on it. path is the caller's and
  // must outlive the source. A file whose size reads as 0 may still have content that is made as it is
  // read (the files of /proc): it is read ahead, up to kMaxReadAhead bytes, and its size is what was
  // read; past that the text goes on, for the store's own limits to stop.
  static constexpr std::size_t kMaxReadAhead = 16 * 1024 * 1024;
  explicit FileSource(const char* path);
  // The text of a stream that is open already (standard input, read from where it stands), as
  // RegularFile takes it, under title.
  FileSource(int fd, std::string title);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int state() const { return state_; }
  // Whether the open failed: the failure, bad or hard-failure bit is set.
  bool failed() const { return (state_ & (kFail | kBad | kHardFail)) != 0; }
  // Why the open failed, in the system's words; empty when it did not.
  const std::string& whyFailed() const { return whyFailed_; }
  // Why a read failed after the file was opened; empty while every read went well. The text ends there.
  const std::string& readError() const { return readError_; }

  std::int64_t Size() override { return length_; }
  std::int16_t ReadLine(char* buf, std::int16_t len) override;
  bool LineGoesOn() const override { return goesOn_; }
  // A pipe's writer may still be writing: its rest is counted only once it has ended.
  std::optional<std::int64_t> CountRestOfLines() override;
  void Rewind() override;
  std::size_t TitleSize() override;
  char* WriteTitle(char* dst, std::size_t room) override;

 private:
  // The next byte of the text as text mode gives it, or -1 at its end.
  int Peek();
  int Get();
  // Copies from the buffer, at most room bytes, up to the first byte that text mode reads otherwise than
  // as itself or that ends a line; the number copied.
  std::size_t TakeRun(char* dst, std::size_t room);
  bool Fill();
  // Takes the file as opened: its failure, or its length (read ahead when the file gives none).
  void Start();
  void ReadAhead();
  const std::string& Title();

  platform::RegularFile file_;
  const char* path_;
  std::int64_t length_ = 0;
  int state_ = 0;
  bool textEnded_ = false;
  bool goesOn_ = false;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Bytes handed back by a piece that would have ended inside a UTF-8 sequence; they start the next one.
  unsigned char pushedBack_[4] = {};
  // The bytes read ahead of a file whose size read as 0, and how far the reading has come in them.
  std::string ahead_;
  std::size_t aheadPos_ = 0;
  std::size_t pushedCount_ = 0;
  std::string title_;
  bool titleMade_ = false;
  std::string whyFailed_;
  std::string readError_;
  unsigned char buffer_[64 * 1024];
};

}  // namespace quira
