#include "platform/report_error.h"

#include <cstdio>

#include "platform/message_box.h"
#include "platform/strings.h"

namespace quira {

std::int16_t ReportError(std::int16_t code, std::string_view caption, std::string_view detail) {
  char text[60];
  if (platform::LoadString(code, text, sizeof text) == 0) {
    text[0] = '?';
    text[1] = '\0';
  }
  // Room for the longest text, two blanks and a parenthesised code of any 16-bit value.
  char message[sizeof text + 16];
  std::snprintf(message, sizeof message, "%s  (%d)", text, static_cast<int>(code));
  platform::MessageBox(message, caption, detail);
  return code;
}

}  // namespace quira
