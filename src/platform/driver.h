#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing.h"
#include "platform/owner_window.h"

// Printer drivers: one per driver name of the profile's device entry.
namespace quira::platform {

// The results of the escapes of a print job: positive on success, else one of these.
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;
inline constexpr int SP_OUTOFDISK = -4;
inline constexpr int SP_OUTOFMEMORY = -5;

// A device context on a printer, with the escapes that make a job of its pages. Destroying the context
// while a document is started and not ended abandons the document: nothing of it is printed or kept.
class PrinterDC : public DeviceContext {
 public:
  // Asked while a page goes out: true to go on, false to stop the job (NewFrame then gives SP_APPABORT).
  using AbortProc = std::function<bool()>;

  virtual void SetAbortProc(AbortProc proc) = 0;
  // Starts a document of the given name.
  [[nodiscard]] virtual int StartDoc(std::string_view jobName) = 0;
  // Ends the page drawn since the document started or since the last page ended.
  [[nodiscard]] virtual int NewFrame() = 0;
  // Abandons the document.
  virtual int AbortDoc() = 0;
  // Ends the document: for a file it is then complete, for a printer accepted.
  [[nodiscard]] virtual int EndDoc() = 0;
  // Where the last ended document went: the file's path or the printer's job, for the user to find it;
  // empty when it went nowhere (no page was printed).
  virtual std::string OutputDescription() const = 0;
  // Why the last escape failed, in the words of the printing system or the file system; empty when it
  // said nothing.
  virtual std::string FailureDetail() const { return {}; }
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

// What a driver's setup may change. What each field means is the driver's: a paper name its own, the
// folder only for drivers that write files.
struct DeviceMode {
  std::string paper;
  Orientation orientation = Orientation::Portrait;
  int resolution = 300;  // dots per inch
  std::string folder;
  bool operator==(const DeviceMode&) const = default;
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
  DeviceMode mode;
  std::optional<PrinterName> otherPrinter;
};

class Driver {
 public:
  virtual ~Driver() = default;
  // An information context for the printer, or null when the printer cannot be reached.
  [[nodiscard]] virtual std::unique_ptr<InfoContext> CreateIC(std::string_view device, std::string_view port) = 0;
  // A device context to print on, or null when none can be made.
  [[nodiscard]] virtual std::unique_ptr<PrinterDC> CreateDC(std::string_view device, std::string_view port) = 0;
  // A device context for one job with its options; a driver that takes none prints as CreateDC does.
  [[nodiscard]] virtual std::unique_ptr<PrinterDC> CreateJobDC(std::string_view device, std::string_view port,
                                                               const JobOptions& /*options*/) {
    return CreateDC(device, port);
  }
  // Why the printer cannot be reached now, in the words of the file system or the printing system, for
  // the report of a context that could not be made; empty when nothing says.
  virtual std::string WhyUnreachable(std::string_view /*device*/, std::string_view /*port*/) { return {}; }
  // The printer's settings as its setup shows them; none when the printer cannot be reached.
  // What the printer can do for a job; it may ask a print server, so a window calls it off its thread.
  [[nodiscard]] virtual JobCapabilities Capabilities(std::string_view /*device*/, std::string_view /*port*/) {
    return {};
  }
  [[nodiscard]] virtual std::optional<DeviceMode> CurrentMode(std::string_view device, std::string_view port) = 0;
  [[nodiscard]] virtual SetupChoices Choices(std::string_view device, std::string_view port) = 0;
  // Keeps mode for this printer for the rest of the run (nothing is saved); later contexts follow it.
  // False when the mode is not one the printer takes; nothing changes then.
  virtual bool ApplyMode(std::string_view device, std::string_view port, const DeviceMode& mode) = 0;
};

class Platform;

// What the user confirmed in a driver's setup: the printer to print on, and the settings that its driver
// took (none when it took none: a printer that could not be reached, or settings it refused).
struct PrinterChoice {
  PrinterName printer;
  std::optional<DeviceMode> mode;
  bool operator==(const PrinterChoice&) const = default;
};

// The dialog that the setup of a driver shows; the window has one.
class DriverSetupDialog {
 public:
  virtual ~DriverSetupDialog() = default;
  // Lets the user edit setup's mode, or choose another printer (with its mode); true when the user
  // confirmed.
  virtual bool Run(OwnerWindow& owner, PrinterSetup& setup) = 0;
};

// The driver's own setup: shows platform's setup dialog on the settings of printer, whose driver is
// driver, and keeps what the user confirms. A printer that cannot be reached shows no settings, and
// another can still be chosen. Returns the other printer that the user chose for the rest of the run,
// whose settings its driver (one of platform's) then keeps; none when the user kept the printer,
// cancelled, or platform has no setup dialog. confirmed, when given, receives what the user confirmed.
std::optional<PrinterName> RunDeviceMode(const Platform& platform, Driver& driver, OwnerWindow& owner,
                                         const PrinterName& printer, std::optional<PrinterChoice>* confirmed = nullptr);

}  // namespace quira::platform
