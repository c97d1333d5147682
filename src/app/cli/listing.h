#pragma once

#include <iosfwd>

#include "app/cli/messages.h"
#include "app/kept_settings.h"
#include "app/options.h"
#include "platform/platform.h"

namespace quira::cli {

// --list: the document of the first file (or of standard input) with the panel and the list of
// candidates, as the window shows them, in the format asked for: plain, TSV or JSON. The listing goes to
// out, messages to err. Returns the exit status: 0, 1 when an error was reported, 2 for a usage error.
int List(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
         std::ostream& err, const CountingPresenter& presenter);

}  // namespace quira::cli
