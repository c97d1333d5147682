#include "platform/qt/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "platform/blanks.h"
#include "platform/regular_file.h"
#include "platform/settings_text.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace quira::platform {
namespace {

// Why text is no settings file, or empty when each of its lines is one that an INI file holds.
std::string WhyNoSettings(const std::string& text) {
  if (text.find('\0') != std::string::npos) return "it holds NUL bytes, it is no settings file";
  if (!IsValidUtf8(text.data(), text.size())) return "it is not UTF-8 text, it is no settings file";
  std::size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    const std::string_view line = Trim(std::string_view(text).substr(start, end - start), kWhiteSpace);
    start = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') continue;
    if (line.find('=') != std::string_view::npos && line.front() != '=') continue;
    return "line " + std::to_string(number) + " is no setting, it is no settings file";
  }
  return {};
}

// Replaces the file at path (the file a link there points to) with text: written beside it under a hidden
// name and renamed into place, so that a crash or a full disk leaves the old file whole; the new file
// keeps the old one's mode and owner.
std::string ReplaceFile(const std::string& path, const std::string& text) {
  std::string target = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const bool existed = ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string hidden;
  int fd = -1;
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    hidden = folder + "/." + name + "." + std::to_string(random() % 1000000);
    // 0666 less the user's umask, as any new file of theirs.
    fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return folder + ": " + std::strerror(errno);
  }
  if (fd < 0) return folder + ": " + std::strerror(EEXIST);
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(hidden.c_str());
    return path + ": " + std::strerror(error);
  };
  if (existed) {
    // A file of another owner (root's, edited with sudo) stays theirs where the system lets it.
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
      [[maybe_unused]] const int owned = ::fchown(fd, status.st_uid, status.st_gid);
    }
    if (::fchmod(fd, status.st_mode & 07777) != 0) return fail(errno);
  }
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(hidden.c_str());
    return path + ": " + std::strerror(error);
  }
  if (::rename(hidden.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(hidden.c_str());
    return path + ": " + std::strerror(error);
  }
  return {};
}

// The whole file, or why it cannot be read; a missing file reads as nothing.
std::string ReadWhole(const std::string& path, std::string& text) {
  const RegularFile file(path.c_str());
  // No file there, nor a folder for it (a file in the folder's place): nothing was kept. A write then
  // says why it cannot keep anything.
  if (!file.open())
    return file.openError() == ENOENT || file.openError() == ENOTDIR ? std::string() : file.whyNotOpen();
  char buffer[16384];
  for (;;) {
    const ssize_t n = file.Read(buffer, sizeof buffer);
    if (n < 0) return std::strerror(errno);
    if (n == 0) return {};
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > SettingsFile::kMaxSettingsBytes) {
      return "it is larger than " + std::to_string(SettingsFile::kMaxSettingsBytes / 1024) +
             " KiB, it is no settings file";
    }
  }
}

}  // namespace

std::optional<std::string> SettingsFile::DefaultPath() {
  const std::optional<std::string> config = ConfigFolder();
  if (!config) return std::nullopt;
  return *config + "/quira10/quira10.conf";
}

SettingsRead SettingsFile::Load() const {
  SettingsRead read;
  std::string text;
  read.failure = ReadWhole(path_, text);
  if (read.failure.empty() && text.empty()) return read;
  if (read.failure.empty()) read.failure = WhyNoSettings(text);
  if (!read.failure.empty()) return read;
  SettingsText settings = ReadSettingsText(text);
  read.values = std::move(settings.values);
  read.unreadable = std::move(settings.unreadable);
  return read;
}

std::string SettingsFile::Save(const SettingsChanges& changes) const {
  const QString path = QFile::decodeName(path_.c_str());
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    const int error = errno;
    return QFile::encodeName(folder).toStdString() + ": " + std::strerror(error != 0 ? error : EACCES);
  }
  const std::string where = QFile::encodeName(folder).toStdString();
  // The lock that QSettings takes too, so that an older build's window writing at the same time waits
  // for this one, and this one for it: for a while, and then the write fails and is made again later.
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWaitMs)) {
    if (lock.error() == QLockFile::LockFailedError) {
      return path_ + ": another run of the program holds it locked (" + path_ + ".lock)";
    }
    if (::access(where.c_str(), W_OK) != 0) return where + ": " + std::strerror(errno);
    return path_ + ".lock: it cannot be made";
  }
  // What another run kept since this one read the file is read again under the lock, and stays.
  std::string text;
  std::string failure = ReadWhole(path_, text);
  if (failure.empty() && !text.empty()) failure = WhyNoSettings(text);
  if (!failure.empty()) return path_ + ": " + failure + ", and nothing is written over it";
  if (::access(path_.c_str(), F_OK) == 0 && ::access(path_.c_str(), W_OK) != 0) {
    return path_ + ": " + std::strerror(errno);
  }
  return ReplaceFile(path_, EditSettingsText(text, changes));
}

}  // namespace quira::platform
