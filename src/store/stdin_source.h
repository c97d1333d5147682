#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/report_error.h"

namespace quira {

class DocumentSlot;

// What standard input is called where a document names its file: on the page, in the listing, in
// messages and in the name of the file or job printed.
inline constexpr const char* kStandardInputName = "stdin";

// The title of standard input read at local time: the date and time as a file's title has them, and the
// path that names standard input, /dev/stdin, whose file name is stdin ("26-12-25 02.30  /dev/stdin").
std::string StandardInputTitle(const std::tm& local);

// Makes the text of the open descriptor fd (standard input), read at the time now, the current
// document of slot, as LoadFile makes a file's: the same reading and the same limits (more than 2 GiB
// of a redirected file is refused; of a pipe the store keeps what its limits let it keep). Its problems
// are a file's, named stdin.
std::optional<platform::Problem> LoadStandardInput(int fd, std::time_t now, int tabSize, DocumentSlot& slot);

}  // namespace quira
