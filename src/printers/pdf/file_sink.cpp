#include "printers/pdf/file_sink.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "platform/qt/decode_text.h"
#include "platform/standard_streams.h"
#include "platform/text_encoding.h"

namespace quira::platform {
namespace {

// Room is left after the name for " (9999).pdf" within the 255 bytes that a file name may have.
constexpr std::size_t kMaxBaseBytes = 200;
constexpr int kMaxNumber = 9999;
constexpr char kUntitled[] = "document";
// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// As WriteAll, to a pipe, a FIFO or a device whose reader may stall for good: no write is started that
// could wait, so that a cancel (Ctrl-C, SIGTERM, whichever thread the signal reached) is seen within a
// tenth of a second, and gives ECANCELED. A pipe that says it has room takes PIPE_BUF bytes without waiting.
int WriteAllWhile(int fd, const char* data, std::size_t size, const std::function<bool()>& keepGoing) {
  if (!keepGoing()) return ECANCELED;
  // A file's writes never wait on a reader; a descriptor that is not open fails as its write would.
  struct stat status {};
  if (::fstat(fd, &status) != 0) return errno;
  if (S_ISREG(status.st_mode)) return WriteAll(fd, data, size);
  while (size > 0) {
    if (!keepGoing()) return ECANCELED;
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, 100);
    if (polled < 0 && errno != EINTR) return errno;
    if (polled <= 0) continue;
    // A reader gone, or an error, is what the write says.
    const ssize_t written = ::write(fd, data, std::min<std::size_t>(size, PIPE_BUF));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

JobResult ResultOfErrno(int error) {
  return error == ENOSPC || error == EDQUOT ? JobResult::OutOfDisk : JobResult::Failed;
}

// What a test runs once a file is synced; see SetSyncedHookForTesting.
std::mutex syncedHookLock;
std::function<void()> syncedHook;

void SyncedHook() {
  std::function<void()> hook;
  {
    const std::lock_guard<std::mutex> held(syncedHookLock);
    hook = syncedHook;
  }
  if (hook) hook();
}

// Characters that would hide, split or disguise the name in a file manager or a shell listing.
bool IsUnsafe(QChar c) {
  if (c == u'/') return true;
  switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      break;
  }
  // The bidirectional embeddings, overrides and isolates, which can make a name show other than it is.
  const char16_t u = c.unicode();
  return (u >= u'\u202A' && u <= u'\u202E') || (u >= u'\u2066' && u <= u'\u2069');
}

// The job name as a file name of its own in the folder: never a path, never hidden, never empty.
std::string SafeFileName(std::string_view jobName) {
  QString name = DecodeText(jobName.data(), static_cast<int>(jobName.size()));
  for (QChar& c : name) {
    if (IsUnsafe(c)) c = u'_';
  }
  qsizetype first = 0;
  while (first < name.size() && (name[first] == u'.' || name[first].isSpace())) ++first;
  name = name.mid(first).trimmed();
  QByteArray bytes = name.toUtf8();
  bytes.truncate(
      static_cast<qsizetype>(CutAtCharacter(bytes.constData(), static_cast<std::size_t>(bytes.size()), kMaxBaseBytes)));
  bytes = bytes.trimmed();
  return bytes.isEmpty() ? std::string(kUntitled) : bytes.toStdString();
}

std::string NumberedName(const std::string& base, int number) {
  if (number == 1) return base + ".pdf";
  return base + " (" + std::to_string(number) + ").pdf";
}

// A job's file is written under a hidden name of its own, held locked while the job runs, and takes
// its real name only when it is complete. Nothing of an unfinished job ever bears a name the user would
// open; a job that was killed leaves its hidden file, which the next job in the folder removes.
constexpr char kHiddenPrefix[] = ".quira10-";
constexpr char kHiddenSuffix[] = ".part";
constexpr int kHiddenTagLength = 12;
constexpr int kHiddenAttempts = 100;

bool IsHiddenName(std::string_view name) {
  return name.size() == std::strlen(kHiddenPrefix) + kHiddenTagLength + std::strlen(kHiddenSuffix) &&
         name.starts_with(kHiddenPrefix) && name.ends_with(kHiddenSuffix);
}

std::string HiddenName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = kHiddenPrefix;
  for (int i = 0; i < kHiddenTagLength; ++i) name += kLetters[pick(random)];
  return name + kHiddenSuffix;
}

// Removes the hidden files of jobs that ended without finishing: a file whose lock we can take has
// no job writing it any more.
void RemoveLeftovers(int folder) {
  const int scan = ::dup(folder);
  if (scan < 0) return;
  DIR* dir = ::fdopendir(scan);
  if (dir == nullptr) {
    ::close(scan);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsHiddenName(entry->d_name)) continue;
    const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    // The name must still be the file that was locked, so that nothing else is removed in its place.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      ::unlinkat(folder, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Gives the file from the name to, only when no file has that name; false with errno set otherwise.
bool RenameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
  if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename so: a second link is made only where no name is.
  if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return false;
  ::unlinkat(folder, from.c_str(), 0);
  return true;
}

// Each job becomes one file: written hidden, then named after the job with a number added when the
// name is taken, so that no file, ours or another program's, is ever overwritten. A sink given the exact
// name of its file (a user's -o) writes hidden all the same and then takes that name, in place of the
// regular file that had it, as an output file named by the user does.
class FileSink final : public JobSink {
 public:
  explicit FileSink(std::string folder, std::string exactName = {})
      : folder_(std::move(folder)), exactName_(std::move(exactName)) {}
  ~FileSink() override { Discard(); }

