#include "platform/qt/pdf_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/profile.h"
#include "platform/qt/paper.h"
#include "platform/qt/pdf_job.h"
#include "platform/qt/qt_fonts.h"
#include "platform/text_encoding.h"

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

// Each job becomes one file, written through a QSaveFile so that an unfinished job leaves nothing.
// The file's name is claimed at the start by an empty file of that name, so that another job, ours or
// another program's, never finds it free and overwrites it; the finished file takes its place.
class FileSink final : public JobSink {
 public:
  explicit FileSink(std::string folder) : folder_(std::move(folder)) {}
  ~FileSink() override { Discard(); }

  int Begin(std::string_view jobName) override {
    Discard();
    NoteFailure({});
    const int claimed = Claim(SafeFileName(jobName));
    if (claimed <= 0) return claimed;
    file_ = std::make_unique<QSaveFile>(QString::fromStdString(claimed_));
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly)) {
      const int code = Failed(errno, claimed_);
      Discard();
      return code;
    }
    return 1;
  }

  // Straight to the temporary file's descriptor, so that errno tells a full disk from other failures.
  int Write(const char* data, std::size_t size) override {
    if (!KeepGoing()) return SP_APPABORT;
    const int fd = file_->handle();
    while (size > 0) {
      const ssize_t written = ::write(fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return Failed(errno, claimed_);
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return 0;
  }

  int Finish() override {
    // A file system that allocates late reports a full disk only when the data reaches it.
    if (::fdatasync(file_->handle()) != 0 || !file_->commit()) {
      const int code = Failed(errno, claimed_);
      Discard();
      return code;
    }
    file_.reset();
    finished_ = std::move(claimed_);
    claimed_.clear();
    return 1;
  }

  void Discard() override {
    if (file_) {
      file_->cancelWriting();
      file_.reset();
    }
    if (!claimed_.empty()) {
      ::unlink(claimed_.c_str());
      claimed_.clear();
    }
  }

  std::string Description() const override { return finished_; }

 private:
  int Failed(int error, const std::string& path) {
    NoteFailure(path + ": " + std::strerror(error));
    return CodeOfErrno(error);
  }

  int Claim(const std::string& base) {
    for (int number = 1; number <= kMaxNumber; ++number) {
      std::string path = folder_ + "/" + NumberedName(base, number);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        claimed_ = std::move(path);
        return 1;
      }
      if (errno != EEXIST) return Failed(errno, path);
    }
    NoteFailure(folder_ + ": every name for " + base + ".pdf is taken");
    return SP_ERROR;
  }

  std::string folder_;
  std::string claimed_;
  std::unique_ptr<QSaveFile> file_;
  std::string finished_;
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

}  // namespace

std::optional<std::string> PdfFolder(std::string_view port, FolderUse use) {
  std::string folder;
  if (EqualsIgnoringCase(port, kDocumentsPort)) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (folder.empty()) return std::nullopt;
    if (use == FolderUse::Write) {
      ::mkdir(folder.c_str(), 0777);
    } else if (::access(folder.c_str(), F_OK) != 0) {
      // Not made yet: usable when it can be made.
      const std::string parent = std::filesystem::path(folder).parent_path().string();
      if (::access(parent.c_str(), W_OK | X_OK) != 0) return std::nullopt;
      return folder;
    }
  } else {
    folder = port;
  }
  struct stat status {};
  if (folder.empty() || ::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::nullopt;
  // Absolute, so that the path of a finished file still leads to it from elsewhere.
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
  return absolute.empty() ? folder : absolute.string();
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

void PdfDriver::ReadProfileMode(std::string_view device, std::string_view port, DeviceMode& mode) {
  std::string section(device);
  section += ',';
  section += port;
  if (const std::optional<Paper> paper = FindPaper(GetProfileString(section, "paper", ""))) mode.paper = paper->name;
  const std::string orientation = GetProfileString(section, "orientation", "");
  if (EqualsIgnoringCase(orientation, "landscape")) mode.orientation = Orientation::Landscape;
  const std::string resolution = GetProfileString(section, "resolution", "");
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

std::unique_ptr<PrinterDC> PdfDriver::CreateDC(std::string_view device, std::string_view port) {
  const DeviceMode mode = ModeOf(device, port);
  std::optional<std::string> folder = PdfFolder(mode.folder, FolderUse::Write);
  if (!folder) return nullptr;
  return std::make_unique<PdfJobDC>(FormatOf(mode), std::make_unique<FileSink>(std::move(*folder)),
                                    PdfJobDC::Title::JobName);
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
