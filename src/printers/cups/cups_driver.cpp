#include "printers/cups/cups_driver.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/decode_text.h"
#include "platform/text_encoding.h"
#include "printers/paper.h"

namespace quira::platform {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = CupsWaits::Seconds;

// How often a wait asks whether to go on: the deadline, and whether the job goes on. A cancel is
// noticed within this, however long the server takes.
constexpr double kWaitSlice = 0.25;
constexpr int kConnectSliceMs = 250;
constexpr int kFallbackResolution = 300;
constexpr std::size_t kMaxIppName = 255;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

std::string SecondsText(Seconds seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", seconds.count());
  return text;
}

// The server that libcups would use, as a person reads it: a host name or a socket's path.
std::string ServerName() {
  const char* server = cupsServer();
  return VisibleText(server != nullptr ? server : "");
}

// Why no address of the server takes a connection, in the system's words; empty while one may still
// take it. libcups words every refusal "Host is down".
std::string Refusal(http_addrlist_t* addresses) {
  int error = EHOSTDOWN;
  for (http_addrlist_t* a = addresses; a != nullptr; a = a->next) {
    const int fd = ::socket(a->addr.addr.sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      error = errno;
      continue;
    }
    error = 0;
    if (::connect(fd, &a->addr.addr, static_cast<socklen_t>(httpAddrLength(&a->addr))) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd pending{fd, POLLOUT, 0};
        socklen_t length = sizeof error;
        if (::poll(&pending, 1, 100) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = 0;
      }
    }
    ::close(fd);
    if (error == 0) return {};
  }
  return std::strerror(error);
}

// A connection of our own to the server that libcups would use, with a deadline for what it is asked,
// so that a server that is down, silent or slow holds us up for a bounded time. libcups consults us
// whenever a read or a write has waited a slice in vain; a server that trickles its answer in faster
// than that is cut off by a watch of our own when the deadline passes. A job's connections also ask
// whether its job goes on, so that a cancel stops even a write that the server does not take.
class ServerLink {
 public:
  // A lookup takes the silence of a server that left a question unanswered a moment ago as its answer;
  // a job's connections ask all the same.
  enum class Kind { Lookup, Job };

  ServerLink(Kind kind, Seconds budget, std::function<bool()> keepGoing = {}) : keepGoing_(std::move(keepGoing)) {
    server_ = ServerName();
    SetDeadline(budget);
    if (kind == Kind::Lookup && RecentlySilent()) return;
    Connect();
    if (http_ == nullptr) return;
    httpSetTimeout(http_, kWaitSlice, &ServerLink::OnWait, this);
    watch_ = std::thread([this] { Watch(); });
    Arm();
  }
  ~ServerLink() {
    if ((late_ || cut_) && !writing_ && !echo_) NoteSilence();
    if (watch_.joinable()) {
      {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
      }
      changed_.notify_one();
      watch_.join();
    }
    if (watched_ >= 0) ::close(watched_);
    httpClose(http_);
  }
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  http_t* http() const { return http_; }

  // What is asked from now on has budget for its answers, or for its write.
  void Allow(Seconds budget, bool writing = false) {
    writing_ = writing;
    SetDeadline(budget);
    Arm();
  }
  // Nothing is asked until the next Allow: an idle connection has no deadline.
  void Rest() {
    {
      const std::lock_guard lock(mutex_);
      deadline_ = Clock::time_point::max();
    }
    changed_.notify_one();
  }

  // Whether the connection may be asked more: made, and neither late nor stopped.
  bool Usable() const { return http_ != nullptr && !late_ && !stopped_ && !cut_; }
  // Whether the job's keep-going check stopped a wait.
  bool Stopped() const { return stopped_; }
  // Why the server could not be reached or was too slow, as the report of a failure says it; empty
  // when neither happened.
  std::string Failure() const {
    if (!connectFailure_.empty()) return "the CUPS server " + server_ + ": " + connectFailure_;
    if (!late_ && !cut_) return {};
    return "the CUPS server " + server_ + (writing_ ? ": a write of the job took more than " : ": no answer within ") +
           SecondsText(budget_);
  }
  const std::string& server() const { return server_; }

