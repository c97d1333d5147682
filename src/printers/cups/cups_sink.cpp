#include "printers/cups/cups_sink.h"

#include <cups/cups.h>
#include <strings.h>

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string_view>

#include "platform/qt/decode_text.h"
#include "platform/text_encoding.h"
#include "printers/cups/cups_queries.h"
#include "printers/cups/server_link.h"

namespace quira::platform::cups {
namespace {

constexpr std::size_t kMaxIppName = 255;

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

}  // namespace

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
  // An option typed with -o NAME=VALUE wins over the one that the job's own settings made.
  for (const auto& typed : job.printerOptions) {
    std::erase_if(options, [&typed](const auto& option) { return option.first == typed.first; });
    options.push_back(typed);
  }
  return options;
}

std::unique_ptr<JobSink> MakeCupsSink(std::string destination, IppOptions options, bool ownRange, CupsWaits waits) {
  return std::make_unique<CupsSink>(std::move(destination), std::move(options), ownRange, waits);
}

}  // namespace quira::platform::cups
