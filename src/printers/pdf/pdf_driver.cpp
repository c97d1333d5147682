#include "printers/pdf/pdf_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "platform/profile.h"
#include "platform/standard_streams.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"
#include "printers/paper.h"
#include "printers/pdf/file_sink.h"
#include "printers/pdf_job.h"

namespace quira::platform {
namespace {

constexpr double kMarginPoints = 18;  // a quarter inch
constexpr int kDefaultResolution = 300;
constexpr int kResolutions[] = {150, 300, 600, 1200};

std::string ModeKey(std::string_view device, std::string_view port) {
  std::string key(device);
  key += '\n';
  key += port;
  return key;
}

PageFormat FormatOf(const PrinterMode& mode) {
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
  return FreeJobFile(*folder, jobName);
}

PrinterMode PdfDriver::ModeOf(std::string_view device, std::string_view port) const {
  if (auto it = modes_.find(ModeKey(device, port)); it != modes_.end()) return it->second;
  PrinterMode mode;
  mode.paper = SystemPaper().name;
  mode.resolution = kDefaultResolution;
  mode.folder = port;
  ReadProfileMode(device, port, mode);
  return mode;
}

void PdfDriver::ReadProfileMode(std::string_view device, std::string_view port, PrinterMode& mode) const {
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

std::string PdfDriver::modeNotice(std::string_view device, std::string_view port) {
  if (modes_.find(ModeKey(device, port)) != modes_.end()) return {};
  std::string section(device);
  section += ',';
  section += port;
  const std::string asked = profile_.Get(section, "resolution", "");
  const PrinterMode mode = ModeOf(device, port);
  // Only a resolution the printer offers and the sheet refuses: another value is passed over as any
  // value it cannot take is.
  for (int dpi : kResolutions) {
    if (asked == std::to_string(dpi) && mode.resolution != dpi) {
      return "resolution=" + asked + " of [" + section + "] is too fine for " + mode.paper +
             " (its lengths would pass 32,767 dots); printing at " + std::to_string(mode.resolution) + " dpi";
    }
  }
  return {};
}

std::optional<PageGeometry> PdfDriver::pageOf(std::string_view device, std::string_view port) {
  const PrinterMode mode = ModeOf(device, port);
  if (!PdfFolder(mode.folder)) return std::nullopt;
  return FormatOf(mode).Geometry();
}

std::string PdfDriver::whyUnreachable(std::string_view device, std::string_view port) {
  return LookUpFolder(ModeOf(device, port).folder, FolderUse::Inspect).why;
}

std::filesystem::path OutputFilePath(const std::string& file) {
  std::error_code ignored;
  const std::filesystem::path written = std::filesystem::absolute(file, ignored);
  if (written.empty()) return written;
  // The folder is found as the kernel finds it, never by tidying the text: "sub/../x.pdf" is x.pdf only
  // where sub is a folder (and behind a link, not the x.pdf beside sub), and "ex.pdf/" or "ex.pdf/." names
  // a folder, never the file ex.pdf. Where there is no such folder the path stays as written, for the
  // folder's check to say why, as cp does.
  const std::filesystem::path name = written.filename();
  const bool namesFolder = name.empty() || name == "." || name == "..";
  const std::filesystem::path folder = namesFolder ? written : written.parent_path();
  char resolved[PATH_MAX];
  struct stat status {};
  if (::realpath(folder.c_str(), resolved) == nullptr || ::stat(resolved, &status) != 0 || !S_ISDIR(status.st_mode)) {
    return written;
  }
  return namesFolder ? std::filesystem::path(resolved) : std::filesystem::path(resolved) / name;
}

std::unique_ptr<PrinterJob> PdfDriver::openJob(std::string_view device, std::string_view port,
                                               const JobOptions& options) {
  const PrinterMode mode = ModeOf(device, port);
  const PageFormat format = FormatOf(mode);
  if (options.outputFile.empty()) {
    std::optional<std::string> folder = PdfFolder(mode.folder, FolderUse::Write);
    if (!folder) return nullptr;
    return std::make_unique<PdfJob>(format, MakeFolderSink(std::move(*folder)), PdfJob::Title::JobName);
  }
  if (options.outputFile == "-") {
    return std::make_unique<PdfJob>(format, MakeStreamSink(StandardStream(STDOUT_FILENO), "standard output"),
                                    PdfJob::Title::JobName);
  }
  const std::filesystem::path path = OutputFilePath(options.outputFile);
  // A path that names a folder that is not there is no file to write either.
  if (path.empty() || !path.has_filename() || path.filename() == "." || path.filename() == "..") return nullptr;
  std::error_code ignored;
  // A folder takes the job as the printer's own folder would: a file named after the job.
  std::unique_ptr<JobSink> sink =
      std::filesystem::is_directory(path, ignored) ? MakeFolderSink(path.string()) : MakeOutputFileSink(path);
  return std::make_unique<PdfJob>(format, std::move(sink), PdfJob::Title::JobName);
}

JobCapabilities PdfDriver::capabilities(std::string_view, std::string_view) {
  JobCapabilities capabilities;
  // The job prints only the pages asked for; copies and sides are a printer's, not a file's.
  capabilities.pageRanges = true;
  capabilities.outputFile = true;
  return capabilities;
}

std::optional<PrinterMode> PdfDriver::currentMode(std::string_view device, std::string_view port) {
  return ModeOf(device, port);
}

SetupChoices PdfDriver::setupChoices(std::string_view, std::string_view) {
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

bool PdfDriver::applyMode(std::string_view device, std::string_view port, const PrinterMode& mode) {
  const std::optional<Paper> paper = FindPaper(mode.paper);
  if (!paper) return false;
  if (std::find(std::begin(kResolutions), std::end(kResolutions), mode.resolution) == std::end(kResolutions)) {
    return false;
  }
  if (!PdfFolder(mode.folder)) return false;
  PrinterMode kept = mode;
  kept.paper = paper->name;
  if (!FormatOf(kept).FitsInSixteenBits()) return false;
  modes_[ModeKey(device, port)] = std::move(kept);
  return true;
}

}  // namespace quira::platform
