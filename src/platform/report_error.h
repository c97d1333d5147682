#pragma once

#include <cstdint>
#include <string_view>

namespace quira::platform {

class MessagePresenter;

// The failures that the program reports, by the numbers that users see in its messages and that the
// command line's callers and the job's results carry. The escape results of a failed job are 400 plus
// the escape's result: the named ones are those that the printing system defines; any other value of the
// range may come of a driver, and has no text.
enum class Failure : std::int16_t {
  NoClipboardText = 105,
  FileOpen = 122,
  StoreAlloc = 202,
  StoreLock = 203,
  StoreMoved = 204,
  StoreLinesFull = 206,
  StoreTextFull = 207,
  PrintOutOfMemory = 395,
  PrintOutOfDisk = 396,
  PrintUserAbort = 397,
  PrintAppAbort = 398,
  PrintGeneral = 399,
  AbortDialog = 401,
  PrinterContext = 402,
  PrinterUnreachable = 404,
  DeviceEntry = 405,
};

// The caption of every failure's message.
inline constexpr std::string_view kErrorCaption = "ERROR";

[[nodiscard]] constexpr std::int16_t Code(Failure failure) {
  return static_cast<std::int16_t>(failure);
}

// Shows failure's text, two blanks and its number in parentheses through presenter, captioned
// kErrorCaption, with detail under it when the place of the failure knows why, and returns its number.
// A failure without a text is shown as "?".
std::int16_t Report(MessagePresenter& presenter, Failure failure, std::string_view detail = {});

}  // namespace quira::platform
