#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/blanks.h"
#include "platform/regular_file.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace quira::platform {
namespace {

// One line of the file as the reader keeps it: without the blanks that lead it or follow its first
// '=', and at most kMaxProfileLine bytes of the rest.
struct Line {
  std::string text;
  bool cut = false;  // more than blanks followed what was kept
};

// The profile's lines, read in pieces, so that a line of any length costs no more than what is kept.
class LineReader {
 public:
  explicit LineReader(const RegularFile& file) : file_(file) {}

  // The next line; false at the end of the file, or after a read error (error() says which).
  bool Next(Line& line) {
    line.text.clear();
    line.cut = false;
    if (!SkipByteOrderMark()) return false;
    bool inLine = false;
    bool afterEquals = false;
    bool seenEquals = false;
    for (;;) {
      const int c = Get();
      if (c < 0) return inLine;
      inLine = true;
      if (c == '\n') return true;
      const char ch = static_cast<char>(c);
      const bool skipped = (line.text.empty() || afterEquals) && IsBlank(ch, kLineBlanks);
      if (skipped) continue;
      afterEquals = false;
      if (line.text.size() >= kMaxProfileLine) {
        line.cut = line.cut || !IsBlank(ch, kLineBlanks);
        SkipRestOfLine(line.cut);
        return true;
      }
      line.text += ch;
      if (ch == '=' && !seenEquals && line.text.front() != '[') {
        seenEquals = true;
        afterEquals = true;
        continue;
      }
      AppendRun(line.text, !seenEquals && line.text.front() != '[');
    }
  }

  int error() const { return error_; }

 private:
  // Appends what the buffer holds up to the line's end, its first '=' while stopAtEquals (blanks after it
  // are not kept) and the limit, in one go: those bytes are kept as they are.
  void AppendRun(std::string& text, bool stopAtEquals) {
    const unsigned char* start = buffer_ + pos_;
    std::size_t n = std::min(end_ - pos_, kMaxProfileLine - std::min(text.size(), kMaxProfileLine));
    if (const void* lineEnd = std::memchr(start, '\n', n)) n = static_cast<const unsigned char*>(lineEnd) - start;
    if (stopAtEquals) {
      if (const void* equals = std::memchr(start, '=', n)) n = static_cast<const unsigned char*>(equals) - start;
    }
    text.append(reinterpret_cast<const char*>(start), n);
    pos_ += n;
  }

  // Reads past the end of the line, a buffer at a time; notes whether more than blanks was there.
  void SkipRestOfLine(bool& nonBlank) {
    while (pos_ < end_ || Fill()) {
      const auto* start = buffer_ + pos_;
      const auto* lineEnd = static_cast<const unsigned char*>(std::memchr(start, '\n', end_ - pos_));
      const auto* stop = lineEnd != nullptr ? lineEnd : buffer_ + end_;
      nonBlank = nonBlank ||
                 std::any_of(start, stop, [](unsigned char c) { return !IsBlank(static_cast<char>(c), kLineBlanks); });
      pos_ = static_cast<std::size_t>(stop - buffer_);
      if (lineEnd != nullptr) {
        ++pos_;
        return;
      }
    }
  }

  // A UTF-8 byte-order mark, which editors put ahead of the first section, is no part of the text.
  bool SkipByteOrderMark() {
    if (started_) return true;
    started_ = true;
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    if (!Fill()) return false;
    if (end_ - pos_ >= sizeof kMark && std::memcmp(buffer_ + pos_, kMark, sizeof kMark) == 0) pos_ += sizeof kMark;
    return true;
  }

  int Get() {
    if (pos_ == end_ && !Fill()) return -1;
    return buffer_[pos_++];
  }

  bool Fill() {
    if (pos_ < end_) return true;
    const ssize_t n = file_.Read(buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0) error_ = errno;
    return false;
  }

  const RegularFile& file_;
  unsigned char buffer_[8192];
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool started_ = false;
  int error_ = 0;
};

// The profile file, open for reading, or why it is not.
class ProfileFile {
 public:
  // An empty path (no folder to look in) opens nothing: no profile, as when nobody has written one.
  explicit ProfileFile(const Profile& profile) : path_(profile.path()), file_(path_.c_str()) {
    if (path_.empty() || file_.open()) return;
    // A default profile that nobody has written only holds no entries; one that was named must be there.
    const int error = file_.openError();
    if (profile.named() || (error != ENOENT && error != ENOTDIR)) Fail(file_.whyNotOpen());
  }

  bool open() const { return file_.open() && failure_.empty(); }
  const RegularFile& file() const { return file_; }
  const std::string& failure() const { return failure_; }
  void Fail(std::string_view why) { failure_ = path_ + ": " + std::string(why); }

 private:
  std::string path_;
  RegularFile file_;
  std::string failure_;
};

// The value of the first key of that name in the first section of that name, if any.
ProfileString Lookup(const Profile& profile, std::string_view section, std::string_view key) {
  ProfileString result;
  ProfileFile file(profile);
  if (!file.open()) {
    result.failure = file.failure();
    return result;
  }
  LineReader reader(file.file());
  bool inSection = false;
  Line raw;
  while (reader.Next(raw)) {
    std::string_view line = Trim(raw.text, kLineBlanks);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A name cut before its end is longer than any name asked for.
      const bool whole = close != std::string_view::npos || !raw.cut;
      const std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1), kLineBlanks);
      if (inSection) return result;  // only the first section of a name counts
      inSection = whole && EqualsIgnoringCase(name, section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !EqualsIgnoringCase(Trim(line.substr(0, equals), kLineBlanks), key))
      continue;
    if (raw.cut) {
      file.Fail(std::string(key) + "= of [" + std::string(section) + "] is too long to read");
      result.failure = file.failure();
      return result;
    }
    std::string_view value = Trim(line.substr(equals + 1), kLineBlanks);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    result.value = std::string(value);
    return result;
  }
  if (reader.error() != 0) {
    file.Fail(std::strerror(reader.error()));
    result.failure = file.failure();
  }
  return result;
}

}  // namespace

Profile Profile::FromEnvironment() {
  const char* named = std::getenv("QUIRA_WININI");
  if (named != nullptr && *named != '\0') return Named(named);
  const std::optional<std::string> config = ConfigFolder();
  return config ? Default(*config + "/quira10/win.ini") : Profile();
}

Profile Profile::Named(std::string path) {
  return Profile(std::move(path), true);
}

Profile Profile::Default(std::string path) {
  return Profile(std::move(path), false);
}

ProfileString Profile::Read(std::string_view section, std::string_view key) const {
  return Lookup(*this, section, key);
}

std::string Profile::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
  ProfileString result = Read(section, key);
  return result.value ? std::move(*result.value) : std::string(fallback);
}

}  // namespace quira::platform
