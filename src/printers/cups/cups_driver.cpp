#include "printers/cups/cups_driver.h"

#include <cups/cups.h>

#include <algorithm>
#include <utility>

#include "platform/text_encoding.h"
#include "printers/cups/cups_queries.h"
#include "printers/cups/cups_sink.h"
#include "printers/cups/server_link.h"

namespace quira::platform {
namespace {

using cups::Destination;
using cups::DestList;
using cups::Found;
using cups::ServerLink;

std::string DestinationName(std::string_view device, std::string_view port) {
  return DecodePortEscapes(port.empty() ? device : port);
}

}  // namespace

std::string CupsPortName(std::string_view destination) {
  std::string port;
  for (const char c : destination) {
    if (c == ',') {
      port += "\\x2C";
    } else {
      port += c;
    }
  }
  return port;
}

std::optional<std::string> CupsDefaultDestination(CupsWaits waits) {
  ServerLink link(ServerLink::Kind::Lookup, waits.lookup);
  if (!cups::Answers(link)) return std::nullopt;
  const DestList list(link);
  if (!list.complete) return std::nullopt;
  const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, list.count, list.dests);
  if (dest == nullptr) return std::nullopt;
  return cups::LabelOf(*dest);
}

std::optional<PageGeometry> CupsDriver::pageOf(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, name);
  if (found.destination == nullptr) {
    unreachable_[name] = found.why;
    return std::nullopt;
  }
  const PrinterMode mode = cups::ModeOf(modes_, link.http(), *found.destination, name);
  const std::optional<PageFormat> format = cups::FormatOf(link.http(), *found.destination, mode);
  if (!format) {
    unreachable_[name] = cups::WhyNoFormat(link, *found.destination, name, mode);
    return std::nullopt;
  }
  unreachable_.erase(name);
  seen_[name] = SeenOf(name, *format, mode);
  return format->Geometry();
}

std::string CupsDriver::whyUnreachable(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  if (auto it = unreachable_.find(name); it != unreachable_.end()) return it->second;
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, name);
  if (found.destination == nullptr) return found.why;
  const PrinterMode mode = cups::ModeOf(modes_, link.http(), *found.destination, name);
  if (!cups::FormatOf(link.http(), *found.destination, mode))
    return cups::WhyNoFormat(link, *found.destination, name, mode);
  return {};
}

CupsDriver::Seen CupsDriver::SeenOf(const std::string& name, const PageFormat& format, const PrinterMode& mode) const {
  const auto kept = modes_.find(name);
  return Seen{format, mode, kept != modes_.end() && kept->second == mode};
}

std::unique_ptr<PrinterJob> CupsDriver::openJob(std::string_view device, std::string_view port,
                                                const JobOptions& options) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, name);
  const std::unique_ptr<Destination>& d = found.destination;
  std::optional<Seen> seen;
  if (d != nullptr) {
    const PrinterMode mode = cups::ModeOf(modes_, link.http(), *d, name);
    if (std::optional<PageFormat> format = cups::FormatOf(link.http(), *d, mode)) {
      seen = SeenOf(name, *format, mode);
    }
  }
  if (seen) {
    seen_[name] = *seen;
  } else if (d != nullptr || found.missing == cups::Missing::Unknown) {
    // The server answered: the printer is gone, or it cannot be used any more.
    seen_.erase(name);
    return nullptr;
  } else if (auto it = seen_.find(name); it != seen_.end()) {
    seen = it->second;
  } else {
    return nullptr;
  }
  cups::IppOptions ipp = cups::OptionsOf(seen->mode, seen->chosen, options);
  return std::make_unique<PdfJob>(
      seen->format, cups::MakeCupsSink(name, std::move(ipp), !options.pageRanges.empty(), waits_), PdfJob::Title::None);
}

JobCapabilities CupsDriver::capabilities(std::string_view device, std::string_view port) {
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, DestinationName(device, port));
  if (found.destination == nullptr) return {};
  return cups::CapabilitiesOf(link.http(), *found.destination);
}

std::optional<PrinterMode> CupsDriver::currentMode(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, name);
  if (found.destination == nullptr) return std::nullopt;
  return cups::ModeOf(modes_, link.http(), *found.destination, name);
}

SetupChoices CupsDriver::setupChoices(std::string_view device, std::string_view port) {
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, DestinationName(device, port));
  if (found.destination == nullptr) return {};
  return cups::ChoicesOf(link.http(), *found.destination);
}

std::vector<std::string> CupsDestinations(CupsWaits waits) {
  std::vector<std::string> names;
  ServerLink link(ServerLink::Kind::Lookup, waits.lookup);
  // A server that takes the connection and never answers would hold the list for libcups' own long waits.
  if (!cups::Answers(link)) return names;
  const DestList list(link);
  if (!list.complete) return names;
  for (int i = 0; i < list.count; ++i) names.push_back(cups::LabelOf(list.dests[i]));
  return names;
}

bool CupsDriver::applyMode(std::string_view device, std::string_view port, const PrinterMode& mode) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = cups::FindDestination(link, name);
  if (found.destination == nullptr) return false;
  const Destination& d = *found.destination;
  const std::vector<int> resolutions = cups::Resolutions(link.http(), d);
  if (std::find(resolutions.begin(), resolutions.end(), mode.resolution) == resolutions.end()) return false;
  PrinterMode kept = mode;
  kept.folder.clear();
  const std::optional<PageFormat> format = cups::FormatOf(link.http(), d, kept);
  if (!format) return false;
  modes_[name] = std::move(kept);
  return true;
}

}  // namespace quira::platform
