#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quira::platform {

class MessagePresenter;

// The failures that the program reports, by the numbers that users see in its messages and that the
// command line's callers and the job's results carry. A failed step of a print job is 400 plus its
// JobResult.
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
  JobNotOpened = 402,
  PrinterUnreachable = 404,
  DeviceEntry = 405,
};

// The caption of every failure's message.
inline constexpr std::string_view kErrorCaption = "ERROR";

[[nodiscard]] constexpr std::int16_t Code(Failure failure) {
  return static_cast<std::int16_t>(failure);
}

// What went wrong, as a layer gives it back for the edge (the window or the command line) to report
// once: the failure, and what the place of the failure knows of why (empty when it knows nothing more).
struct Problem {
  Failure failure;
  std::string detail;
  bool operator==(const Problem&) const = default;
};

// A failure and the text of its message, as the message shows it in English.
struct FailureText {
  Failure failure;
  std::string_view text;
};

// Every failure's text, for the messages and for the translators' tools.
std::span<const FailureText> FailureTexts();

// The text of the failure of that number; empty when the number has none.
std::string_view FailureTextOf(std::int16_t code);

// Shows failure's text, two blanks and its number in parentheses through presenter, captioned
// kErrorCaption, with detail under it when the place of the failure knows why, and returns its number.
// A failure without a text is shown as "?".
std::int16_t Report(MessagePresenter& presenter, Failure failure, std::string_view detail = {});
inline std::int16_t Report(MessagePresenter& presenter, const Problem& problem) {
  return Report(presenter, problem.failure, problem.detail);
}
// The number of what may have gone wrong: 0 when nothing did.
inline std::int16_t CodeOf(const std::optional<Problem>& problem) {
  return problem ? Code(problem->failure) : 0;
}

}  // namespace quira::platform
