#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fit/page_metrics.h"
#include "platform/driver.h"
#include "platform/platform.h"

namespace quira {

// The one printer the program prints on: the default printer that the profile's device entry names, as
// device, driver and port, with a status that stops every print job while it is not 0. Its drivers, its
// profile and where its failures are shown are those of its platform.
class PrinterInfo final : public PageSource {
 public:
  // The longest part that each field takes: a CUPS destination has up to 127 characters, a folder path
  // far more. A longer part is refused, never cut.
  static constexpr std::size_t kMaxDeviceName = 127;
  static constexpr std::size_t kMaxDriverName = 19;
  static constexpr std::size_t kMaxPortName = 4095;
  static constexpr std::size_t kMaxDeviceString = kMaxDeviceName + kMaxDriverName + kMaxPortName + 64;

  // A device entry as its source gives it, or why the source could not be read at all.
  struct Entry {
    // Sources give plain text.
    Entry(std::string text = {}) : text(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    std::string text;
    // Not empty when the source could not be read: what and why, for the report.
    std::string unreadable;
  };
  // Where the device entry comes from: the profile, or what stands in its place; none means the profile.
  using EntrySource = std::function<Entry()>;
  static Entry ProfileEntry(const platform::Platform& platform);

  // Reads the entry at once; a failure is in status(), and a broken entry in entryProblem() for whoever
  // made the printer to report. origin says where the entry came from, for the report of a broken one;
  // empty means the profile. A printer chosen before
  // (an entry that splits into device, driver and port) is tried first, as one chosen in Setup Printer:
  // when it cannot be reached, the entry of source stands.
  explicit PrinterInfo(const platform::Platform& platform, EntrySource source = {}, std::string origin = {},
                       std::optional<platform::PrinterName> chosen = {});

  const platform::Platform& platform() const { return *platform_; }

  // Reads and splits the entry and tests the printer: 0, 404 or 405. A source that cannot be read gives
  // 405, as a broken entry does, and never another printer. Only a broken entry is reported at once, by
  // the caller (entryProblem()); a printer that cannot be reached is reported by the job it stops.
  std::int16_t ReadProfile();
  // The problem of the entry as it was read last: none unless the entry is broken (405).
  std::optional<platform::Problem> entryProblem() const;
  // The printer's page, or none; status becomes 0 or 404 accordingly.
  std::optional<platform::PageGeometry> Page() override;
  // What opens a job to print on (or null) for the printer as it stands now: a job calls it on a thread
  // of its own, as a print server may take its time to answer, and it reads nothing of this object then.
  using JobOpener = std::function<std::unique_ptr<platform::PrinterJob>()>;
  JobOpener JobOpenerFor(const platform::JobOptions& options = {}) const;
  // Runs the driver's own setup, over parent. Nothing changes and nothing is shown when no driver has
  // the printer's driver name. Another printer chosen there is this run's default printer from then on:
  // the next ReadProfile reads it in place of the entry (which is never written). What the user
  // confirmed, the printer and the settings its driver took, when the user did.
  std::optional<platform::PrinterChoice> RunDriverSetup(QWidget* parent);
  // Makes printer this run's printer from then on, as another printer chosen in the setup is: the next
  // ReadProfile reads it in place of the entry (which is never written).
  void UsePrinter(const platform::PrinterName& printer) { chosenEntry_ = printer.Entry(); }
  // The printer as its entry names it now.
  platform::PrinterName name() const { return {deviceName, driverName, portName}; }

  std::int16_t status() const override { return platform::CodeOf(problem_); }
  // A status of 0 clears the detail.
  void set_status(std::int16_t status, std::string detail = {});
  // What stops every job while it is there: the printer's failure, with what made it (why the printer
  // could not be reached, or why the job that failed it failed); none while the printer is sound.
  const std::optional<platform::Problem>& problem() const { return problem_; }
  // The problem's detail; empty when there is none or it said nothing.
  std::string statusDetail() const { return problem_ ? problem_->detail : std::string(); }

  std::string deviceString;
  std::string deviceName;
  std::string driverName;
  std::string portName;
  // How the last step of the running or the last job ended; none before the first job.
  std::optional<platform::JobResult> lastJobResult;

 private:
  const platform::Platform* platform_;
  EntrySource source_;
  std::string origin_;
  std::optional<std::string> chosenEntry_;
  std::optional<platform::Problem> problem_;
};

// Setup Printer up to its repaint: the driver's setup, the entry read again, the page metrics refreshed.
// What the user confirmed, when the user did.
std::optional<platform::PrinterChoice> SetupPrinter(PrinterInfo& printer, QWidget* parent, PageMetrics& metrics);

}  // namespace quira
