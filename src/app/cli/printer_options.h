#pragma once

#include <iosfwd>

#include "app/options.h"

namespace quira {
class Session;
}  // namespace quira

namespace quira::cli {

// The printer that -d or -o chooses, as a device entry in place of the profile's: the CUPS destination
// that -d names, or for -o the PDF printer writing into the folder of the output file (whose file the
// job then names), or into the folder that -o names; for standard output, into the documents folder,
// which then only stands for the printer.
Options WithPrinterOfOptions(Options options);

// --paper, --landscape and --portrait, given to the printer's setup for this run as Setup Printer would
// give them, and what the job asks checked against what the printer can do. 0, or 2 after a usage error
// on err. A printer that cannot be reached is left as it is, for the job to report.
int ApplyPrinterOptions(Session& session, const Options& options, std::ostream& err);

}  // namespace quira::cli
