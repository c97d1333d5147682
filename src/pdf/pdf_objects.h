#pragma once

// What the parts of the writer share: the document's fixed objects, how much of its bytes and objects is
// gathered before it goes out, the forms of its names and strings, and the deflater of its streams.
#include <QDateTime>
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "pdf/pdf_writer.h"

struct libdeflate_compressor;

namespace quira::platform::pdf {

inline constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// A page's content goes out in streams of about this size: a PDF page may take its content as an array
// of streams, read as one.
inline constexpr std::size_t kContentPiece = 64 * 1024;
// Bytes gathered before they go to the sink.
inline constexpr std::size_t kOutChunk = 64 * 1024;
// Small objects gathered into one object stream.
inline constexpr std::size_t kSmallObjects = 200;
inline constexpr std::size_t kSmallBytes = 64 * 1024;
// The pages, the faces and the small objects: libdeflate's level 7 takes a tenth more time than 6 on
// long lines and writes them a twentieth shorter; 8 and above cost a third more time for little more.
inline constexpr int kDeflateLevel = 7;
// The object streams of rows and the cross-reference stream, whose rows are alike: at level 7 they are
// a fifth shorter than at 6. Level 8 wrote the header text 3 KB shorter again for 3 ms of its 50 (the
// compressor made anew at each change of level), level 9 for 2 ms more.
inline constexpr int kRowDeflateLevel = 7;
// Object streams of rows hold at most this many objects, as a reader takes them in.
inline constexpr std::size_t kRowObjects = 2000;
inline constexpr std::size_t kShortestDeflated = 512;

// The fixed objects of every document.
inline constexpr int kCatalog = 1;
inline constexpr int kPages = 2;
inline constexpr int kResources = 3;
inline constexpr int kInfo = 4;

// A PDF name's characters: the regular ones, the rest as #XX.
std::string PdfName(const std::string& name);

// A text string as UTF-16BE with its byte order mark, in hexadecimal.
std::string TextString(const QString& text);

// A date as the document's information gives it, with its offset from UTC; now when when is not valid.
std::string DateString(const QDateTime& when);

// The value that a viewer reads from a number as it is written.
inline double Parsed(const std::string& written) {
  return std::strtod(written.c_str(), nullptr);
}

// Deflates one piece at a time on a thread of its own, so that deflating a piece of a page's content and
// making the next piece take the time of the longer of the two rather than of both.
class Writer::Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Starts deflating data with compressor; what was started before must have been taken.
  void Start(std::string data, libdeflate_compressor* compressor);

  // Waits for what was started last: the bytes to write, and whether they are deflated (they are not
  // when deflating does not make them shorter). The piece's buffer comes back in spare, to make the
  // next piece in.
  std::string Take(bool& deflated, std::string& spare);

 private:
  void Run();

  libdeflate_compressor* compressor_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string input_;
  std::string output_;
  bool deflated_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quira::platform::pdf
