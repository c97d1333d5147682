#include "platform/qt/pdf_driver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/profile.h"
#include "platform/qt/decode_text.h"
#include "platform/qt/paper.h"
#include "platform/qt/pdf_job.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace quira::platform {
namespace {

constexpr double kMarginPoints = 18;  // a quarter inch
constexpr int kDefaultResolution = 300;
constexpr int kResolutions[] = {150, 300, 600, 1200};
// Room is left after the name for " (9999).pdf" within the 255 bytes that a file name may have.
constexpr std::size_t kMaxBaseBytes = 200;
constexpr int kMaxNumber = 9999;
constexpr char kUntitled[] = "document";

std::string ModeKey(std::string_view device, std::string_view port) {
  std::string key(device);
  key += '\n';
  key += port;
  return key;
}

// Writes all of data to fd, however many writes that takes; 0, or the errno of the write that failed.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int CodeOfErrno(int error) {
  return error == ENOSPC || error == EDQUOT ? SP_OUTOFDISK : SP_ERROR;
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
// name of its file (a user's -o) writes hidden all the same and then takes that name, in place of any
// file that had it, as an output file named by the user does.
class FileSink final : public JobSink {
 public:
  explicit FileSink(std::string folder, std::string exactName = {})
      : folder_(std::move(folder)), exactName_(std::move(exactName)) {}
  ~FileSink() override { Discard(); }

  int Begin(std::string_view jobName) override {
    Discard();
    NoteFailure({});
    base_ = exactName_.empty() ? SafeFileName(jobName) : exactName_;
    meant_ = folder_ + "/" + (exactName_.empty() ? NumberedName(base_, 1) : exactName_);
    // The file would be made, through the folder held open, yet no one could open it by its path.
    if (TooLong(meant_)) return SP_ERROR;
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) return Failed(errno, folder_);
    RemoveLeftovers(folderFd_);
    const int made = MakeHiddenFile();
    if (made <= 0) Discard();
    return made;
  }

  int Write(const char* data, std::size_t size) override {
    if (!KeepGoing()) return SP_APPABORT;
    const int error = WriteAll(fd_, data, size);
    return error == 0 ? 0 : Failed(error, meant_);
  }

  int Finish() override {
    // A file system that allocates late reports a full disk only when the data reaches it.
    int finished = ::fdatasync(fd_) == 0 ? GiveName() : Failed(errno, meant_);
    if (finished > 0) finished = TellWhere();
    if (finished <= 0) {
      Discard();
      return finished;
    }
    CloseFiles();
    return 1;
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
  int Failed(int error, const std::string& path) {
    NoteFailure(path + ": " + std::strerror(error));
    return CodeOfErrno(error);
  }

  int MakeHiddenFile() {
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
      return 1;
    }
    NoteFailure(folder_ + ": no hidden file could be made for " + base_ + ".pdf");
    return SP_ERROR;
  }

  bool TooLong(const std::string& path) {
    if (path.size() < PATH_MAX) return false;
    NoteFailure(path + ": " + std::strerror(ENAMETOOLONG) + " (" + std::to_string(path.size()) +
                " bytes; a path has at most " + std::to_string(PATH_MAX - 1) + ")");
    return true;
  }

  int GiveName() {
    if (!exactName_.empty()) {
      if (::renameat(folderFd_, hidden_.c_str(), folderFd_, exactName_.c_str()) != 0) return Failed(errno, meant_);
      hidden_.clear();
      named_ = exactName_;
      return 1;
    }
    for (int number = 1; number <= kMaxNumber; ++number) {
      const std::string name = NumberedName(base_, number);
      if (TooLong(folder_ + "/" + name)) return SP_ERROR;
      if (RenameWithoutReplacing(folderFd_, hidden_, name)) {
        hidden_.clear();
        named_ = name;
        return 1;
      }
      if (errno != EEXIST) return Failed(errno, folder_ + "/" + name);
    }
    NoteFailure(folder_ + ": every name for " + base_ + ".pdf is taken");
    return SP_ERROR;
  }

