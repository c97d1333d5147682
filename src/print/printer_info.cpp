#include "print/printer_info.h"

#include <cstring>
#include <optional>

#include "platform/text_encoding.h"

namespace quira {
namespace {

// One call of the run time's tokenizer on text from cursor: skips leading delimiters, then ends the
// token at the next delimiter. nullopt when only delimiters are left.
std::optional<std::string> NextToken(const std::string& text, std::size_t& cursor, const char* delimiters) {
  const std::size_t start = text.find_first_not_of(delimiters, cursor);
  if (start == std::string::npos) {
    cursor = text.size();
    return std::nullopt;
  }
  std::size_t end = text.find_first_of(delimiters, start);
  if (end == std::string::npos) end = text.size();
  cursor = end < text.size() ? end + 1 : end;
  return text.substr(start, end - start);
}

}  // namespace

PrinterInfo::Entry PrinterInfo::ProfileEntry(const platform::Platform& platform) {
  platform::ProfileString read = platform.ReadProfile("windows", "device");
  Entry entry(read.value.value_or(""));
  entry.unreadable = std::move(read.failure);
  return entry;
}

PrinterInfo::PrinterInfo(const platform::Platform& platform, EntrySource source, std::string origin,
                         std::optional<platform::PrinterName> chosen)
    : platform_(&platform), source_(std::move(source)), origin_(std::move(origin)) {
  if (chosen) {
    chosenEntry_ = chosen->Entry();
    if (ReadProfile() == 0) return;
    // A printer that is gone (a queue deleted, a folder removed) leaves the one the entry names.
    chosenEntry_.reset();
  }
  ReadProfile();
}

std::int16_t PrinterInfo::ReadProfile() {
  const Entry read = chosenEntry_ ? Entry(*chosenEntry_) : source_ ? source_() : ProfileEntry(*platform_);
  if (!read.unreadable.empty()) {
    set_status(platform::Code(platform::Failure::DeviceEntry), read.unreadable);
    deviceString.clear();
    return platform::Code(platform::Failure::DeviceEntry);
  }
  // The entry is a C string, as the tokenizer reads it: a NUL ends it.
  const std::string entry = read.text.substr(0, read.text.find('\0'));
  std::size_t cursor = 0;
  const std::optional<std::string> device = NextToken(entry, cursor, ",");
  const std::optional<std::string> driver = NextToken(entry, cursor, ", ");
  const std::optional<std::string> port = NextToken(entry, cursor, ", ");
  // Text after the port is most often the rest of a port that a blank or a comma cut short: the folder
  // "/srv/My Files" read as "/srv/My". Such an entry would print somewhere else than it says.
  std::size_t after = cursor;
  const bool more = port && NextToken(entry, after, ", ").has_value();
  const bool fits = entry.size() <= kMaxDeviceString && device && device->size() <= kMaxDeviceName && driver &&
                    driver->size() <= kMaxDriverName && port && port->size() <= kMaxPortName;
  if (entry.size() <= kMaxDeviceString) deviceString = entry;
  if (!device || !driver || !port || !fits || more) {
    const std::string where =
        origin_.empty() ? "device= of [windows] in " + std::string(platform_->ProfilePath()) : origin_;
    std::string why;
    if (entry.empty()) {
      why = " is missing or empty";
    } else if (!fits && device && driver && port) {
      why = " is too long";
    } else if (more) {
      why = " \"" + entry +
            "\" has more than device, driver and port (a blank in a port is written \\x20, a comma \\x2C)";
    } else {
      why = " \"" + entry + "\" lacks device, driver or port";
    }
    set_status(platform::Code(platform::Failure::DeviceEntry), where + why);
    return platform::Code(platform::Failure::DeviceEntry);
  }
  deviceName = *device;
  driverName = *driver;
  portName = *port;
  Page();
  return status();
}

std::optional<platform::PageGeometry> PrinterInfo::Page() {
  platform::PrinterDriver* driver = platform_->FindDriver(driverName);
  std::optional<platform::PageGeometry> page = driver != nullptr ? driver->pageOf(deviceName, portName) : std::nullopt;
  if (page) {
    set_status(0);
  } else if (driverName.empty()) {
    // The entry was refused as it was read, and that report said why.
    set_status(platform::Code(platform::Failure::PrinterUnreachable), "the printer's entry could not be read");
  } else if (driver == nullptr) {
    set_status(platform::Code(platform::Failure::PrinterUnreachable),
               "no printer driver is named " + platform::VisibleText(driverName));
  } else {
    set_status(platform::Code(platform::Failure::PrinterUnreachable), driver->whyUnreachable(deviceName, portName));
  }
  return page;
}

void PrinterInfo::set_status(std::int16_t status, std::string detail) {
  if (status == 0) {
    problem_.reset();
  } else {
    problem_ = platform::Problem{platform::Failure{status}, std::move(detail)};
  }
}

std::optional<platform::Problem> PrinterInfo::entryProblem() const {
  if (problem_ && problem_->failure == platform::Failure::DeviceEntry) return problem_;
  return std::nullopt;
}

PrinterInfo::JobOpener PrinterInfo::JobOpenerFor(const platform::JobOptions& options) const {
  platform::PrinterDriver* driver = platform_->FindDriver(driverName);
  return [driver, device = deviceName, port = portName, options]() -> std::unique_ptr<platform::PrinterJob> {
    return driver != nullptr ? driver->openJob(device, port, options) : nullptr;
  };
}

std::optional<platform::PrinterChoice> PrinterInfo::RunDriverSetup(QWidget* parent) {
  platform::PrinterDriver* driver = platform_->FindDriver(driverName);
  if (driver == nullptr) return std::nullopt;
  const platform::PrinterName printer{deviceName, driverName, portName};
  std::optional<platform::PrinterChoice> confirmed;
  if (const std::optional<platform::PrinterName> other =
          platform::RunPrinterSetup(*platform_, *driver, parent, printer, &confirmed)) {
    UsePrinter(*other);
  }
  return confirmed;
}

std::optional<platform::PrinterChoice> SetupPrinter(PrinterInfo& printer, QWidget* parent, PageMetrics& metrics) {
  std::optional<platform::PrinterChoice> confirmed = printer.RunDriverSetup(parent);
  printer.ReadProfile();
  printer.platform().ReportIf(printer.entryProblem());
  RefreshPageMetrics(printer, metrics);
  return confirmed;
}

}  // namespace quira
