#include "platform/qt/cups_driver.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/qt/qt_fonts.h"
#include "platform/text_encoding.h"

namespace quira::platform {
namespace {

constexpr int kConnectTimeoutMs = 3000;
// A question (a lookup, a job's state, a cancel) waits this long for its answer; libcups adds up to a
// second of its own before it. A server that accepts and never answers then costs a few seconds, not
// the minutes of libcups' own connection.
constexpr double kQuestionTimeoutSeconds = 2;
// The pages of a job go out on a connection that waits longer: a server may pause while it spools.
constexpr double kDocumentTimeoutSeconds = 30;
constexpr int kFallbackResolution = 300;
constexpr std::size_t kMaxIppName = 255;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

using Connection = std::unique_ptr<http_t, decltype(&httpClose)>;

// A connection of our own to the server that libcups would use, so that a server that is down or slow
// holds us up for a bounded time.
Connection Connect() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
  if (http != nullptr) httpSetTimeout(http, kQuestionTimeoutSeconds, nullptr, nullptr);
  return Connection(http, &httpClose);
}

// Whether the server answers a question at all. A lookup asks several; one unanswered question is
// enough to give up, so a silent server costs one wait rather than one per question.
bool Answers(http_t* http) {
  if (http == nullptr) return false;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = cupsDoRequest(http, request, "/");
  ippDelete(response);
  return response != nullptr;
}

// The destinations that the server and the user's lpoptions give, all asked on http. libcups' lookup
// of one named destination is not used: when it finds nothing it searches again on a connection of
// its own, with waits of a minute that we cannot bound.
struct DestList {
  explicit DestList(http_t* http) : count(http != nullptr ? cupsGetDests2(http, &dests) : 0) {}
  ~DestList() { cupsFreeDests(count, dests); }
  DestList(const DestList&) = delete;
  DestList& operator=(const DestList&) = delete;