  // The folder may have been renamed or moved while the job printed; the file went with it, since it was
  // made through the folder held open. Its path is told as the folder is named now, so that the path
  // printed leads to the file. A folder that no path reaches any more (removed, or moved out of sight)
  // fails the job: its file could not be found, and is removed.
  int TellWhere() {
    const std::optional<std::string> folder = FolderNow();
    if (!folder) {
      NoteFailure(folder_ + ": the folder was moved or removed while the job printed, to where no path leads");
      return SP_ERROR;
    }
    if (TooLong(*folder + "/" + named_)) return SP_ERROR;
    finished_ = *folder + "/" + named_;
    named_.clear();
    return 1;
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

  int Begin(std::string_view) override {
    NoteFailure({});
    return 1;
  }

  int Write(const char* data, std::size_t size) override {
    if (!KeepGoing()) return SP_APPABORT;
    const int error = WriteAll(fd_, data, size);
    if (error == 0) return 0;
    NoteFailure(name_ + ": " + std::strerror(error));
    return CodeOfErrno(error);
  }

  int Finish() override { return 1; }
  void Discard() override {}
  std::string Description() const override { return {}; }

 private:
  int fd_;
  std::string name_;
};

PageFormat FormatOf(const DeviceMode& mode) {
  const Paper paper = FindPaper(mode.paper).value_or(SystemPaper());
  PageFormat format;
  format.widthPoints = paper.widthPoints;
  format.heightPoints = paper.heightPoints;
  format.marginsPoints = QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints);
  format.orientation = mode.orientation;
  format.dpi = mode.resolution;
  return format;
}

// As the job will write: with the effective user and its capabilities, not the real ones.
bool MayWriteIn(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

struct FolderLookup {
  std::optional<std::string> folder;
  std::string why;  // when there is no folder
};

FolderLookup Unusable(std::string why) {
  return {std::nullopt, std::move(why)};
}

FolderLookup Unusable(const std::string& path, int error) {
  return Unusable(VisibleText(path) + ": " + std::strerror(error));
}

FolderLookup LookUpFolder(std::string_view port, FolderUse use) {
  std::string folder;
  if (EqualsIgnoringCase(port, kDocumentsPort)) {
    // Not Qt's own: without a home it gives the filesystem's root, and a job would be written there.
    std::optional<std::string> documents = DocumentsFolder();
    if (!documents) {
      return Unusable(std::string(kDocumentsPort) +
                      " names no folder: there is no home (HOME is unset or empty, and the password database has "
                      "none for this user)");
    }
    folder = std::move(*documents);
    if (use == FolderUse::Write) {
      if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return Unusable(folder, errno);
    } else if (::access(folder.c_str(), F_OK) != 0) {
      // Not made yet: usable when it can be made.
      const std::string parent = std::filesystem::path(folder).parent_path().string();
      if (!MayWriteIn(parent)) {
        const int error = errno;
        return Unusable(VisibleText(folder) + " cannot be made: " + VisibleText(parent) + ": " + std::strerror(error));
      }
      return {folder, {}};
    }
  } else {
    folder = DecodePortEscapes(port);
  }
  if (folder.empty()) return Unusable("the port names no folder");
  // A path ends at its first NUL: the folder would be another one.
  if (folder.find('\0') != std::string::npos) return Unusable(VisibleText(folder) + ": a name cannot hold \\x00");
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return Unusable(folder, errno);
  if (!S_ISDIR(status.st_mode)) return Unusable(folder, ENOTDIR);
  if (!MayWriteIn(folder)) return Unusable(folder, errno);
  // Absolute, so that the path of a finished file still leads to it from elsewhere.
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
  if (absolute.empty()) return {folder, {}};
  if (absolute.native().size() >= PATH_MAX) return Unusable(absolute.string(), ENAMETOOLONG);
  return {absolute.string(), {}};
}

}  // namespace

std::optional<std::string> PdfFolder(std::string_view port, FolderUse use) {
  return LookUpFolder(port, use).folder;
}

std::string PdfPortName(std::string_view folder) {
  return EscapePortBytes(folder);
}

std::optional<std::string> PdfJobFile(std::string_view port, std::string_view jobName) {
  const std::optional<std::string> folder = PdfFolder(port);
  if (!folder) return std::nullopt;
  const std::string base = SafeFileName(jobName);
  for (int number = 1; number <= kMaxNumber; ++number) {
    const std::string path = *folder + "/" + NumberedName(base, number);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return path;
  }
  return std::nullopt;
}

DeviceMode PdfDriver::ModeOf(std::string_view device, std::string_view port) const {
  if (auto it = modes_.find(ModeKey(device, port)); it != modes_.end()) return it->second;
  DeviceMode mode;
  mode.paper = SystemPaper().name;
  mode.resolution = kDefaultResolution;
  mode.folder = port;
  ReadProfileMode(device, port, mode);
  return mode;
}

