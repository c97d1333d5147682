#pragma once

#include <iosfwd>

#include "app/cli/messages.h"
#include "app/kept_settings.h"
#include "app/options.h"
#include "platform/platform.h"

namespace quira::cli {

// Prints the files one after another, as files dropped on the window's icon: each with its own default
// candidate (or the one asked for), a file that cannot be loaded skipped, the batch stopped by the first
// job that fails or by an interrupt. A progress line goes to err while a job runs on a terminal, and
// where each document went to out, unless quiet. Returns the exit status: 0, 1 when an error was
// reported, 2 for a usage error, 128 and the signal's number after Ctrl-C, SIGTERM or SIGHUP, which
// cancel the running job.
int PrintFromConsole(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
                     std::ostream& err, const CountingPresenter& presenter);

}  // namespace quira::cli
