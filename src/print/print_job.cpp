#include "print/print_job.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "platform/driver.h"
#include "platform/platform.h"
#include "print/page_ranges.h"
#include "print/printer_info.h"
#include "print/text_renderer.h"

namespace quira {

namespace {

// A job that fails is numbered 400 and its result: 399 for Failed.
constexpr std::int16_t kJobFailureBase = 400;

// Closes the document of a job whose steps have all succeeded, and gives the job's result from then on.
// Its finish is where a file is committed and a printer accepts the job, so its failure is the job's.
platform::JobResult EndDocument(platform::PrinterJob& job, const CancelToken& cancel,
                                std::optional<std::string>& output) {
  if (cancel.cancelled()) {
    job.abort();
    return platform::JobResult::Done;
  }
  const platform::JobResult ended = job.finish();
  if (ended == platform::JobResult::Done) output = job.outputDescription();
  return ended;
}

// Why a printer that failed stops the job before it starts: why it cannot be reached, or what failed
// first, which the failed job's own report said and the next Print would otherwise leave unsaid, and how
// to get the printer back.
std::string StoppedBecause(const PrinterInfo& printer) {
  const std::string why = printer.statusDetail();
  // The printer's own failures say their reason as it is; the others are the codes that a job left.
  const platform::Failure status{printer.status()};
  if (status == platform::Failure::PrinterUnreachable || status == platform::Failure::DeviceEntry) return why;
  return (why.empty() ? std::string("an earlier job failed") : "an earlier job failed: " + why) +
         "; Setup Printer tries the printer again";
}

// A cancel that the printing system acted on ends a job as quietly as a job that completed.
std::int16_t Settle(PrinterInfo& printer, platform::JobResult result, const std::string& detail) {
  if (result == platform::JobResult::Done || result == platform::JobResult::Stopped) {
    printer.set_status(0);
    return 0;
  }
  const auto code = static_cast<std::int16_t>(kJobFailureBase + static_cast<int>(result));
  printer.platform().Report(platform::Failure{code}, detail);
  printer.set_status(code, detail);
  return code;
}

const char* Why(NoFit why) {
  switch (why) {
    case NoFit::NoWidth:
      return "the right margin leaves no width";
    case NoFit::NoCells:
      return "no characters to size";
    case NoFit::NoMeasure:
      return "the body font has no measure";
    case NoFit::TooNarrow:
      return "characters narrower than a dot";
    case NoFit::TooTall:
    case NoFit::None:
      break;
  }
  return "characters taller than the page";
}

// A job of no lines would end with no page and no file, which a success would pass off as printed.
std::int16_t CheckSomethingToPrint(const platform::Platform& platform, const PrintInputs& in) {
  if (in.document != nullptr && in.document->LineCount() > 0) return 0;
  const std::string name = in.document != nullptr ? in.document->DocumentName() : "";
  const std::string message =
      "Nothing to print: " + (name.empty() ? std::string("the document") : name) + " has no lines";
  platform.Show(message, platform::kErrorCaption);
  return kNothingToPrint;
}

// A document with lines and no candidate would print nothing; saying nothing would pass that off as a
// job done. The message names what the user can change: the longest line (in characters, as the panel
// counts it), the columns, the page.
std::int16_t CheckLayoutFits(const platform::Platform& platform, const PrintInputs& in) {
  if (in.document == nullptr || in.document->LineCount() == 0 || in.row.pages > 0) return 0;
  const NoFit why = in.bodyFont != nullptr ? WhyNoRowFits(in.metrics, in.settings, *in.bodyFont) : NoFit::NoMeasure;
  const int longest = in.document->maxLength();
  char message[160];
  std::snprintf(message, sizeof message,
                "No layout fits: longest line %d character%s, %d column%s, page %d dots wide (%s)", longest,
                longest == 1 ? "" : "s", static_cast<int>(in.settings.columns), in.settings.columns == 1 ? "" : "s",
                static_cast<int>(in.metrics.horzRes), Why(why));
  platform.Show(message, platform::kErrorCaption);
  return kNoLayoutFits;
}

// A page range that names no page of the document would end a job with no page and no file; one that is
// not a range at all would be guessed at. Either is said before the printer is touched.
std::int16_t CheckPageRange(const platform::Platform& platform, const PrintInputs& in) {
  if (in.job.pageRanges.empty()) return 0;
  const std::optional<PageRanges> ranges = PageRanges::Parse(in.job.pageRanges);
  if (!ranges) {
    platform.Show("Not a page range: " + in.job.pageRanges + " (pages are numbers and ranges such as 1-3,7)",
                  platform::kErrorCaption);
    return kNoPageInRange;
  }
  const int pages = in.flow != nullptr ? PagesPrinted(in.row, *in.flow, in.settings.columns)
                                       : PagesPrinted(in.row, in.document->LineCount(), in.settings.columns);
  // The ranges are ascending: the document has the first page named or none of them.
  if (ranges->ranges().front().first <= pages) return 0;
  const std::string name(in.document->DocumentName());
  platform.Show("Nothing to print: page range " + ranges->Canonical() + " names no page of " +
                    (name.empty() ? std::string("the document") : name) + " (" + std::to_string(pages) +
                    (pages == 1 ? " page)" : " pages)"),
                platform::kErrorCaption);
  return kNoPageInRange;
}

}  // namespace

JobStart StartPrintJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName) {
  // A printer that cannot be reached has no page for a layout to fit: its failure is the one to show.
  const platform::Platform& platform = printer.platform();
  if (printer.status() != 0) {
    return {nullptr, platform.Report(platform::Failure{printer.status()}, StoppedBecause(printer))};
  }
  if (const std::int16_t nothing = CheckSomethingToPrint(platform, inputs); nothing != 0) return {nullptr, nothing};
  if (const std::int16_t noLayout = CheckLayoutFits(platform, inputs); noLayout != 0) return {nullptr, noLayout};
  if (const std::int16_t noPage = CheckPageRange(platform, inputs); noPage != 0) return {nullptr, noPage};
  // The token that the dialog cancels lives in the job, which outlives the dialog.
  auto job = std::make_unique<StartedJob>(printer, host, inputs, jobName);
  if (!host.ShowAbortDialog(jobName, printer.deviceName, job->cancel())) {
    return {nullptr, platform.Report(platform::Failure::AbortDialog)};
  }
  host.DisableParent();
  return {std::move(job), 0};
}

