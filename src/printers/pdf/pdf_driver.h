#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/driver.h"
#include "platform/profile.h"

namespace quira::platform {

// The port that stands for the user's documents folder.
inline constexpr std::string_view kDocumentsPort = "DOCUMENTS:";

// What a folder is wanted for: to tell whether the printer can be reached, or to write a job into it.
enum class FolderUse { Inspect, Write };

// The folder that a PDF port (or the folder of a setup) names: a path, in which \xHH stands for the
// byte HH (so that a blank or a comma, which the entry splits at, can be named: "/srv/My\x20Files"), or
// DOCUMENTS: for the user's documents folder, which a job makes when it is missing (only looking at the
// printer makes nothing). None when it is not a folder we may write in.
std::optional<std::string> PdfFolder(std::string_view port, FolderUse use = FolderUse::Inspect);

// The port that names folder, as PdfFolder reads it back: its blanks, commas, backslashes and control
// bytes written \xHH.
std::string PdfPortName(std::string_view folder);

// The file that a job named jobName would be written to now in the folder that port (or a setup's folder)
// names: its name made from the job's, numbered past the files already there, as the printer names it.
// None when the port names no folder to write in.
std::optional<std::string> PdfJobFile(std::string_view port, std::string_view jobName);

// An output file as a job is asked to write it (-o, the print dialog's file): absolute, so that the path
// told of the finished file still leads to it from elsewhere, and normal; a folder written with its
// trailing slash is the folder.
std::filesystem::path OutputFilePath(const std::string& file);

// The built-in printer that makes each job a PDF file in a folder. Its paper is the system's default
// and its resolution 300 dots per inch, unless the profile or the setup says otherwise; its printable
// area lies a quarter inch inside the sheet's edges. A mode's folder is written as a port is.
class PdfDriver final : public PrinterDriver {
 public:
  // Reads the printers' sections from profile (not owned), which outlives the driver.
  explicit PdfDriver(const Profile& profile) : profile_(profile) {}

  std::optional<PageGeometry> pageOf(std::string_view device, std::string_view port) override;
  // A job writes a file named after it in the printer's folder. One that names its output file writes
  // exactly that file ("-": standard output) on the printer's paper instead; an output file that is a
  // folder takes the job as the printer's folder would.
  std::unique_ptr<PrinterJob> openJob(std::string_view device, std::string_view port,
                                      const JobOptions& options = {}) override;
  // The PDF printer prints a page range and names its file; copies and sides it leaves to printers.
  JobCapabilities capabilities(std::string_view device, std::string_view port) override;
  // What keeps the folder from being used: the folder's path and the system's reason, or that DOCUMENTS:
  // has no home to be in.
  std::string whyUnreachable(std::string_view device, std::string_view port) override;
  // Always a mode: the setup is also how a user mends a folder that cannot be used.
  std::optional<PrinterMode> currentMode(std::string_view device, std::string_view port) override;
  SetupChoices setupChoices(std::string_view device, std::string_view port) override;
  bool applyMode(std::string_view device, std::string_view port, const PrinterMode& mode) override;
  std::string modeNotice(std::string_view device, std::string_view port) override;

 private:
  PrinterMode ModeOf(std::string_view device, std::string_view port) const;
  // The settings that the profile gives the printer, in a section named "device,port" as printer
  // drivers keep theirs: paper, orientation (portrait or landscape) and resolution (dots per inch).
  // Values it cannot take are passed over.
  void ReadProfileMode(std::string_view device, std::string_view port, PrinterMode& mode) const;

  const Profile& profile_;
  std::map<std::string, PrinterMode, std::less<>> modes_;
};

}  // namespace quira::platform
