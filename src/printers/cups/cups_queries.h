#pragma once

// What the CUPS printer asks the server: its destinations, a destination's media and the printable area
// of its page, its resolutions, what a job may ask of it, and its defaults.
#include <cups/cups.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/driver.h"
#include "printers/cups/server_link.h"
#include "printers/pdf_job.h"

namespace quira::platform::cups {

// Whether the server answers a question at all. A lookup asks several; one unanswered question is
// enough to give up, so a silent server costs one wait rather than one per question.
bool Answers(ServerLink& link);

// The destinations that the server and the user's lpoptions give, all asked on the link. libcups'
// lookup of one named destination is not used: when it finds nothing it searches again on a
// connection of its own, with waits of a minute that we cannot bound.
struct DestList {
  explicit DestList(ServerLink& link) : count(link.Usable() ? cupsGetDests2(link.http(), &dests) : 0) {
    // A list cut short by the deadline is no list.
    complete = link.Usable();
  }
  ~DestList() { cupsFreeDests(count, dests); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;

  cups_dest_t* dests = nullptr;
  int count;
  bool complete = false;
};

// A destination as a person and lpoptions name it: the queue, and "/instance" for one of its instances.
std::string LabelOf(const cups_dest_t& dest);

inline bool Succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_CONFLICTING;
}

class Destination {
 public:
  Destination(cups_dest_t* dest, cups_dinfo_t* info) : dest_(dest), info_(info) {}
  ~Destination() {
    cupsFreeDestInfo(info_);
    cupsFreeDests(1, dest_);
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  cups_dest_t* dest() const { return dest_; }
  cups_dinfo_t* info() const { return info_; }
  const char* Option(const char* name) const { return cupsGetOption(name, dest_->num_options, dest_->options); }

 private:
  cups_dest_t* dest_;
  cups_dinfo_t* info_;
};

// Why a lookup found nothing: the server cannot be reached or did not answer in time, or it answered
// and knows no such destination.
enum class Missing { NoServer, NoAnswer, Unknown };

struct Found {
  std::unique_ptr<Destination> destination;
  Missing missing = Missing::Unknown;
  std::string why;
};

// name is the destination, or "destination/instance".
Found FindDestination(ServerLink& link, std::string_view name);

std::vector<int> Resolutions(http_t* http, const Destination& d);

using Modes = std::map<std::string, PrinterMode, std::less<>>;

// The mode kept for the destination, while the destination still has its media; else its defaults.
PrinterMode ModeOf(const Modes& modes, http_t* http, const Destination& d, const std::string& name);

// The page of the mode's paper on the destination; none when the queue gives no size for it, or a
// printable area that the logic cannot hold.
std::optional<PageFormat> FormatOf(http_t* http, const Destination& d, const PrinterMode& mode);

// Why the destination's page cannot be printed on; empty when it can.
std::string WhyNoFormat(ServerLink& link, const Destination& d, const std::string& name, const PrinterMode& mode);

// The IPP keyword of sides; none for the printer's default.
const char* SidesKeyword(Sides sides);

// Copies, sides and collation as the queue says it takes them; a page range always, which the job
// prints itself.
JobCapabilities CapabilitiesOf(http_t* http, const Destination& d);

// The papers of the queue, by their names and as a person reads them, and its resolutions.
SetupChoices ChoicesOf(http_t* http, const Destination& d);

}  // namespace quira::platform::cups