 private:
  // The start asks for the printer's page more than once, a moment apart: a server that did not
  // answer the first time costs one wait, not one for each.
  struct Silence {
    std::string server;
    Clock::time_point until;
    Seconds budget{0};
  };
  static constexpr auto kSilenceHolds = std::chrono::seconds(2);

  static std::mutex& SilenceMutex() {
    static std::mutex mutex;
    return mutex;
  }
  static Silence& LastSilence() {
    static Silence silence;
    return silence;
  }

  bool RecentlySilent() {
    const std::lock_guard lock(SilenceMutex());
    const Silence& silence = LastSilence();
    if (silence.server != server_ || Clock::now() >= silence.until) return false;
    budget_ = silence.budget;
    late_ = true;
    echo_ = true;
    return true;
  }

  void NoteSilence() const {
    const std::lock_guard lock(SilenceMutex());
    LastSilence() = {server_, Clock::now() + kSilenceHolds, budget_};
  }

  void SetDeadline(Seconds budget) {
    {
      const std::lock_guard lock(mutex_);
      budget_ = budget;
      deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(budget);
    }
    changed_.notify_one();
  }

  // Tries to connect until the deadline, a slice at a time so that the job is asked whether it goes on
  // between tries; a refusal ends the tries at once.
  void Connect() {
    const char* server = cupsServer();
    const int port = ippPort();
    http_addrlist_t* addresses = httpAddrGetList(server, AF_UNSPEC, std::to_string(port).c_str());
    if (addresses == nullptr) {
      const char* said = cupsLastErrorString();
      connectFailure_ = said != nullptr && *said != '\0' ? said : "no address";
      return;
    }
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) {
        late_ = true;
        break;
      }
      const int slice = static_cast<int>(std::min<long long>(left, kConnectSliceMs));
      http_ = httpConnect2(server, port, addresses, AF_UNSPEC, cupsEncryption(), 1, slice, nullptr);
      if (http_ != nullptr) break;
      if (std::string refused = Refusal(addresses); !refused.empty()) {
        connectFailure_ = std::move(refused);
        break;
      }
      if (keepGoing_ && !keepGoing_()) {
        stopped_ = true;
        break;
      }
    }
    httpAddrFreeList(addresses);
  }

  static int OnWait(http_t*, void* data) { return static_cast<ServerLink*>(data)->GoOn() ? 1 : 0; }

  bool GoOn() {
    if (cut_ || Clock::now() >= deadline_) {
      late_ = true;
      return false;
    }
    if (keepGoing_ && !keepGoing_()) {
      stopped_ = true;
      return false;
    }
    return true;
  }

  // Watches the connection's socket as it is now, through a descriptor of our own, which no other
  // file can come to have while we hold it.
  void Arm() {
    if (http_ == nullptr) return;
    const int fd = httpGetFd(http_);
    {
      const std::lock_guard lock(mutex_);
      if (watched_ >= 0) ::close(watched_);
      watched_ = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    }
    changed_.notify_one();
  }

  // Cuts the socket when the deadline passes, which makes any read or write on it return at once.
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (watched_ >= 0 && Clock::now() >= deadline_) {
        // Marked first: the read or write that the cut ends must find why.
        cut_ = true;
        ::shutdown(watched_, SHUT_RDWR);
        ::close(watched_);
        watched_ = -1;
      } else if (watched_ >= 0 && deadline_ != Clock::time_point::max()) {
        changed_.wait_until(lock, deadline_);
      } else {
        changed_.wait(lock);
      }
    }
  }

  std::function<bool()> keepGoing_;
  std::string server_;
  std::string connectFailure_;
  http_t* http_ = nullptr;
  bool late_ = false;
  bool stopped_ = false;
  bool writing_ = false;
  bool echo_ = false;  // late only because the server was silent a moment ago
  std::atomic<bool> cut_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  Seconds budget_{0};
  Clock::time_point deadline_;
  int watched_ = -1;
  bool stopping_ = false;
  std::thread watch_;
};

