#include "store/clipboard_source.h"

#include <cstdio>
#include <cstring>

#include "platform/text_encoding.h"

namespace quira {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

std::string ClipboardTitle(const std::tm& local) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A day or month out of range takes the first name instead of indexing past the table.
  const int day = local.tm_wday >= 0 && local.tm_wday < 7 ? local.tm_wday : 0;
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  char title[64];
  std::snprintf(title, sizeof title, "%s %s %02d %02d:%02d:%02d %4d  \\clip", kDays[day], kMonths[month], local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return title;
}

ClipboardSource::ClipboardSource(const char* block, std::size_t size, std::time_t pasted) : block_(block), size_(size) {
  std::tm local{};
  // When the conversion fails, the zeroed time gives "Sun Jan 00 00:00:00 1900".
  if (::localtime_r(&pasted, &local) == nullptr) local = std::tm{};
  title_ = ClipboardTitle(local);
}

std::int16_t ClipboardSource::ReadLine(char* buf, std::int16_t len) {
  goesOn_ = false;
  if (AtEnd()) return -1;
  const std::size_t room = len > 0 ? static_cast<std::size_t>(len) - 1 : 0;
  std::size_t stored = 0;
  bool ended = false;
  while (!AtEnd() && stored < room) {
    const char c = block_[cursor_++];
    if (c == kCarriageReturn) {
      ended = true;
      break;
    }
    buf[stored++] = c;
  }
  if (!ended && stored == room && !AtEnd()) {
    // A full piece never ends inside a UTF-8 sequence: one that goes on past the piece is handed back to
    // begin the next. One that the line's end or another character breaks off stays where it is.
    const std::size_t tail = platform::UnfinishedSequenceAtEnd(buf, stored);
    if (tail > 0 && platform::IsUtf8Continuation(static_cast<unsigned char>(block_[cursor_]))) {
      cursor_ -= tail;
      stored -= tail;
    }
    if (stored == room && block_[cursor_] == kCarriageReturn) {
      ++cursor_;
    } else {
      goesOn_ = true;
    }
  }
  buf[stored] = '\0';
  if (!AtEnd() && block_[cursor_] == kLineFeed) ++cursor_;
  return static_cast<std::int16_t>(stored);
}

char* ClipboardSource::WriteTitle(char* dst, std::size_t room) {
  return WriteTitleText(title_, dst, room);
}

}  // namespace quira