StartedJob::StartedJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName)
    : printer_(printer), host_(host), inputs_(inputs), name_(jobName), openJob_(printer.JobOpenerFor(inputs.job)) {
  if (inputs.titleFont != nullptr) inputs_.titleFont = &titleFont_.emplace(*inputs.titleFont);
  if (inputs.bodyFont != nullptr) inputs_.bodyFont = &bodyFont_.emplace(*inputs.bodyFont);
}

void StartedJob::Run() {
  const std::unique_ptr<platform::PrinterJob> job = openJob_();
  if (job == nullptr) return;
  opened_ = true;
  job->setKeepGoing([this] { return !cancel_.cancelled(); });
  platform::JobResult result = job->begin(name_);
  lastStep_ = result;
  // The renderer is the job's own: its fonts, its place in the document and its page state are nobody
  // else's while the window repaints.
  TextRenderer renderer;
  renderer.BeginJob(*job, inputs_);
  // Pages outside the range are laid out and passed over, so that the pages printed keep the document's
  // places and numbers; the job ends after the last page named. The start has checked the range.
  const std::optional<PageRanges> ranges = PageRanges::Parse(inputs_.job.pageRanges);
  for (std::int16_t page = 1; result == platform::JobResult::Done && renderer.HasMoreLines(); ++page) {
    if (ranges && ranges->EndsBefore(page)) break;
    if (ranges && !ranges->Contains(page)) {
      renderer.SeekPage(static_cast<std::int16_t>(page + 1));
      continue;
    }
    host_.PageStarting(page, renderer.pagesPrinted());
    renderer.PrintPage(page);
    result = job->endPage();
    lastStep_ = result;
  }
  renderer.EndJob();
  if (result == platform::JobResult::Done) {
    result = EndDocument(*job, cancel_, output_);
    lastStep_ = result;
  }
  result_ = result;
  failureDetail_ = job->failureDetail();
}

std::int16_t StartedJob::Finish() {
  host_.EnableParent();
  host_.CloseAbortDialog();
  if (!opened_) return printer_.platform().Report(platform::Failure::JobNotOpened);
  printer_.lastJobResult = lastStep_;
  if (output_) host_.DocumentEnded(*output_);
  return Settle(printer_, result_, failureDetail_);
}

std::int16_t RunToEnd(JobStart start) {
  if (start.job == nullptr) return start.refused;
  start.job->Run();
  return start.job->Finish();
}

std::int16_t PrintJob(PrinterInfo& printer, PrintJobHost& host, const PrintInputs& inputs, std::string_view jobName) {
  return RunToEnd(StartPrintJob(printer, host, inputs, jobName));
}

std::string BatchPosition(int number, int count) {
  char position[32];
  std::snprintf(position, sizeof position, "  (%d of %d)", number, count);
  return position;
}

std::string BatchJobName(std::string_view documentName, int number, int count) {
  // The name is kept whole, however long: Linux file names run long, and the dialog and the queue must
  // tell the files of a batch apart.
  std::string name(documentName);
  name += BatchPosition(number, count);
  return name;
}

}  // namespace quira
