#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/page_surface.h"

class QWidget;

// Printer drivers: one per driver name of the profile's device entry.
namespace quira::platform {

// How a step of a print job ended. The numbers are those the job's messages are numbered by: a job that
// fails with Failed shows 400 + -1, General Print (399).
enum class JobResult {
  Done = 1,
  Failed = -1,
  // The job was asked to stop (its Cancel, an interrupt) and did.
  Stopped = -2,
  // The printing system cancelled the job.
  CancelledThere = -3,
  OutOfDisk = -4,
  OutOfMemory = -5,
};

// A job on a printer: its pages are drawn on it, one after another. Destroying the job while it is begun
// and not finished abandons it: nothing of it is printed or kept.
class PrinterJob : public PageSurface {
 public:
  // Asked while a page goes out: true to go on, false to stop the job (the step then gives Stopped).
  using KeepGoing = std::function<bool()>;

  virtual void setKeepGoing(KeepGoing keepGoing) = 0;
  // The page that the job draws on: its printable area and resolution.
  virtual PageGeometry page() = 0;
  // Begins a document of the given name.
  [[nodiscard]] virtual JobResult begin(std::string_view jobName) = 0;
  // Ends the page drawn since the document began or since the last page ended.
  [[nodiscard]] virtual JobResult endPage() = 0;
  // Abandons the document.
  virtual void abort() = 0;
  // Ends the document: for a file it is then complete, for a printer accepted.
  [[nodiscard]] virtual JobResult finish() = 0;
  // Where the last finished document went: the file's path or the printer's job, for the user to find
  // it; empty when it went nowhere (no page was printed).
  virtual std::string outputDescription() const = 0;
  // Why the last step failed, in the words of the printing system or the file system; empty when it said
  // nothing.
  virtual std::string failureDetail() const { return {}; }
};

enum class Orientation { Portrait, Landscape };

// How a printer that prints on both sides turns the sheet; PrinterDefault sends nothing, so the queue's
// own default (or what the user saved for it) holds.
enum class Sides { PrinterDefault, OneSided, TwoSidedLongEdge, TwoSidedShortEdge };

// What one job asks of the printer beyond its pages: a print dialog or the command line fills it, the
// driver sends what its printer takes (a CUPS queue as IPP attributes), and the job itself does what the
// printer cannot (the PDF printer's page range). The defaults ask for nothing, so a job without options
// prints as the printer is set up.
struct JobOptions {
  int copies = 1;
  Sides sides = Sides::PrinterDefault;
  bool collate = true;
  // The pages to print as the user wrote them in canonical form ("1-3,7"), counted from 1; empty prints
  // every page.
  std::string pageRanges;
  // For a printer that writes files: exactly this file ("-" for standard output) in place of the
  // printer's folder and a name made from the job's; empty keeps the printer's own choice.
  std::string outputFile;
  // The user asked for the copies (one included), which then win over a count that the user saved for
  // the printer, as lp -n does; otherwise a saved count stands.
  bool copiesGiven = false;
  // Job options of the printing system's own, by name, as lp -o takes them (number-up=2,
  // print-quality=5): a CUPS queue gets them as they are, after the job's own, which they win over.
  std::vector<std::pair<std::string, std::string>> printerOptions;
  bool operator==(const JobOptions&) const = default;
};

// What a printer can do for a job, so that a print dialog offers only that. The defaults offer nothing
// but the pages themselves.
struct JobCapabilities {
  int maxCopies = 1;  // 1: copies are not offered
  // The ways to turn the sheet that the printer takes; empty or one entry: sides are not offered.
  std::vector<Sides> sides;
  bool collate = false;
  bool pageRanges = false;
  // Whether the job may name the file it writes (a printer that writes files).
  bool outputFile = false;
  bool operator==(const JobCapabilities&) const = default;
};

// What a printer's setup may change. What each field means is the driver's: a paper name its own, the
// folder only for drivers that write files.
struct PrinterMode {
  std::string paper;
  Orientation orientation = Orientation::Portrait;
  int resolution = 300;  // dots per inch
  std::string folder;
  bool operator==(const PrinterMode&) const = default;
};

// What the setup offers to choose from. paperLabels, when the driver has them, name the papers as a
// person reads them, in the order of papers.
struct SetupChoices {
  std::vector<std::string> papers;
  std::vector<std::string> paperLabels;
  std::vector<int> resolutions;
  bool hasFolder = false;
};

// A printer as the profile's device entry names it.
struct PrinterName {
  std::string device;
  std::string driver;
  std::string port;
  // The entry: device, driver and port separated by commas.
  std::string Entry() const { return device + "," + driver + "," + port; }
  bool operator==(const PrinterName&) const = default;
};

// What a driver's setup shows and what comes back of it: the printer's settings, or another printer that
// the user chose to print on for the rest of the run, whose settings mode then holds.
struct PrinterSetup {
  PrinterName printer;
  SetupChoices choices;
  PrinterMode mode;
  std::optional<PrinterName> otherPrinter;
};

// The printers of one driver name of the profile's device entry (PDF, CUPS), each named by its device
// and port.
class PrinterDriver {
 public:
  virtual ~PrinterDriver() = default;
  // The page that the printer lays out on; none when the printer cannot be reached.
  [[nodiscard]] virtual std::optional<PageGeometry> pageOf(std::string_view device, std::string_view port) = 0;
  // A job to print on with its options, or null when none can be made.
  [[nodiscard]] virtual std::unique_ptr<PrinterJob> openJob(std::string_view device, std::string_view port,
                                                            const JobOptions& options = {}) = 0;
  // Why the printer cannot be reached now, in the words of the file system or the printing system, for
  // the report of a page or a job that could not be had; empty when nothing says.
  virtual std::string whyUnreachable(std::string_view /*device*/, std::string_view /*port*/) { return {}; }
  // What the printer prints otherwise than its settings ask, for the user to be told: empty when it prints
  // as they ask, or when a mode applied for the run has replaced them.
  virtual std::string modeNotice(std::string_view /*device*/, std::string_view /*port*/) { return {}; }
  // What the printer can do for a job; it may ask a print server, so a window calls it off its thread.
  [[nodiscard]] virtual JobCapabilities capabilities(std::string_view /*device*/, std::string_view /*port*/) {
    return {};
  }
  // The printer's settings as its setup shows them; none when the printer cannot be reached.
  [[nodiscard]] virtual std::optional<PrinterMode> currentMode(std::string_view device, std::string_view port) = 0;
  [[nodiscard]] virtual SetupChoices setupChoices(std::string_view device, std::string_view port) = 0;
  // Keeps mode for this printer for the rest of the run (nothing is saved); later pages and jobs follow
  // it. False when the mode is not one the printer takes; nothing changes then.
  virtual bool applyMode(std::string_view device, std::string_view port, const PrinterMode& mode) = 0;
};

class Platform;

// What the user confirmed in a driver's setup: the printer to print on, and the settings that its driver
// took (none when it took none: a printer that could not be reached, or settings it refused).
struct PrinterChoice {
  PrinterName printer;
  std::optional<PrinterMode> mode;
  bool operator==(const PrinterChoice&) const = default;
};

// The dialog that a printer's setup shows; the window has one.
class DriverSetupDialog {
 public:
  virtual ~DriverSetupDialog() = default;
  // Lets the user edit setup's mode, or choose another printer (with its mode), over parent; true when
  // the user confirmed.
  virtual bool Run(QWidget* parent, PrinterSetup& setup) = 0;
};

// The printer's own setup: shows platform's setup dialog on the settings of printer, whose driver is
// driver, and keeps what the user confirms. A printer that cannot be reached shows no settings, and
// another can still be chosen. Returns the other printer that the user chose for the rest of the run,
// whose settings its driver (one of platform's) then keeps; none when the user kept the printer,
// cancelled, or platform has no setup dialog. confirmed, when given, receives what the user confirmed.
std::optional<PrinterName> RunPrinterSetup(const Platform& platform, PrinterDriver& driver, QWidget* parent,
                                           const PrinterName& printer,
                                           std::optional<PrinterChoice>* confirmed = nullptr);

}  // namespace quira::platform