  JobResult Begin(std::string_view jobName) override {
    Discard();
    NoteFailure({});
    base_ = exactName_.empty() ? SafeFileName(jobName) : exactName_;
    meant_ = folder_ + "/" + (exactName_.empty() ? NumberedName(base_, 1) : exactName_);
    // The file would be made, through the folder held open, yet no one could open it by its path.
    if (TooLong(meant_)) return JobResult::Failed;
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A file named by the user is what could not be made, as cp says it.
    if (folderFd_ < 0) return Failed(errno, exactName_.empty() ? folder_ : meant_);
    RemoveLeftovers(folderFd_);
    const JobResult made = MakeHiddenFile();
    if (made != JobResult::Done) {
      Discard();
      return made;
    }
    if (!exactName_.empty()) TakeOverOwnerAndMode();
    return made;
  }

  JobResult Write(const char* data, std::size_t size) override {
    if (!KeepGoing()) return JobResult::Stopped;
    const int error = WriteAll(fd_, data, size);
    return error == 0 ? JobResult::Done : Failed(error, meant_);
  }

  JobResult Finish() override {
    // A file system that allocates late reports a full disk only when the data reaches it.
    if (::fdatasync(fd_) != 0) {
      const JobResult failed = Failed(errno, meant_);
      Discard();
      return failed;
    }
    SyncedHook();
    // The sync of a large file on a slow disk takes its time, and a cancel meanwhile is the user's last
    // word: until the file has its name, nothing of it is left.
    if (!KeepGoing()) {
      Discard();
      return JobResult::Stopped;
    }
    JobResult finished = GiveName();
    if (finished == JobResult::Done) finished = TellWhere();
    if (finished != JobResult::Done) {
      Discard();
      return finished;
    }
    CloseFiles();
    return JobResult::Done;
  }

  void Discard() override {
    if (!hidden_.empty()) {
      // Emptied first: where the name cannot be removed (the folder was made read-only meanwhile) the
      // file at least gives its room back, and the next job in the folder removes it.
      if (fd_ >= 0) {
        // A file that cannot be emptied is still removed below; there is nothing more to do about it.
        [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
      }
      ::unlinkat(folderFd_, hidden_.c_str(), 0);
      hidden_.clear();
    }
    if (!named_.empty()) {
      RemoveNamed();
      named_.clear();
    }
    CloseFiles();
  }

  std::string Description() const override { return finished_; }

 private:
  JobResult Failed(int error, const std::string& path) {
    NoteFailure(path + ": " + std::strerror(error));
    return ResultOfErrno(error);
  }

  JobResult MakeHiddenFile() {
    for (int attempt = 0; attempt < kHiddenAttempts; ++attempt) {
      std::string name = HiddenName();
      const int fd = ::openat(folderFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return Failed(errno, meant_);
      }
      // Another job's clean-up may have locked the file in the moment between its making and our lock,
      // and then removes it: such a file is given up for another.
      struct stat made {};
      const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      if (taken || ::fstat(fd, &made) != 0 || made.st_nlink == 0) {
        ::close(fd);
        continue;
      }
      fd_ = fd;
      hidden_ = std::move(name);
      return JobResult::Done;
    }
    NoteFailure(folder_ + ": no hidden file could be made for " + base_ + ".pdf");
    return JobResult::Failed;
  }

  // A file replaced keeps who owns it and who may read it, as one written over in place would: a
  // private file stays private, from the first byte of the hidden one on.
  void TakeOverOwnerAndMode() {
    struct stat replaced {};
    if (::fstatat(folderFd_, exactName_.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(replaced.st_mode)) {
      return;
    }
    // Only root may give a file away; a user may still give it a group of their own. Owner first, since
    // a change of owner clears the set-id bits of the mode.
    if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) {
      [[maybe_unused]] const int grouped = ::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid);
    }
    [[maybe_unused]] const int moded = ::fchmod(fd_, replaced.st_mode & 07777);
  }

