#pragma once

// A job on a CUPS queue, as the sink of a PDF job's bytes: the job created, its one document sent while
// the pages are drawn, its state watched after every page, and the job cancelled when it is stopped.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/driver.h"
#include "printers/cups/cups_driver.h"
#include "printers/pdf_job.h"

namespace quira::platform::cups {

using IppOptions = std::vector<std::pair<std::string, std::string>>;

// What a job asks of the queue: the paper and the orientation that its pages were laid out for, always,
// so that the printer neither takes another sheet nor turns them; the resolution of a mode chosen in
// this run; and the job's own copies (one too, when asked for), sides and collation, where it asks for
// them. The page range is not among them: the job prints only those pages itself.
IppOptions OptionsOf(const PrinterMode& mode, bool chosen, const JobOptions& job);

// The sink of jobs on destination (a name, or "name/instance"), each created with options and, beside
// them, those that the user saved for the destination; ownRange when the job prints only a page range of
// its own.
std::unique_ptr<JobSink> MakeCupsSink(std::string destination, IppOptions options, bool ownRange, CupsWaits waits);

}  // namespace quira::platform::cups
