#pragma once

#include <cstdint>
#include <string_view>

namespace quira {

// Shows the text of code, two blanks and the code in parentheses in a message box with caption, with
// detail under it when the place of the failure knows why, and returns code unchanged. A code without a
// text is shown as "?".
std::int16_t ReportError(std::int16_t code, std::string_view caption, std::string_view detail = {});

}  // namespace quira