  bool TooLong(const std::string& path) {
    if (path.size() < PATH_MAX) return false;
    NoteFailure(path + ": " + std::strerror(ENAMETOOLONG) + " (" + std::to_string(path.size()) +
                " bytes; a path has at most " + std::to_string(PATH_MAX - 1) + ")");
    return true;
  }

  JobResult GiveName() {
    if (!exactName_.empty()) {
      if (::renameat(folderFd_, hidden_.c_str(), folderFd_, exactName_.c_str()) != 0) return Failed(errno, meant_);
      hidden_.clear();
      named_ = exactName_;
      return JobResult::Done;
    }
    for (int number = 1; number <= kMaxNumber; ++number) {
      const std::string name = NumberedName(base_, number);
      if (TooLong(folder_ + "/" + name)) return JobResult::Failed;
      if (RenameWithoutReplacing(folderFd_, hidden_, name)) {
        hidden_.clear();
        named_ = name;
        return JobResult::Done;
      }
      if (errno != EEXIST) return Failed(errno, folder_ + "/" + name);
    }
    NoteFailure(folder_ + ": every name for " + base_ + ".pdf is taken");
    return JobResult::Failed;
  }

  // The folder may have been renamed or moved while the job printed; the file went with it, since it was
  // made through the folder held open. Its path is told as the folder is named now, so that the path
  // printed leads to the file. A folder that no path reaches any more (removed, or moved out of sight)
  // fails the job: its file could not be found, and is removed.
  JobResult TellWhere() {
    const std::optional<std::string> folder = FolderNow();
    if (!folder) {
      NoteFailure(folder_ + ": the folder was moved or removed while the job printed, to where no path leads");
      return JobResult::Failed;
    }
    if (TooLong(*folder + "/" + named_)) return JobResult::Failed;
    finished_ = *folder + "/" + named_;
    named_.clear();
    return JobResult::Done;
  }

