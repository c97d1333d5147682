#include "printers/cups/cups_queries.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/text_encoding.h"
#include "printers/paper.h"

namespace quira::platform::cups {

bool Answers(ServerLink& link) {
  if (!link.Usable()) return false;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = cupsDoRequest(link.http(), request, "/");
  ippDelete(response);
  return response != nullptr && link.Usable();
}

std::string LabelOf(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

Found FindDestination(ServerLink& link, std::string_view name) {
  Found found;
  std::string base(name);
  std::string instance;
  if (const std::size_t slash = base.find('/'); slash != std::string::npos) {
    instance = base.substr(slash + 1);
    base.resize(slash);
  }
  const auto unknown = [&] {
    found.missing = Missing::Unknown;
    found.why = "no destination '" + VisibleText(name) + "' on the CUPS server " + link.server();
    return std::move(found);
  };
  const auto unanswered = [&] {
    found.missing = link.http() == nullptr ? Missing::NoServer : Missing::NoAnswer;
    found.why = link.Failure();
    if (found.why.empty()) {
      // The connection's own error first: libcups may say "Success" of a connection that the server
      // closed.
      const int error = link.http() != nullptr ? httpError(link.http()) : 0;
      const char* said = cupsLastErrorString();
      found.why = "the CUPS server " + link.server() + ": " +
                  (error != 0                         ? std::strerror(error)
                   : said != nullptr && *said != '\0' ? said
                                                      : "no answer from the server");
    }
    return std::move(found);
  };
  if (base.empty()) return unknown();
  if (!Answers(link)) return unanswered();
  const DestList list(link);
  if (!list.complete) return unanswered();
  cups_dest_t* listed =
      cupsGetDest(base.c_str(), instance.empty() ? nullptr : instance.c_str(), list.count, list.dests);
  if (listed == nullptr) return unknown();
  cups_dest_t* dest = nullptr;
  if (cupsCopyDest(listed, 0, &dest) != 1 || dest == nullptr) return unknown();
  cups_dinfo_t* info = cupsCopyDestInfo(link.http(), dest);
  if (info == nullptr || !link.Usable()) {
    // It was listed a moment ago: the server stopped answering.
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    return unanswered();
  }
  found.destination = std::make_unique<Destination>(dest, info);
  return found;
}

namespace {

constexpr int kFallbackResolution = 300;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

int DotsPerInch(ipp_attribute_t* attribute, int index) {
  int vertical = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  ippGetResolution(attribute, index, &vertical, &units);
  return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(vertical * 2.54)) : vertical;
}

// The device units are square: the vertical resolution serves for both directions, as the logic
// converts every length with it.
int DefaultResolution(http_t* http, const Destination& d) {
  if (ipp_attribute_t* value = cupsFindDestDefault(http, d.dest(), d.info(), "printer-resolution")) {
    if (const int dpi = DotsPerInch(value, 0); dpi > 0) return dpi;
  }
  if (ipp_attribute_t* values = cupsFindDestSupported(http, d.dest(), d.info(), "printer-resolution")) {
    if (ippGetCount(values) > 0) {
      if (const int dpi = DotsPerInch(values, 0); dpi > 0) return dpi;
    }
  }
  return kFallbackResolution;
}

std::vector<std::string> MediaNames(http_t* http, const Destination& d) {
  std::vector<std::string> names;
  if (ipp_attribute_t* values = cupsFindDestSupported(http, d.dest(), d.info(), "media")) {
    for (int i = 0; i < ippGetCount(values); ++i) {
      if (const char* name = ippGetString(values, i, nullptr)) names.emplace_back(name);
    }
  }
  return names;
}

std::optional<cups_size_t> MediaSize(http_t* http, const Destination& d, const std::string& name) {
  cups_size_t size{};
  if (name.empty() ||
      !cupsGetDestMediaByName(http, d.dest(), d.info(), name.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    return std::nullopt;
  }
  return size;
}

// A medium's name as a person reads it. The server's names describe themselves ("iso_a4_210x297mm":
// class, name, size), and the name part is the one people know the paper by: "A4 (210x297mm)".
std::string MediaLabel(const std::string& name) {
  const std::size_t first = name.find('_');
  const std::size_t last = name.rfind('_');
  if (first == std::string::npos || last == first) return name;
  std::string label = name.substr(first + 1, last - first - 1);
  bool wordStart = true;
  for (char& c : label) {
    if (c == '-' || c == '_') {
      c = ' ';
      wordStart = true;
      continue;
    }
    if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    wordStart = false;
  }
  return label + " (" + name.substr(last + 1) + ")";
}

// The medium of that name as the queue lists it, when the queue prints it: a PWG name ("iso_a4_210x297mm"),
// a PPD's ("A4") or a legacy one ("na-letter") of a medium that the queue lists.
std::optional<std::string> ListedMedia(http_t* http, const Destination& d, const std::string& name,
                                       const std::vector<std::string>& listed) {
  std::vector<std::string> names = {name};
  for (const pwg_media_t* pwg :
       {pwgMediaForPWG(name.c_str()), pwgMediaForPPD(name.c_str()), pwgMediaForLegacy(name.c_str())}) {
    if (pwg != nullptr && pwg->pwg != nullptr) names.emplace_back(pwg->pwg);
  }
  for (const std::string& candidate : names) {
    if (std::find(listed.begin(), listed.end(), candidate) != listed.end() && MediaSize(http, d, candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

// The paper to lay out on when the user has chosen none in this run: the user's own default
// (lpoptions), the queue's default, the medium the queue says is loaded (the system's paper among them
// first), the system's paper, libcups' default; each only when the queue lists it. A queue whose
// default is "unknown" would otherwise leave the setup nothing to preselect but the first of its list.
std::string DefaultMediaName(http_t* http, const Destination& d) {
  const std::vector<std::string> listed = MediaNames(http, d);
  if (const char* chosen = d.Option("media"); chosen != nullptr) {
    if (std::optional<std::string> media = ListedMedia(http, d, chosen, listed)) return *media;
    if (MediaSize(http, d, chosen)) return chosen;
  }
  if (ipp_attribute_t* value = cupsFindDestDefault(http, d.dest(), d.info(), "media")) {
    if (const char* name = ippGetString(value, 0, nullptr)) {
      if (std::optional<std::string> media = ListedMedia(http, d, name, listed)) return *media;
    }
  }
  // libpaper's names ("a4", "letter") are none of those that libcups takes; its sizes are.
  const Paper paper = SystemPaper();
  const pwg_media_t* pwg = pwgMediaForSize(PWG_FROM_POINTS(paper.widthPoints), PWG_FROM_POINTS(paper.heightPoints));
  const std::optional<std::string> system =
      pwg != nullptr && pwg->pwg != nullptr ? ListedMedia(http, d, pwg->pwg, listed) : std::nullopt;
  std::vector<std::string> ready;
  if (ipp_attribute_t* values = cupsFindDestReady(http, d.dest(), d.info(), "media")) {
    for (int i = 0; i < ippGetCount(values); ++i) {
      if (const char* name = ippGetString(values, i, nullptr)) {
        if (std::optional<std::string> media = ListedMedia(http, d, name, listed)) ready.push_back(*media);
      }
    }
  }
  if (system && std::find(ready.begin(), ready.end(), *system) != ready.end()) return *system;
  if (!ready.empty()) return ready.front();
  if (system) return *system;
  cups_size_t size{};
  if (cupsGetDestMediaDefault(http, d.dest(), d.info(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    if (std::optional<std::string> media = ListedMedia(http, d, size.media, listed)) return *media;
  }
  return {};
}

}  // namespace

std::vector<int> Resolutions(http_t* http, const Destination& d) {
  std::vector<int> resolutions;
  if (ipp_attribute_t* values = cupsFindDestSupported(http, d.dest(), d.info(), "printer-resolution")) {
    for (int i = 0; i < ippGetCount(values); ++i) {
      if (const int dpi = DotsPerInch(values, i); dpi > 0) resolutions.push_back(dpi);
    }
  }
  if (resolutions.empty()) resolutions.push_back(DefaultResolution(http, d));
  std::sort(resolutions.begin(), resolutions.end());
  resolutions.erase(std::unique(resolutions.begin(), resolutions.end()), resolutions.end());
  return resolutions;
}

PrinterMode ModeOf(const Modes& modes, http_t* http, const Destination& d, const std::string& name) {
  if (auto it = modes.find(name); it != modes.end() && MediaSize(http, d, it->second.paper)) return it->second;
  PrinterMode mode;
  mode.paper = DefaultMediaName(http, d);
  mode.resolution = DefaultResolution(http, d);
  return mode;
}

std::optional<PageFormat> FormatOf(http_t* http, const Destination& d, const PrinterMode& mode) {
  const std::optional<cups_size_t> size = MediaSize(http, d, mode.paper);
  if (!size || size->width <= 0 || size->length <= 0) return std::nullopt;
  PageFormat format;
  format.widthPoints = size->width * kPointsPerHundredthMm;
  format.heightPoints = size->length * kPointsPerHundredthMm;
  format.marginsPoints = QMarginsF(size->left * kPointsPerHundredthMm, size->top * kPointsPerHundredthMm,
                                   size->right * kPointsPerHundredthMm, size->bottom * kPointsPerHundredthMm);
  format.orientation = mode.orientation;
  format.dpi = mode.resolution;
  // Every context, not only a chosen mode, must give lengths that the logic can hold.
  if (!format.FitsInSixteenBits()) return std::nullopt;
  return format;
}

const char* SidesKeyword(Sides sides) {
  switch (sides) {
    case Sides::OneSided:
      return "one-sided";
    case Sides::TwoSidedLongEdge:
      return "two-sided-long-edge";
    case Sides::TwoSidedShortEdge:
      return "two-sided-short-edge";
    case Sides::PrinterDefault:
      break;
  }
  return nullptr;
}

std::string WhyNoFormat(ServerLink& link, const Destination& d, const std::string& name, const PrinterMode& mode) {
  const std::optional<cups_size_t> size = MediaSize(link.http(), d, mode.paper);
  if (!size || size->width <= 0 || size->length <= 0) {
    return "the CUPS server " + link.server() + " gives no size for the paper '" + VisibleText(mode.paper) + "' of '" +
           VisibleText(name) + "'";
  }
  return "the page of '" + VisibleText(name) + "' (" + VisibleText(mode.paper) + " at " +
         std::to_string(mode.resolution) + " dpi) is too large to print on";
}

JobCapabilities CapabilitiesOf(http_t* http, const Destination& d) {
  JobCapabilities can;
  // Every job prints only the pages of its range itself, whatever the queue takes.
  can.pageRanges = true;
  if (ipp_attribute_t* copies = cupsFindDestSupported(http, d.dest(), d.info(), "copies")) {
    int upper = 1;
    const int lower = ippGetRange(copies, 0, &upper);
    if (lower <= 1 && upper > 1) can.maxCopies = upper;
  }
  if (ipp_attribute_t* sides = cupsFindDestSupported(http, d.dest(), d.info(), "sides")) {
    for (const Sides way : {Sides::OneSided, Sides::TwoSidedLongEdge, Sides::TwoSidedShortEdge}) {
      for (int i = 0; i < ippGetCount(sides); ++i) {
        const char* keyword = ippGetString(sides, i, nullptr);
        if (keyword != nullptr && std::strcmp(keyword, SidesKeyword(way)) == 0) {
          can.sides.push_back(way);
          break;
        }
      }
    }
  }
  can.collate = can.maxCopies > 1 && cupsCheckDestSupported(http, d.dest(), d.info(), "multiple-document-handling",
                                                            "separate-documents-uncollated-copies") != 0;
  return can;
}

SetupChoices ChoicesOf(http_t* http, const Destination& d) {
  SetupChoices choices;
  choices.papers = MediaNames(http, d);
  // The server's names are for programs ("iso_a4_210x297mm"); a person reads its localized ones.
  for (const std::string& name : choices.papers) choices.paperLabels.push_back(MediaLabel(name));
  choices.resolutions = Resolutions(http, d);
  return choices;
}

}  // namespace quira::platform::cups
