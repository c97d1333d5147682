#include "platform/report_error.h"

#include <cstdio>

#include "platform/message_box.h"
#include "platform/strings.h"

namespace quira::platform {

std::int16_t Report(MessagePresenter& presenter, Failure failure, std::string_view detail) {
  const std::int16_t code = Code(failure);
  char text[60];
  if (LoadString(code, text, sizeof text) == 0) {
    text[0] = '?';
    text[1] = '\0';
  }
  // Room for the longest text, two blanks and a parenthesised code of any 16-bit value.
  char message[sizeof text + 16];
  std::snprintf(message, sizeof message, "%s  (%d)", text, static_cast<int>(code));
  presenter.Show(message, kErrorCaption, detail);
  return code;
}

}  // namespace quira::platform