  cups_dest_t* dests = nullptr;
  int count;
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

// Why a lookup found nothing.
enum class Missing { NoServer, NoAnswer, Unknown };

// name is the destination, or "destination/instance".
std::unique_ptr<Destination> FindDestination(http_t* http, std::string_view name, Missing* why = nullptr) {
  Missing ignored;
  Missing& missing = why != nullptr ? *why : ignored;
  std::string base(name);
  std::string instance;
  if (const std::size_t slash = base.find('/'); slash != std::string::npos) {
    instance = base.substr(slash + 1);
    base.resize(slash);
  }
  missing = Missing::Unknown;
  if (base.empty()) return nullptr;
  missing = http == nullptr ? Missing::NoServer : Missing::NoAnswer;
  if (!Answers(http)) return nullptr;
  missing = Missing::Unknown;
  const DestList list(http);
  cups_dest_t* found = cupsGetDest(base.c_str(), instance.empty() ? nullptr : instance.c_str(), list.count, list.dests);
  if (found == nullptr) return nullptr;
  cups_dest_t* dest = nullptr;
  if (cupsCopyDest(found, 0, &dest) != 1 || dest == nullptr) return nullptr;
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (info == nullptr) {
    // It was listed a moment ago: the server stopped answering.
    missing = Missing::NoAnswer;
    cupsFreeDests(1, dest);
    return nullptr;
  }
  return std::make_unique<Destination>(dest, info);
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

// The user's own default (lpoptions) first, then the queue's; libcups' own default media falls back to
// US Letter when the user has chosen none, whatever the queue says.
std::string DefaultMediaName(http_t* http, const Destination& d) {
  if (const char* chosen = d.Option("media"); chosen != nullptr && MediaSize(http, d, chosen)) return chosen;
  if (ipp_attribute_t* value = cupsFindDestDefault(http, d.dest(), d.info(), "media")) {
    if (const char* name = ippGetString(value, 0, nullptr); name != nullptr && MediaSize(http, d, name)) return name;
  }
  cups_size_t size{};
  if (cupsGetDestMediaDefault(http, d.dest(), d.info(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) return size.media;
  return {};
}

using Modes = std::map<std::string, DeviceMode, std::less<>>;

// The mode kept for the destination, while the destination still has its media; else its defaults.
DeviceMode ModeOf(const Modes& modes, http_t* http, const Destination& d, const std::string& name) {
  if (auto it = modes.find(name); it != modes.end() && MediaSize(http, d, it->second.paper)) return it->second;
  DeviceMode mode;
  mode.paper = DefaultMediaName(http, d);
  mode.resolution = DefaultResolution(http, d);
  return mode;
}

std::optional<PageFormat> FormatOf(http_t* http, const Destination& d, const DeviceMode& mode) {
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

using JobOptions = std::vector<std::pair<std::string, std::string>>;

JobOptions OptionsOf(const DeviceMode& mode) {
  JobOptions options;
  options.emplace_back("media", mode.paper);
  options.emplace_back("printer-resolution", std::to_string(mode.resolution) + "dpi");
  options.emplace_back("orientation-requested", mode.orientation == Orientation::Landscape ? "4" : "3");
  return options;
}

// One job on the server: created at the start, its one document streamed while the pages are drawn.
// Questions and cancels go over a second connection, since the first is busy with the document.
class CupsSink final : public JobSink {
 public:
  CupsSink(std::string destination, JobOptions options)
      : destination_(std::move(destination)), options_(std::move(options)) {}
  ~CupsSink() override { Discard(); }

  int Begin(std::string_view jobName) override {
    Discard();
    NoteFailure({});
    http_ = Connect();
    Missing missing = Missing::NoServer;
    dest_ = FindDestination(http_.get(), destination_, &missing);
    if (dest_ == nullptr) {
      NoteFailure(missing == Missing::Unknown    ? "the server does not know the printer " + destination_
                  : missing == Missing::NoAnswer ? "no answer from the server"
                                                 : ServerSays());
      Close();
      return SP_ERROR;
    }
    if (!CreateJob(IppJobName(jobName))) {
      NoteFailure(ServerSays());
      Close();
      return SP_ERROR;
    }
    httpSetTimeout(http_.get(), kDocumentTimeoutSeconds, nullptr, nullptr);
    if (cupsStartDestDocument(http_.get(), dest_->dest(), dest_->info(), jobId_, nullptr, CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      return FailJob();
    }
    return 1;
  }

  int Write(const char* data, std::size_t size) override {
    if (!KeepGoing()) return SP_APPABORT;
    if (cupsWriteRequestData(http_.get(), data, size) != HTTP_STATUS_CONTINUE) return FailJob();
    return 0;
  }

  int PageEnded() override {
    switch (AskAboutJob()) {
      case Fate::Open:
        return 1;
      case Fate::CancelledThere:
        return SP_USERABORT;
      case Fate::Lost:
        break;
    }
    NoteFailure("the server lost the job, or stopped it: " + ServerSays());
    return SP_ERROR;
  }

  int Finish() override {
    if (!Succeeded(cupsFinishDestDocument(http_.get(), dest_->dest(), dest_->info()))) return FailJob();
    // The scheduler takes the rest of a document even for a job that was cancelled there meanwhile.
    if (AskAboutJob() == Fate::CancelledThere) {
      Discard();
      return SP_USERABORT;
    }
    finished_ = destination_ + "-" + std::to_string(jobId_);
    jobId_ = 0;
    Close();
    return 1;
  }

  // Cancels our job on the server, so that nothing of it prints, unless the server ended it already.
  void Discard() override {
    if (jobId_ > 0 && !cancelledThere_) {
      if (http_t* side = Side()) cupsCancelDestJob(side, dest_->dest(), jobId_);
    }
    jobId_ = 0;
    Close();
  }

  std::string Description() const override { return finished_; }

 private:
  // Lost: the job failed there, or the server cannot tell us how it is.
  enum class Fate { Open, CancelledThere, Lost };

  bool CreateJob(const std::string& title) {
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : options_) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    jobId_ = 0;
    const ipp_status_t status = cupsCreateDestJob(http_.get(), dest_->dest(), dest_->info(), &jobId_,
                                                  title.empty() ? nullptr : title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (Succeeded(status) && jobId_ > 0) return true;
    jobId_ = 0;
    return false;
  }

  // What the server last said, as libcups words it.
  static std::string ServerSays() {
    const char* said = cupsLastErrorString();
    return said != nullptr && *said != '\0' ? said : "no answer from the server";
  }

  // What to report once the server has refused a part of the job; the job is discarded.
  int FailJob() {
    NoteFailure(ServerSays());
    const int code = AskAboutJob() == Fate::CancelledThere ? SP_USERABORT : SP_ERROR;
    Discard();
    return code;
  }

  Fate AskAboutJob() {
    http_t* side = Side();
    const char* printer = dest_ != nullptr ? dest_->Option("printer-uri-supported") : nullptr;
    if (side == nullptr || printer == nullptr || jobId_ <= 0) return Fate::Lost;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(side, request, "/");
    const Fate fate = FateOf(response);
    ippDelete(response);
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

  http_t* Side() {
    if (!side_) side_ = Connect();
    return side_.get();
  }

  void Close() {
    http_.reset();
    side_.reset();
    dest_.reset();
    cancelledThere_ = false;
  }

  std::string destination_;
  JobOptions options_;
  Connection http_{nullptr, &httpClose};
  Connection side_{nullptr, &httpClose};
  std::unique_ptr<Destination> dest_;
  int jobId_ = 0;
  bool cancelledThere_ = false;
  std::string finished_;
};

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
  const Connection http = Connect();
  if (!Answers(http.get())) return std::nullopt;
  const DestList list(http.get());
  const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, list.count, list.dests);
  if (dest == nullptr) return std::nullopt;
  return LabelOf(*dest);
}

std::unique_ptr<InfoContext> CupsDriver::CreateIC(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  const Connection http = Connect();
  const std::unique_ptr<Destination> d = FindDestination(http.get(), name);
  if (d == nullptr) return nullptr;
  const std::optional<PageFormat> format = FormatOf(http.get(), *d, ModeOf(modes_, http.get(), *d, name));
  if (!format) return nullptr;
  seen_[name] = *format;
  return std::make_unique<FormatInfoContext>(*format);
}

std::unique_ptr<PrinterDC> CupsDriver::CreateDC(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  const Connection http = Connect();
  Missing missing = Missing::NoServer;
  const std::unique_ptr<Destination> d = FindDestination(http.get(), name, &missing);
  std::optional<PageFormat> format;
  if (d != nullptr) format = FormatOf(http.get(), *d, ModeOf(modes_, http.get(), *d, name));
  if (format) {
    seen_[name] = *format;
  } else if (d != nullptr || missing == Missing::Unknown) {
    // The server answered: the printer is gone, or it cannot be used any more.
    seen_.erase(name);
    return nullptr;
  } else if (auto it = seen_.find(name); it != seen_.end()) {
    format = it->second;
  } else {
    return nullptr;
  }
  JobOptions options;
  if (auto it = modes_.find(name); it != modes_.end()) options = OptionsOf(it->second);
  return std::make_unique<PdfJobDC>(*format, std::make_unique<CupsSink>(name, std::move(options)),
                                    PdfJobDC::Title::None);
}

std::optional<DeviceMode> CupsDriver::CurrentMode(std::string_view device, std::string_view port) {
  const std::string name = DestinationName(device, port);
  const Connection http = Connect();
  const std::unique_ptr<Destination> d = FindDestination(http.get(), name);
  if (d == nullptr) return std::nullopt;
  return ModeOf(modes_, http.get(), *d, name);
}

SetupChoices CupsDriver::Choices(std::string_view device, std::string_view port) {
  const Connection http = Connect();
  const std::unique_ptr<Destination> d = FindDestination(http.get(), DestinationName(device, port));
  if (d == nullptr) return {};
  SetupChoices choices;
  choices.papers = MediaNames(http.get(), *d);
  // The server's names are for programs ("iso_a4_210x297mm"); a person reads its localized ones.
  for (const std::string& name : choices.papers) choices.paperLabels.push_back(MediaLabel(name));
  choices.resolutions = Resolutions(http.get(), *d);
  return choices;
}

std::vector<std::string> CupsDestinations() {
  std::vector<std::string> names;
  const Connection http = Connect();
  // A server that takes the connection and never answers would hold the list for libcups' own long waits.
  if (!Answers(http.get())) return names;
  const DestList list(http.get());
  for (int i = 0; i < list.count; ++i) names.push_back(LabelOf(list.dests[i]));
  return names;
}

bool CupsDriver::ApplyMode(std::string_view device, std::string_view port, const DeviceMode& mode) {
  const std::string name = DestinationName(device, port);
  const Connection http = Connect();
  const std::unique_ptr<Destination> d = FindDestination(http.get(), name);
  if (d == nullptr) return false;
  const std::vector<int> resolutions = Resolutions(http.get(), *d);
  if (std::find(resolutions.begin(), resolutions.end(), mode.resolution) == resolutions.end()) return false;
  DeviceMode kept = mode;
  kept.folder.clear();
  const std::optional<PageFormat> format = FormatOf(http.get(), *d, kept);
  if (!format) return false;
  modes_[name] = std::move(kept);
  return true;
}

}  // namespace quira::platform
