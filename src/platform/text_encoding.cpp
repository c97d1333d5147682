#include "platform/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace quira::platform {

bool IsUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // Continuation bytes end at 0xBF, and 0xC0 and 0xC1 could only start overlong forms of ASCII, so
  // none of them begins a sequence.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Steps back over continuation bytes to the nearest other byte and compares the length it asks for
// with the k bytes present. For 61 E2 82 it stops at E2 with k = 2; E2 asks for 3, so the result
// is 2. Three steps suffice, as an unfinished sequence has at most three bytes.
std::size_t UnfinishedSequenceAtEnd(const char* text, std::size_t length) {
  for (std::size_t k = 1; k <= 3 && k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[length - k]);
    if (IsUtf8Continuation(byte)) continue;
    return static_cast<std::size_t>(Utf8SequenceLength(byte)) > k ? k : 0;
  }
  return 0;
}

namespace {

// The length of the run of ASCII bytes that text starts with, read eight bytes at a time: most text is
// nothing else, and every load and every drawn line asks.
std::size_t AsciiPrefix(const unsigned char* text, std::size_t length) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    // The mask tests the top bit of all eight bytes, so byte order does not matter. The loop below
    // then finds the exact place in this word, or goes through the last bytes that fill no word.
    if ((word & kHighBits) != 0) break;
  }
  while (i < length && text[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool IsValidUtf8(const char* text, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = AsciiPrefix(p, length);
  while (i < length) {
    const unsigned char lead = p[i];
    const int n = Utf8SequenceLength(lead);
    // The length is checked before the continuation bytes are read, so a sequence cut off by the
    // end of text is invalid and nothing past it is touched.
    if (n == 0 || i + static_cast<std::size_t>(n) > length) return false;
    for (int k = 1; k < n; ++k) {
      if (!IsUtf8Continuation(p[i + k])) return false;
    }
    if (n >= 3) {
      const unsigned char second = p[i + 1];
      // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
      if (lead == 0xE0 && second < 0xA0) return false;
      if (lead == 0xED && second > 0x9F) return false;
      if (lead == 0xF0 && second < 0x90) return false;
      if (lead == 0xF4 && second > 0x8F) return false;
    }
    i += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

bool IsRightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B ||
         c == 0x202E || c == 0x2067;
}

}  // namespace

bool HasRightToLeft(const char* text, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = AsciiPrefix(p, length);
  if (i == length || !IsValidUtf8(text + i, length - i)) return false;
  while (i < length) {
    const unsigned char lead = p[i];
    const int n = Utf8SequenceLength(lead);
    if (n <= 1) {
      ++i;
      continue;
    }
    char32_t c = lead & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = (c << 6) | (p[i + k] & 0x3F);
    if (IsRightToLeft(c)) return true;
    i += static_cast<std::size_t>(n);
  }
  return false;
}

std::size_t CountColumns(const char* text, std::size_t length) {
  const std::size_t ascii = AsciiPrefix(reinterpret_cast<const unsigned char*>(text), length);
  if (ascii == length) return length;
  const char* rest = text + ascii;
  const std::size_t restLength = length - ascii;
  // Validity can be judged on the rest alone, because ASCII bytes before it are whole characters
  // and cannot change the answer.
  return ascii + CountColumns(rest, restLength, IsValidUtf8(rest, restLength));
}

std::size_t CountColumns(const char* text, std::size_t length, bool utf8) {
  if (!utf8) return length;
  std::size_t columns = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[i]))) ++columns;
  }
  return columns;
}

std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t room) {
  if (length <= room) return length;
  return CutAtCharacter(text, length, room, IsValidUtf8(text, length));
}

std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t room, bool utf8) {
  if (length <= room) return length;
  if (!utf8) return room;
  // text[kept] is the first byte left out, and it exists because room is less than length here.
  // While it continues a character, the cut would split that character, so it moves back: 61 C3 A9
  // with room 2 keeps 1 byte.
  std::size_t kept = room;
  while (kept > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[kept]))) --kept;
  return kept;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Only A to Z are folded, whatever the locale; bytes from 0x80 on must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

char32_t Windows1252ToUnicode(unsigned char byte) {
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point. Inside, 0x80 takes entry 0,
  // U+20AC.
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string AsUtf8(std::string_view text) {
  if (IsValidUtf8(text.data(), text.size())) return std::string(text);
  std::string decoded;
  decoded.reserve(text.size() * 2);
  for (const char c : text) AppendUtf8(Windows1252ToUnicode(static_cast<unsigned char>(c)), decoded);
  return decoded;
}

std::string VisibleText(std::string_view text) {
  static constexpr char kOctal[] = "01234567";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char byte) {
    out += '\\';
    // The codes 7 to 13 are consecutive, so a line feed, 10, picks index 3, the n. Others take
    // three octal digits: 0x1B gives 0, 3, 3, written \033.
    if (byte >= '\a' && byte <= '\r') {
      out += "abtnvfr"[byte - '\a'];
      return;
    }
    out += kOctal[byte >> 6];
    out += kOctal[(byte >> 3) & 7];
    out += kOctal[byte & 7];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        escape(byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    const auto length = static_cast<std::size_t>(Utf8SequenceLength(byte));
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    IsUtf8Continuation(static_cast<unsigned char>(text[i + 1])) &&
                    static_cast<unsigned char>(text[i + 1]) < 0xA0;
    // A length of 0 or a sequence running past the end fails here before IsValidUtf8 is asked, and
    // the byte is escaped by itself.
    if (length >= 2 && i + length <= text.size() && IsValidUtf8(text.data() + i, length) && !c1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    // One byte at a time: the next may start a character of its own.
    escape(byte);
    // Both bytes of a C1 control are written, so C2 85 becomes \302\205.
    if (c1) escape(static_cast<unsigned char>(text[++i]));
    ++i;
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodePortEscapes(std::string_view port) {
  std::string decoded;
  decoded.reserve(port.size());
  for (std::size_t i = 0; i < port.size(); ++i) {
    // An escape needs all four bytes, so a shorter tail is kept as it is. \x2C gives 2 * 16 + 12 =
    // 44, the comma. The decoded byte is not scanned again, so \x5Cx41 yields the text \x41 and
    // not A.
    if (port[i] == '\\' && i + 3 < port.size() && port[i + 1] == 'x') {
      const int high = HexDigit(port[i + 2]);
      const int low = HexDigit(port[i + 3]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 3;
        continue;
      }
    }
    decoded += port[i];
  }
  return decoded;
}

std::string EscapePortBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash has to be escaped too, or a literal \x41 in text would come back from
    // DecodePortEscapes as A. Bytes from 0x80 on pass unchanged.
    if (byte <= ' ' || byte == ',' || byte == '\\' || byte == 0x7F) {
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace quira::platform
