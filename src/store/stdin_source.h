#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/report_error.h"

namespace quira {

class DocumentSlot;

// What standard input is called where a document names its file: on the page, in the listing, in
// messages and in the name of the file or job printed.
inline constexpr const char* kStandardInputName = "stdin";

// The title of standard input read at local time: the date and time as a file's title has them, and the
// path that names standard input, /dev/stdin, whose file name is stdin ("26-12-25 02.30  /dev/stdin").
// A name given stands for the path, after a '/': the document is then called by it ("26-12-25 02.30
// /nightly build" names it "nightly build").
std::string StandardInputTitle(const std::tm& local, std::string_view name = {});

// Makes the text of the open descriptor fd (standard input), read at the time now, the current
// document of slot, as LoadFile makes a file's: the same reading and the same limits (more than 2 GiB
// of a redirected file is refused; of a pipe the store keeps what its limits let it keep). Its problems
// are a file's, named stdin. name, when given, names the document (StandardInputTitle).
std::optional<platform::Problem> LoadStandardInput(int fd, std::time_t now, int tabSize, DocumentSlot& slot,
                                                   std::string_view name = {});

}  // namespace quira
