#pragma once

#include <QString>

namespace quira::platform {

// Text bytes as a QString: UTF-8 when they are valid UTF-8, else Windows-1252.
QString DecodeText(const char* text, int length);

}  // namespace quira::platform
