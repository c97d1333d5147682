#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "printers/pdf_job.h"

// Where the bytes of a job end up when they are not sent to a printer: files in a folder, a file the user
// named, a device or a stream.
namespace quira::platform {

// Each job becomes one new file in folder, named after the job with a number added when the name is
// taken, so that no file, ours or another program's, is ever overwritten.
std::unique_ptr<JobSink> MakeFolderSink(std::string folder);

// The file that a job named jobName would be written to now in folder: its name made from the job's,
// numbered past the files already there, as MakeFolderSink names it. None when every number is taken.
std::optional<std::string> FreeJobFile(const std::string& folder, std::string_view jobName);

// The file a user named for the output (-o, the print dialog's file, a preview's image), written as cp
// or a shell's redirection would write it: a device, a FIFO or a socket that is there is written
// through, never replaced; a symbolic link is followed, and the file it leads to is replaced; a
// regular file is replaced whole when the job is complete, keeping its mode and owner. A file that is
// replaced or made is written hidden beside it first, so that a failed job leaves the old one.
std::unique_ptr<JobSink> MakeOutputFileSink(const std::filesystem::path& file);

// Runs hook on the job's thread each time a file sink has synced a job's file to disk, before the file
// takes its name: a test holds a job there, as a slow disk holds it in its sync. None in the program; an
// empty hook removes it.
void SetSyncedHookForTesting(std::function<void()> hook);

// A job written to a stream that is open already (standard output), named in failures as name.
std::unique_ptr<JobSink> MakeStreamSink(int fd, std::string name);

}  // namespace quira::platform
