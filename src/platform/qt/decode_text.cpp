/*
 * One malformed sequence sends the whole text through Windows-1252, not just the bad part.
 */
#include "platform/qt/decode_text.h"

#include "platform/text_encoding.h"

namespace quira::platform {

QString DecodeText(const char* text, int length) {
  if (length <= 0) return {};
  if (IsValidUtf8(text, static_cast<std::size_t>(length))) return QString::fromUtf8(text, length);
  QString decoded;
  decoded.reserve(length);
  for (int i = 0; i < length; ++i) {
    // Where char is signed, 0xE9 would otherwise go in as -23, not 233.
    decoded.append(QChar(static_cast<char16_t>(Windows1252ToUnicode(static_cast<unsigned char>(text[i])))));
  }
  return decoded;
}

}  // namespace quira::platform
