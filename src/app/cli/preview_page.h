#pragma once

#include <iosfwd>

#include "app/cli/messages.h"
#include "app/kept_settings.h"
#include "app/options.h"
#include "platform/platform.h"

namespace quira::cli {

// One page of the file as the preview draws it, with the default row or the one asked for, into a PNG.
// Returns the exit status: 0, 1 when an error was reported, 2 for a usage error.
int WritePreview(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& err,
                 const CountingPresenter& presenter);

}  // namespace quira::cli