  std::optional<std::string> FolderNow() const {
    struct stat held {};
    if (::fstat(folderFd_, &held) != 0) return std::nullopt;
    const auto isHeld = [&held](const std::string& path) {
      struct stat named {};
      return ::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    };
    // The name it was given, as long as it still leads there: a link in it stays as the user wrote it.
    if (isHeld(folder_)) return folder_;
    char link[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(folderFd_);
    const ssize_t length = ::readlink(self.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) return std::nullopt;
    std::string path(link, static_cast<std::size_t>(length));
    if (!path.starts_with('/') || !isHeld(path)) return std::nullopt;
    return path;
  }

  // Removes the file named for the job, as long as the name is still the file written.
  void RemoveNamed() {
    struct stat written {};
    struct stat named {};
    if (fd_ >= 0 && ::fstat(fd_, &written) == 0 &&
        ::fstatat(folderFd_, named_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == written.st_dev &&
        named.st_ino == written.st_ino) {
      ::unlinkat(folderFd_, named_.c_str(), 0);
    }
  }

  void CloseFiles() {
    if (fd_ >= 0) ::close(fd_);
    if (folderFd_ >= 0) ::close(folderFd_);
    fd_ = folderFd_ = -1;
  }

  std::string folder_;
  std::string exactName_;
  std::string base_;
  std::string meant_;  // the name the file is meant to have, for the reports of failures
  std::string hidden_;
  std::string named_;  // the name given to a file whose job has not yet ended
  int folderFd_ = -1;
  int fd_ = -1;
  std::string finished_;
};

// A job written to a stream that is open already, standard output: its bytes go out as they are made,
// so that nothing can be taken back; a job that fails there leaves what it wrote, and says so by its
// result. Nothing else may go to the stream meanwhile, and no path describes it.
class StreamSink final : public JobSink {
 public:
  StreamSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  JobResult Begin(std::string_view) override {
    NoteFailure({});
    return JobResult::Done;
  }

  JobResult Write(const char* data, std::size_t size) override {
    const int error = WriteAllWhile(fd_, data, size, [this] { return KeepGoing(); });
    if (error == 0) return JobResult::Done;
    if (error == ECANCELED) return JobResult::Stopped;
    NoteFailure(name_ + ": " + std::strerror(error));
    return ResultOfErrno(error);
  }

  JobResult Finish() override { return JobResult::Done; }
  void Discard() override {}
  std::string Description() const override { return {}; }

 private:
  int fd_;
  std::string name_;
};

// A device, a FIFO or a socket named as the output is written through, as a shell's redirection writes
// it: replacing the node would take it from every other program (as root, -o /dev/null would leave a
// file at /dev/null). Its bytes go out as they are made and cannot be taken back, and no file is made
// that a path could tell of.
class NodeSink final : public JobSink {
 public:
  explicit NodeSink(std::string path) : path_(std::move(path)) {}
  ~NodeSink() override { Close(); }

  JobResult Begin(std::string_view) override {
    Close();
    NoteFailure({});
    // A FIFO opens only once a reader is there. The open is tried again and again rather than left to
    // wait in the kernel, where a cancel could not reach it.
    for (;;) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (fd_ >= 0) break;
      if (errno == EINTR) continue;
      if (errno != ENXIO || !IsFifo()) return Failed(errno);
      if (!KeepGoing()) return JobResult::Stopped;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // From here writes wait for a slow reader, as a redirection's do.
    if (const int flags = ::fcntl(fd_, F_GETFL); flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return JobResult::Done;
  }

  JobResult Write(const char* data, std::size_t size) override {
    const int error = WriteAllWhile(fd_, data, size, [this] { return KeepGoing(); });
    if (error == ECANCELED) return JobResult::Stopped;
    return error == 0 ? JobResult::Done : Failed(error);
  }

  JobResult Finish() override {
    Close();
    return JobResult::Done;
  }
  void Discard() override { Close(); }
  std::string Description() const override { return {}; }

 private:
  bool IsFifo() const {
    struct stat status {};
    return ::stat(path_.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
  }

  JobResult Failed(int error) {
    NoteFailure(path_ + ": " + std::strerror(error));
    return ResultOfErrno(error);
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  int fd_ = -1;
};

// An output that cannot be written at all, for a reason known before the job: each job fails with it.
class RefusedSink final : public JobSink {
 public:
  explicit RefusedSink(std::string why) : why_(std::move(why)) {}
  JobResult Begin(std::string_view) override {
    NoteFailure(why_);
    return JobResult::Failed;
  }
  JobResult Write(const char*, std::size_t) override { return JobResult::Failed; }
  JobResult Finish() override { return JobResult::Failed; }
  void Discard() override {}
  std::string Description() const override { return {}; }

 private:
  std::string why_;
};

bool IsLink(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

void SetSyncedHookForTesting(std::function<void()> hook) {
  const std::lock_guard<std::mutex> held(syncedHookLock);
  syncedHook = std::move(hook);
}

std::unique_ptr<JobSink> MakeFolderSink(std::string folder) {
  return std::make_unique<FileSink>(std::move(folder));
}

std::optional<std::string> FreeJobFile(const std::string& folder, std::string_view jobName) {
  const std::string base = SafeFileName(jobName);
  for (int number = 1; number <= kMaxNumber; ++number) {
    const std::string path = folder + "/" + NumberedName(base, number);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return path;
  }
  return std::nullopt;
}

std::unique_ptr<JobSink> MakeOutputFileSink(const std::filesystem::path& file) {
  // A node is opened through the links that lead to it as they stand: /dev/stdout reaches a pipe by a
  // link whose text is no path.
  struct stat status {};
  if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return std::make_unique<NodeSink>(file.string());
  }
  // The link stays, and the file it leads to, there or not yet, is the one replaced.
  std::filesystem::path target = file;
  for (int hops = 0; IsLink(target); ++hops) {
    if (hops == kMaxLinks) return std::make_unique<RefusedSink>(file.string() + ": " + std::strerror(ELOOP));
    std::error_code error;
    const std::filesystem::path to = std::filesystem::read_symlink(target, error);
    if (error) return std::make_unique<RefusedSink>(file.string() + ": " + error.message());
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
  std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  return std::make_unique<FileSink>(std::move(folder), target.filename().string());
}

std::unique_ptr<JobSink> MakeStreamSink(int fd, std::string name) {
  return std::make_unique<StreamSink>(fd, std::move(name));
}

}  // namespace quira::platform