void PdfDriver::ReadProfileMode(std::string_view device, std::string_view port, DeviceMode& mode) const {
  std::string section(device);
  section += ',';
  section += port;
  if (const std::optional<Paper> paper = FindPaper(profile_.Get(section, "paper", ""))) mode.paper = paper->name;
  const std::string orientation = profile_.Get(section, "orientation", "");
  if (EqualsIgnoringCase(orientation, "landscape")) mode.orientation = Orientation::Landscape;
  const std::string resolution = profile_.Get(section, "resolution", "");
  for (int dpi : kResolutions) {
    if (resolution == std::to_string(dpi)) mode.resolution = dpi;
  }
  // A sheet too large for 16-bit lengths at that resolution keeps the default one.
  if (!FormatOf(mode).FitsInSixteenBits()) mode.resolution = kDefaultResolution;
}

std::unique_ptr<InfoContext> PdfDriver::CreateIC(std::string_view device, std::string_view port) {
  const DeviceMode mode = ModeOf(device, port);
  if (!PdfFolder(mode.folder)) return nullptr;
  return std::make_unique<FormatInfoContext>(FormatOf(mode));
}

std::string PdfDriver::WhyUnreachable(std::string_view device, std::string_view port) {
  return LookUpFolder(ModeOf(device, port).folder, FolderUse::Inspect).why;
}

std::unique_ptr<PrinterDC> PdfDriver::CreateDC(std::string_view device, std::string_view port) {
  const DeviceMode mode = ModeOf(device, port);
  std::optional<std::string> folder = PdfFolder(mode.folder, FolderUse::Write);
  if (!folder) return nullptr;
  return std::make_unique<PdfJobDC>(FormatOf(mode), std::make_unique<FileSink>(std::move(*folder)),
                                    PdfJobDC::Title::JobName);
}

std::filesystem::path OutputFilePath(const std::string& file) {
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(file, ignored).lexically_normal();
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return path;
}

std::unique_ptr<PrinterDC> PdfDriver::CreateJobDC(std::string_view device, std::string_view port,
                                                  const JobOptions& options) {
  if (options.outputFile.empty()) return CreateDC(device, port);
  const PageFormat format = FormatOf(ModeOf(device, port));
  if (options.outputFile == "-") {
    return std::make_unique<PdfJobDC>(format, std::make_unique<StreamSink>(STDOUT_FILENO, "standard output"),
                                      PdfJobDC::Title::JobName);
  }
  const std::filesystem::path path = OutputFilePath(options.outputFile);
  if (path.empty()) return nullptr;
  std::error_code ignored;
  std::unique_ptr<JobSink> sink;
  if (std::filesystem::is_directory(path, ignored)) {
    // A folder takes the job as the printer's own folder would: a file named after the job.
    sink = std::make_unique<FileSink>(path.string());
  } else {
    std::string folder = path.parent_path().string();
    if (folder.empty()) folder = "/";
    sink = std::make_unique<FileSink>(std::move(folder), path.filename().string());
  }
  return std::make_unique<PdfJobDC>(format, std::move(sink), PdfJobDC::Title::JobName);
}

JobCapabilities PdfDriver::Capabilities(std::string_view, std::string_view) {
  JobCapabilities capabilities;
  // The job prints only the pages asked for; copies and sides are a printer's, not a file's.
  capabilities.pageRanges = true;
  capabilities.outputFile = true;
  return capabilities;
}

std::optional<DeviceMode> PdfDriver::CurrentMode(std::string_view device, std::string_view port) {
  return ModeOf(device, port);
}

SetupChoices PdfDriver::Choices(std::string_view, std::string_view) {
  SetupChoices choices;
  choices.papers = PaperNames();
  // The system's own paper leads the list.
  const std::string system = SystemPaper().name;
  if (auto it = std::find(choices.papers.begin(), choices.papers.end(), system); it != choices.papers.end()) {
    std::rotate(choices.papers.begin(), it, it + 1);
  }
  for (const std::string& name : choices.papers) {
    // libpaper spells its papers small: "a4", "letter".
    std::string label = name;
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    choices.paperLabels.push_back(std::move(label));
  }
  choices.resolutions.assign(std::begin(kResolutions), std::end(kResolutions));
  choices.hasFolder = true;
  return choices;
}

bool PdfDriver::ApplyMode(std::string_view device, std::string_view port, const DeviceMode& mode) {
  const std::optional<Paper> paper = FindPaper(mode.paper);
  if (!paper) return false;
  if (std::find(std::begin(kResolutions), std::end(kResolutions), mode.resolution) == std::end(kResolutions)) {
    return false;
  }
  if (!PdfFolder(mode.folder)) return false;
  DeviceMode kept = mode;
  kept.paper = paper->name;
  if (!FormatOf(kept).FitsInSixteenBits()) return false;
  modes_[ModeKey(device, port)] = std::move(kept);
  return true;
}

}  // namespace quira::platform
