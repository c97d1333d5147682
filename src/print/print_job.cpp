#include "print/print_job.h"

#include <cstdio>
#include <memory>

#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "platform/driver.h"
#include "platform/platform.h"
#include "print/printer_info.h"
#include "print/text_renderer.h"

namespace quira {

volatile std::sig_atomic_t abortRequested = 0;

namespace {

constexpr std::int16_t kEscapeFailureBase = 400;

// Escape results are 16-bit; a driver's larger value keeps its sign, which is all that the job reads.
std::int16_t EscapeResult(int result) {
  return ClampToInt16(result);
}

// Closes the document of a job whose escapes have all succeeded, and gives the job's result from then
// on. ENDDOC is where a file is committed and a printer accepts the job, so its failure is the job's.
std::int16_t EndDocument(platform::PrinterDC& dc, PrintJobHost& host, std::int16_t result) {
  if (abortRequested != 0) {
    dc.AbortDoc();
    return result;
  }
  const std::int16_t ended = EscapeResult(dc.EndDoc());
  if (ended <= 0) return ended;
  host.DocumentEnded(dc.OutputDescription());
  return result;
}

// From SETABORTPROC to the closing escape. Returns the job's result; the printer's lastEscapeResult
// follows it, yet the job goes by its own copy, which no handler run from the pump can change.
std::int16_t RunDocument(platform::PrinterDC& dc, PrinterInfo& printer, PrintJobHost& host, TextRenderer& renderer,
                         const PrintInputs& inputs, std::string_view jobName) {
  dc.SetAbortProc([&host] { return ABORTPROC(host); });
  std::int16_t result = EscapeResult(dc.StartDoc(jobName));
  printer.lastEscapeResult = result;
  renderer.BeginJob(dc, inputs);
  for (std::int16_t page = 1; result > 0 && renderer.HasMoreLines(); ++page) {
    host.PageStarting(page);
    ABORTPROC(host);
    renderer.PrintPage(page);
    result = EscapeResult(dc.NewFrame());
    printer.lastEscapeResult = result;
  }
  renderer.EndJob();
  if (result <= 0) return result;
  result = EndDocument(dc, host, result);
  printer.lastEscapeResult = result;
  return result;
}

// Why a printer that failed stops the job before it starts: why it cannot be reached, or what failed
// first, which the failed job's own report said and the next Print would otherwise leave unsaid, and how
// to get the printer back.
std::string StoppedBecause(const PrinterInfo& printer) {
  const std::string& why = printer.statusDetail();
  // The printer's own failures say their reason as it is; the others are the codes that a job left.
  const platform::Failure status{printer.status()};
  if (status == platform::Failure::PrinterUnreachable || status == platform::Failure::DeviceEntry) return why;
  return (why.empty() ? std::string("an earlier job failed") : "an earlier job failed: " + why) +
         "; Setup Printer tries the printer again";
}

// A cancel that the printing system acted on ends a job as quietly as a job that completed.
std::int16_t Settle(PrinterInfo& printer, std::int16_t result, const std::string& detail) {
  if (result > 0 || result == platform::SP_APPABORT) {
    printer.set_status(0);
    return 0;
  }
  const auto code = static_cast<std::int16_t>(kEscapeFailureBase + result);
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

}  // namespace

bool ABORTPROC(PrintJobHost& host) {
  // The flag is read ahead of every event, so that the one that cancels is the last one handled.
  while (abortRequested == 0 && host.ProcessPendingEvent()) {
  }
  return abortRequested == 0;
}

std::int16_t PrintJob(PrinterInfo& printer, PrintJobHost& host, TextRenderer& renderer, const PrintInputs& inputs,
                      std::string_view jobName) {
  abortRequested = 0;
  // A printer that cannot be reached has no page for a layout to fit: its failure is the one to show.
  const platform::Platform& platform = printer.platform();
  if (printer.status() != 0) return platform.Report(platform::Failure{printer.status()}, StoppedBecause(printer));
  if (const std::int16_t nothing = CheckSomethingToPrint(platform, inputs); nothing != 0) return nothing;
  if (const std::int16_t noLayout = CheckLayoutFits(platform, inputs); noLayout != 0) return noLayout;
  if (!host.ShowAbortDialog(jobName, printer.deviceName)) return platform.Report(platform::Failure::AbortDialog);
  std::unique_ptr<platform::PrinterDC> dc = printer.CreateDC();
  if (dc == nullptr) {
    host.CloseAbortDialog();
    return platform.Report(platform::Failure::PrinterContext);
  }
  host.DisableParent();
  const std::int16_t result = RunDocument(*dc, printer, host, renderer, inputs, jobName);
  // The abort procedure lives in the device context and goes with it, last.
  host.EnableParent();
  host.CloseAbortDialog();
  const std::string detail = dc->FailureDetail();
  dc.reset();
  return Settle(printer, result, detail);
}

std::string BatchPosition(int number, int count) {
  char position[32];
  std::snprintf(position, sizeof position, "  (%d of %d)", number, count);
  return position;
}

std::string BatchJobName(std::string_view documentName, int number, int count) {
  // The name is kept whole, not cut to the 48 bytes that served names of 8.3 characters: Linux file
  // names run far longer, and the dialog and the queue must tell the files of a batch apart.
  std::string name(documentName);
  name += BatchPosition(number, count);
  return name;
}

}  // namespace quira
