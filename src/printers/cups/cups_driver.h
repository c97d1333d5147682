#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/driver.h"
#include "printers/pdf_job.h"

namespace quira::platform {

// How long the CUPS driver lets the server take, however slowly its answer trickles in. Each is an
// overall deadline, not a wait for each read.
struct CupsWaits {
  using Seconds = std::chrono::duration<double>;
  // Finding a printer or the server's lists: the connection and every question of the lookup together.
  Seconds lookup{3};
  // One question of a job: its creation, its state after a page, its end.
  Seconds question{5};
  // One write of a job's pages, which the server may take slowly while it spools.
  Seconds write{30};
  // The cancel of a job that we stop; once sent, the server acts on it whether or not we hear back.
  Seconds cancel{2};
};

// The CUPS default destination of the server that libcups reaches (CUPS_SERVER, client.conf, the
// local scheduler), as "name" or "name/instance"; none when no server answers or none is the default.
std::optional<std::string> CupsDefaultDestination(CupsWaits waits = {});

// The destinations of the server that libcups reaches, as "name" or "name/instance"; none when no server
// answers. Both take at most waits.lookup.
std::vector<std::string> CupsDestinations(CupsWaits waits = {});

// A destination's name as the port (and device) of a device entry can carry it: a comma, which the
// entry splits at, is written \x2C. No CUPS name holds a backslash, so the form is never ambiguous;
// any \xHH in a port of the CUPS driver stands for that byte.
std::string CupsPortName(std::string_view destination);

// Printers of a CUPS server. The port names the destination (the device when the port is empty); the
// capabilities come from its default media's printable area and its default resolution, and a job goes
// to it as one PDF document, streamed while its pages are drawn.
class CupsDriver final : public PrinterDriver {
 public:
  explicit CupsDriver(CupsWaits waits = {}) : waits_(waits) {}

  std::optional<PageGeometry> pageOf(std::string_view device, std::string_view port) override;
  // Also while the server cannot be reached, for a destination seen before in this run: the job then
  // fails at its start, as a printer that is switched off fails when the job reaches it. A job goes
  // with the paper and orientation that its pages were laid out for, the job's copies, sides and
  // collation, and the options that the user saved for the destination (lpoptions) as lp sends them,
  // the job's own winning.
  std::unique_ptr<PrinterJob> openJob(std::string_view device, std::string_view port,
                                      const JobOptions& options = {}) override;
  // Copies, sides and collation as the queue says it takes them; a page range always, which the job
  // prints itself.
  JobCapabilities capabilities(std::string_view device, std::string_view port) override;
  std::optional<PrinterMode> currentMode(std::string_view device, std::string_view port) override;
  SetupChoices setupChoices(std::string_view device, std::string_view port) override;
  bool applyMode(std::string_view device, std::string_view port, const PrinterMode& mode) override;
  // An unknown destination, a server that cannot be reached or did not answer in time, a page that
  // cannot be printed; what the last context asked for found, or else what a lookup finds now.
  std::string whyUnreachable(std::string_view device, std::string_view port) override;

 private:
  CupsWaits waits_;
  std::map<std::string, std::string, std::less<>> unreachable_;
  std::map<std::string, PrinterMode, std::less<>> modes_;
  // What the last context of a destination laid out on, for a job while the server cannot be reached;
  // chosen when the mode is one that ApplyMode kept.
  struct Seen {
    PageFormat format;
    PrinterMode mode;
    bool chosen = false;
  };
  std::map<std::string, Seen, std::less<>> seen_;
  // What a context of the destination lays out on, chosen when mode is the one that ApplyMode kept.
  Seen SeenOf(const std::string& name, const PageFormat& format, const PrinterMode& mode) const;
};

}  // namespace quira::platform
