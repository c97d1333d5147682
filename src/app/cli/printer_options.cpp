#include "app/cli/printer_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/cli/messages.h"
#include "app/session.h"
#include "fit/page_metrics.h"
#include "platform/driver.h"
#include "platform/text_encoding.h"
#include "print/printer_info.h"
#include "printers/pdf/pdf_driver.h"

namespace quira::cli {
namespace {

// Whether the printer's driver is CUPS, its name matched without regard to case as drivers are.
bool IsCups(const std::string& driverName) {
  std::string lower = driverName;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "cups";
}

// Whether a paper of the setup goes by name: its own name, its label (also without the size that a
// label may give after it, "A4 (210x297mm)"), or the name in the middle of a PWG name
// ("iso_a4_210x297mm"), without regard to case.
bool PaperGoesBy(std::string_view paper, std::string_view label, std::string_view name) {
  if (platform::EqualsIgnoringCase(paper, name) || platform::EqualsIgnoringCase(label, name)) return true;
  if (const std::size_t size = label.find(" (");
      size != std::string_view::npos && platform::EqualsIgnoringCase(label.substr(0, size), name)) {
    return true;
  }
  const std::size_t first = paper.find('_');
  const std::size_t last = paper.rfind('_');
  return first != std::string_view::npos && last > first &&
         platform::EqualsIgnoringCase(paper.substr(first + 1, last - first - 1), name);
}

// The setup's first choice that goes by name; empty when the printer has none of that name.
std::string PaperNamed(const platform::SetupChoices& choices, const std::string& name) {
  for (std::size_t i = 0; i < choices.papers.size(); ++i) {
    const std::string_view label = i < choices.paperLabels.size() ? choices.paperLabels[i] : std::string_view();
    if (PaperGoesBy(choices.papers[i], label, name)) return choices.papers[i];
  }
  return {};
}

std::string PaperList(const platform::SetupChoices& choices) {
  const std::vector<std::string>& names =
      choices.paperLabels.size() == choices.papers.size() ? choices.paperLabels : choices.papers;
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

Options WithPrinterOfOptions(Options options) {
  if (options.queue) {
    const std::string name = platform::EscapePortBytes(*options.queue);
    options.printer = name + ",CUPS," + name;
  } else if (!options.job.outputFile.empty()) {
    std::string port(platform::kDocumentsPort);
    if (options.job.outputFile != kStandardInput) {
      const std::filesystem::path output = platform::OutputFilePath(options.job.outputFile);
      std::error_code error;
      const bool folder = std::filesystem::is_directory(output, error);
      port = platform::EscapePortBytes((folder ? output : output.parent_path()).string());
      options.job.outputFile = output.string();
    }
    options.printer = "PDF files,PDF," + port;
  }
  return options;
}

int ApplyPrinterOptions(Session& session, const Options& options, std::ostream& err) {
  PrinterInfo& printer = session.printer();
  platform::PrinterDriver* driver = session.platform().FindDriver(printer.driverName);
  if (driver == nullptr || printer.status() != 0) return 0;
  if (options.paper || options.orientation) {
    std::optional<platform::PrinterMode> mode = driver->currentMode(printer.deviceName, printer.portName);
    if (!mode) return 0;
    if (options.paper) {
      const platform::SetupChoices choices = driver->setupChoices(printer.deviceName, printer.portName);
      const std::string paper = PaperNamed(choices, *options.paper);
      if (paper.empty()) {
        return Refuse(err, "--paper " + *options.paper + " is no paper of " + printer.deviceName +
                               "; it has: " + PaperList(choices));
      }
      mode->paper = paper;
    }
    if (options.orientation) mode->orientation = *options.orientation;
    if (!driver->applyMode(printer.deviceName, printer.portName, *mode)) {
      return Refuse(err, "the paper and orientation asked for are not ones that " + printer.deviceName + " takes");
    }
    RefreshPageMetrics(printer, session.metrics);
  }
  // A setting of the profile that the printer cannot follow is said, not silently replaced.
  if (const std::string notice = driver->modeNotice(printer.deviceName, printer.portName); !notice.empty()) {
    err << "quira10: " << platform::VisibleText(notice) << '\n';
  }
  const platform::JobOptions& job = options.job;
  if (!job.printerOptions.empty() && !IsCups(printer.driverName)) {
    return Refuse(err, "-o " + job.printerOptions.front().first + ": " + printer.deviceName +
                           " takes no job options of a printing system; a CUPS queue does");
  }
  if (job.copies == 1 && job.sides == platform::Sides::PrinterDefault && job.pageRanges.empty()) return 0;
  const platform::JobCapabilities can = driver->capabilities(printer.deviceName, printer.portName);
  if (job.copies > can.maxCopies) {
    return Refuse(err, "--copies " + std::to_string(job.copies) + ": " + printer.deviceName + " prints at most " +
                           std::to_string(can.maxCopies) + (can.maxCopies == 1 ? " copy" : " copies"));
  }
  // One side is what a printer that offers no choice prints anyway: asking for it changes nothing.
  const bool oneSidedAnyway = job.sides == platform::Sides::OneSided && can.sides.size() <= 1;
  if (job.sides != platform::Sides::PrinterDefault && !oneSidedAnyway &&
      std::find(can.sides.begin(), can.sides.end(), job.sides) == can.sides.end()) {
    return Refuse(err, "--sides: " + printer.deviceName + " does not print so");
  }
  if (!job.pageRanges.empty() && !can.pageRanges) {
    return Refuse(err, "--page-range: " + printer.deviceName + " does not print a range of pages");
  }
  return 0;
}

}  // namespace quira::cli