// Whether the server answers a question at all. A lookup asks several; one unanswered question is
// enough to give up, so a silent server costs one wait rather than one per question.
bool Answers(ServerLink& link) {
  if (!link.Usable()) return false;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = cupsDoRequest(link.http(), request, "/");
  ippDelete(response);
  return response != nullptr && link.Usable();
}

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
std::string LabelOf(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance != nullptr) name += std::string("/") + dest.instance;
  return name;
}

bool Succeeded(ipp_status_t status) {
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

using Modes = std::map<std::string, PrinterMode, std::less<>>;

// The mode kept for the destination, while the destination still has its media; else its defaults.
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

std::string DestinationName(std::string_view device, std::string_view port) {
  return DecodePortEscapes(port.empty() ? device : port);
}

// The job name as IPP takes it: UTF-8 without control characters, at most 255 bytes, cut between
// characters.
std::string IppJobName(std::string_view jobName) {
  QString name = DecodeText(jobName.data(), static_cast<int>(jobName.size()));
  for (QChar& c : name) {
    if (c.category() == QChar::Other_Control) c = u' ';
  }
  QByteArray bytes = name.toUtf8();
  bytes.truncate(
      static_cast<qsizetype>(CutAtCharacter(bytes.constData(), static_cast<std::size_t>(bytes.size()), kMaxIppName)));
  return bytes.toStdString();
}

using IppOptions = std::vector<std::pair<std::string, std::string>>;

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

// What a job asks of the queue: the paper and the orientation that its pages were laid out for, always,
// so that the printer neither takes another sheet nor turns them; the resolution of a mode chosen in
// this run; and the job's own copies (one too, when asked for), sides and collation, where it asks for
// them. The page range is not among them: the job prints only those pages itself.
IppOptions OptionsOf(const PrinterMode& mode, bool chosen, const JobOptions& job) {
  IppOptions options;
  if (!mode.paper.empty()) options.emplace_back("media", mode.paper);
  options.emplace_back("orientation-requested", mode.orientation == Orientation::Landscape ? "4" : "3");
  if (chosen) options.emplace_back("printer-resolution", std::to_string(mode.resolution) + "dpi");
  if (job.copies > 1 || job.copiesGiven) options.emplace_back("copies", std::to_string(job.copies));
  if (const char* sides = SidesKeyword(job.sides)) options.emplace_back("sides", sides);
  if (!job.collate) {
    options.emplace_back("multiple-document-handling", "separate-documents-uncollated-copies");
  } else if (job.copies > 1) {
    options.emplace_back("multiple-document-handling", "separate-documents-collated-copies");
  }
  return options;
}

// Whether an option that the user saved for the destination (lpoptions) would undo what the job
// sends: the same option, or the PPD's or CUPS' other name for it. A saved page range would cut the
// pages that the job has already cut to its own range.
bool Overridden(const char* saved, const IppOptions& sent, bool ownRange) {
  static constexpr std::pair<const char*, const char*> kOtherNames[] = {
      {"media", "PageSize"},
      {"media", "PageRegion"},
      {"media", "media-col"},
      {"orientation-requested", "landscape"},
      {"printer-resolution", "Resolution"},
      {"sides", "Duplex"},
      {"multiple-document-handling", "Collate"},
      {"multiple-document-handling", "collate"},
  };
  if (ownRange && ::strcasecmp(saved, "page-ranges") == 0) return true;
  for (const auto& [name, value] : sent) {
    if (::strcasecmp(saved, name.c_str()) == 0) return true;
    for (const auto& [option, other] : kOtherNames) {
      if (name == option && ::strcasecmp(saved, other) == 0) return true;
    }
  }
  return false;
}

// One job on the server: created at the start, its one document streamed while the pages are drawn.
// Questions go over a second connection, since the first is busy with the document; a cancel goes
// over a fresh one, as the others may be stuck in the middle of something.
class CupsSink final : public JobSink {
 public:
  CupsSink(std::string destination, IppOptions options, bool ownRange, CupsWaits waits)
      : destination_(std::move(destination)), options_(std::move(options)), ownRange_(ownRange), waits_(waits) {}
  ~CupsSink() override { Discard(); }

  JobResult Begin(std::string_view jobName) override {
    Discard();
    NoteFailure({});
    http_ = std::make_unique<ServerLink>(ServerLink::Kind::Lookup, waits_.lookup, [this] { return KeepGoing(); });
    Found found = FindDestination(*http_, destination_);
    if (found.destination == nullptr) {
      if (http_->Stopped()) return Stop();
      NoteFailure(found.why);
      Close();
      return JobResult::Failed;
    }
    dest_ = std::move(found.destination);
    http_->Allow(waits_.question);
    if (!CreateJob(IppJobName(jobName))) {
      if (http_->Stopped()) return Stop();
      NoteFailure(SaidOn(*http_));
      Close();
      return JobResult::Failed;
    }
    if (cupsStartDestDocument(http_->http(), dest_->dest(), dest_->info(), jobId_, nullptr, CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      return FailJob();
    }
    http_->Rest();
    return JobResult::Done;
  }

  JobResult Write(const char* data, std::size_t size) override {
    if (!KeepGoing()) return JobResult::Stopped;
    http_->Allow(waits_.write, true);
    if (cupsWriteRequestData(http_->http(), data, size) != HTTP_STATUS_CONTINUE || !http_->Usable()) return FailJob();
    http_->Rest();
    return JobResult::Done;
  }

  JobResult PageEnded() override {
    switch (AskAboutJob()) {
      case Fate::Open:
        return JobResult::Done;
      case Fate::CancelledThere:
        return JobResult::CancelledThere;
      case Fate::Stopped:
        return Stop();
      case Fate::Lost:
        break;
    }
    const std::string late = side_ != nullptr ? side_->Failure() : std::string();
    NoteFailure(!late.empty() ? late : "the server lost the job, or stopped it: " + ServerSays());
    return JobResult::Failed;
  }

  JobResult Finish() override {
    http_->Allow(waits_.question);
    if (!Succeeded(cupsFinishDestDocument(http_->http(), dest_->dest(), dest_->info())) || !http_->Usable()) {
      return FailJob();
    }
    // The scheduler takes the rest of a document even for a job that was cancelled there meanwhile.
    switch (AskAboutJob()) {
      case Fate::CancelledThere:
        Discard();
        return JobResult::CancelledThere;
      case Fate::Stopped:
        return Stop();
      case Fate::Open:
      case Fate::Lost:
        break;
    }
    finished_ = destination_ + "-" + std::to_string(jobId_);
    jobId_ = 0;
    Close();
    return JobResult::Done;
  }

  // Cancels our job on the server, so that nothing of it prints, unless the server ended it already.
  void Discard() override {
    if (jobId_ > 0 && !cancelledThere_ && dest_ != nullptr) {
      // The other connections may be stuck in a write or a half-read answer: they go first, so that
      // the server sees the document end unfinished.
      http_.reset();
      side_.reset();
      ServerLink cancel(ServerLink::Kind::Job, waits_.cancel);
      if (cancel.Usable()) cupsCancelDestJob(cancel.http(), dest_->dest(), jobId_);
    }
    jobId_ = 0;
    Close();
  }

  std::string Description() const override { return finished_; }

 private:
  // Lost: the job failed there, or the server cannot tell us how it is. Stopped: the job
  // stopped the wait for the answer.
  enum class Fate { Open, CancelledThere, Stopped, Lost };

  // The job's options, and beside them what the user saved for the destination, as lp sends it; libcups
  // leaves out what describes the printer rather than the job.
  bool CreateJob(const std::string& title) {
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : options_) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    const cups_dest_t* dest = dest_->dest();
    for (int i = 0; i < dest->num_options; ++i) {
      const cups_option_t& saved = dest->options[i];
      if (saved.name == nullptr || saved.value == nullptr || Overridden(saved.name, options_, ownRange_)) continue;
      count = cupsAddOption(saved.name, saved.value, count, &options);
    }
    jobId_ = 0;
    const ipp_status_t status = cupsCreateDestJob(http_->http(), dest_->dest(), dest_->info(), &jobId_,
                                                  title.empty() ? nullptr : title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (Succeeded(status) && jobId_ > 0 && http_->Usable()) return true;
    jobId_ = 0;
    return false;
  }

  // What the server last said, as libcups words it.
  static std::string ServerSays() {
    const char* said = cupsLastErrorString();
    return said != nullptr && *said != '\0' ? said : "no answer from the server";
  }

  // Why a step on link failed: too slow, or what the server said.
  static std::string SaidOn(const ServerLink& link) {
    std::string late = link.Failure();
    return late.empty() ? ServerSays() : late;
  }

  // The job was stopped from our side: nothing of it may be left on the server.
  JobResult Stop() {
    Discard();
    return JobResult::Stopped;
  }

  // What to report once the server has refused a part of the job; the job is discarded.
  JobResult FailJob() {
    if (http_->Stopped()) return Stop();
    NoteFailure(SaidOn(*http_));
    const Fate fate = AskAboutJob();
    if (fate == Fate::Stopped) return Stop();
    Discard();
    return fate == Fate::CancelledThere ? JobResult::CancelledThere : JobResult::Failed;
  }

  Fate AskAboutJob() {
    ServerLink* side = Side();
    const char* printer = dest_ != nullptr ? dest_->Option("printer-uri-supported") : nullptr;
    if (side == nullptr || printer == nullptr || jobId_ <= 0)
      return side != nullptr && side->Stopped() ? Fate::Stopped : Fate::Lost;
    side->Allow(waits_.question);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(side->http(), request, "/");
    const Fate fate = side->Stopped() ? Fate::Stopped : side->Usable() ? FateOf(response) : Fate::Lost;
    ippDelete(response);
    side->Rest();
    if (fate == Fate::CancelledThere) cancelledThere_ = true;
    return fate;
  }

  static Fate FateOf(ipp_t* response) {
    if (response == nullptr) return Fate::Lost;
    // A job that is gone altogether was cancelled and purged there.
    if (ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND) return Fate::CancelledThere;
    if (!Succeeded(ippGetStatusCode(response))) return Fate::Lost;
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    if (state == nullptr) return Fate::Lost;
    switch (static_cast<ipp_jstate_t>(ippGetInteger(state, 0))) {
      case IPP_JSTATE_CANCELED:
        return Fate::CancelledThere;
      case IPP_JSTATE_ABORTED:
      case IPP_JSTATE_COMPLETED:
        return Fate::Lost;
      default:
        return Fate::Open;
    }
  }

  // The connection for questions; null when it cannot be made. One that failed is not asked again.
  ServerLink* Side() {
    if (side_ != nullptr && !side_->Usable() && !side_->Stopped()) side_.reset();
    if (side_ == nullptr) {
      side_ = std::make_unique<ServerLink>(ServerLink::Kind::Job, waits_.question, [this] { return KeepGoing(); });
      side_->Rest();
    }
    return side_->http() != nullptr ? side_.get() : nullptr;
  }

  void Close() {
    http_.reset();
    side_.reset();
    dest_.reset();
    cancelledThere_ = false;
  }

  std::string destination_;
  IppOptions options_;
  bool ownRange_;
  CupsWaits waits_;
  std::unique_ptr<ServerLink> http_;
  std::unique_ptr<ServerLink> side_;
  std::unique_ptr<Destination> dest_;
  int jobId_ = 0;
  bool cancelledThere_ = false;
  std::string finished_;
};

// Why the destination's page cannot be printed on; empty when it can.
std::string WhyNoFormat(ServerLink& link, const Destination& d, const std::string& name, const PrinterMode& mode) {
  const std::optional<cups_size_t> size = MediaSize(link.http(), d, mode.paper);
  if (!size || size->width <= 0 || size->length <= 0) {
    return "the CUPS server " + link.server() + " gives no size for the paper '" + VisibleText(mode.paper) + "' of '" +
           VisibleText(name) + "'";
  }
  return "the page of '" + VisibleText(name) + "' (" + VisibleText(mode.paper) + " at " +
         std::to_string(mode.resolution) + " dpi) is too large to print on";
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

std::optional<std::string> CupsDefaultDestination() {
  ServerLink link(ServerLink::Kind::Lookup, CupsWaits{}.lookup);
  if (!Answers(link)) return std::nullopt;
  const DestList list(link);
  if (!list.complete) return std::nullopt;
  const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, list.count, list.dests);
  if (dest == nullptr) return std::nullopt;
  return LabelOf(*dest);
}

std::optional<PageGeometry> CupsDriver::pageOf(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = FindDestination(link, name);
  if (found.destination == nullptr) {
    unreachable_[name] = found.why;
    return std::nullopt;
  }
  const PrinterMode mode = ModeOf(modes_, link.http(), *found.destination, name);
  const std::optional<PageFormat> format = FormatOf(link.http(), *found.destination, mode);
  if (!format) {
    unreachable_[name] = WhyNoFormat(link, *found.destination, name, mode);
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
  const Found found = FindDestination(link, name);
  if (found.destination == nullptr) return found.why;
  const PrinterMode mode = ModeOf(modes_, link.http(), *found.destination, name);
  if (!FormatOf(link.http(), *found.destination, mode)) return WhyNoFormat(link, *found.destination, name, mode);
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
  const Found found = FindDestination(link, name);
  const std::unique_ptr<Destination>& d = found.destination;
  std::optional<Seen> seen;
  if (d != nullptr) {
    const PrinterMode mode = ModeOf(modes_, link.http(), *d, name);
    if (std::optional<PageFormat> format = FormatOf(link.http(), *d, mode)) {
      seen = SeenOf(name, *format, mode);
    }
  }
  if (seen) {
    seen_[name] = *seen;
  } else if (d != nullptr || found.missing == Missing::Unknown) {
    // The server answered: the printer is gone, or it cannot be used any more.
    seen_.erase(name);
    return nullptr;
  } else if (auto it = seen_.find(name); it != seen_.end()) {
    seen = it->second;
  } else {
    return nullptr;
  }
  IppOptions ipp = OptionsOf(seen->mode, seen->chosen, options);
  return std::make_unique<PdfJob>(seen->format,
                                  std::make_unique<CupsSink>(name, std::move(ipp), !options.pageRanges.empty(), waits_),
                                  PdfJob::Title::None);
}

JobCapabilities CupsDriver::capabilities(std::string_view device, std::string_view port) {
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = FindDestination(link, DestinationName(device, port));
  if (found.destination == nullptr) return {};
  const Destination& d = *found.destination;
  http_t* http = link.http();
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

std::optional<PrinterMode> CupsDriver::currentMode(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = FindDestination(link, name);
  if (found.destination == nullptr) return std::nullopt;
  return ModeOf(modes_, link.http(), *found.destination, name);
}

SetupChoices CupsDriver::setupChoices(std::string_view device, std::string_view port) {
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = FindDestination(link, DestinationName(device, port));
  if (found.destination == nullptr) return {};
  const Destination& d = *found.destination;
  SetupChoices choices;
  choices.papers = MediaNames(link.http(), d);
  // The server's names are for programs ("iso_a4_210x297mm"); a person reads its localized ones.
  for (const std::string& name : choices.papers) choices.paperLabels.push_back(MediaLabel(name));
  choices.resolutions = Resolutions(link.http(), d);
  return choices;
}

std::vector<std::string> CupsDestinations() {
  std::vector<std::string> names;
  ServerLink link(ServerLink::Kind::Lookup, CupsWaits{}.lookup);
  // A server that takes the connection and never answers would hold the list for libcups' own long waits.
  if (!Answers(link)) return names;
  const DestList list(link);
  if (!list.complete) return names;
  for (int i = 0; i < list.count; ++i) names.push_back(LabelOf(list.dests[i]));
  return names;
}

bool CupsDriver::applyMode(std::string_view device, std::string_view port, const PrinterMode& mode) {
  const std::string name = DestinationName(device, port);
  ServerLink link(ServerLink::Kind::Lookup, waits_.lookup);
  const Found found = FindDestination(link, name);
  if (found.destination == nullptr) return false;
  const Destination& d = *found.destination;
  const std::vector<int> resolutions = Resolutions(link.http(), d);
  if (std::find(resolutions.begin(), resolutions.end(), mode.resolution) == resolutions.end()) return false;
  PrinterMode kept = mode;
  kept.folder.clear();
  const std::optional<PageFormat> format = FormatOf(link.http(), d, kept);
  if (!format) return false;
  modes_[name] = std::move(kept);
  return true;
}

}  // namespace quira::platform
