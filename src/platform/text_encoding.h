#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text is kept as bytes. A line that is valid UTF-8 is read as UTF-8, any other line as Windows-1252;
// columns count characters, not bytes.
namespace quira::platform {

bool IsUtf8Continuation(unsigned char byte);

// The length of the sequence that lead starts: 1 for ASCII, 2 to 4 for a lead byte, 0 for a byte that
// cannot start a sequence (a continuation byte, 0xC0, 0xC1, 0xF5 and above).
int Utf8SequenceLength(unsigned char lead);

bool IsValidUtf8(const char* text, std::size_t length);

// How many of text's last bytes are a UTF-8 sequence begun and not finished: its lead byte among the last
// three and not text's first, only continuation bytes after it, fewer than the lead asks for. 0 when
// text ends with a whole character, or with bytes that begin none.
std::size_t UnfinishedSequenceAtEnd(const char* text, std::size_t length);

// The number of columns that text takes: its characters when it is valid UTF-8, else its bytes.
std::size_t CountColumns(const char* text, std::size_t length);
// The same for a part of a line, read as the whole line is: as UTF-8 when utf8, else as Windows-1252.
std::size_t CountColumns(const char* text, std::size_t length, bool utf8);

// How many of the first room bytes of text can be kept without splitting a character: all of them for
// text that is not UTF-8, where every byte is a character.
std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t room);
// The same for a part of a line, read as the whole line is: as UTF-8 when utf8, else as Windows-1252.
std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t room, bool utf8);

// Whether text holds a character of a right-to-left script (Hebrew, Arabic, Syriac, Thaana and the
// others written so) or a mark that makes text right to left; only UTF-8 text can, Windows-1252 has none.
bool HasRightToLeft(const char* text, std::size_t length);

// Whether a and b are the same text when ASCII letters are compared without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The Unicode code point of a Windows-1252 byte; the five bytes that the code page leaves undefined map
// to the C1 control of the same value.
char32_t Windows1252ToUnicode(unsigned char byte);

// Appends the UTF-8 sequence of the code point c (at most U+10FFFF) to out.
void AppendUtf8(char32_t c, std::string& out);

// text in UTF-8, as what reads UTF-8 alone takes it: a valid UTF-8 text as it is, any other read as
// Windows-1252, as a line of a document is.
std::string AsUtf8(std::string_view text);

// text with what a terminal would act on written as visible escapes, as ls -b writes names: the control
// characters (C0, DEL, and C1 in UTF-8) and the bytes that are no part of valid UTF-8, as \a, \b, \t,
// \n, \v, \f, \r or \ and three octal digits per byte. Everything else is kept as it is, valid UTF-8
// and the backslash included: a backslash in a name cannot act on a terminal, and the CUPS ports of
// the profile are written with backslashes of their own.
std::string VisibleText(std::string_view text);

// The ports of a device entry carry the bytes that the entry would split at, or that a profile line
// cannot hold, as \xHH (two hexadecimal digits, of either case). DecodePortEscapes gives each such
// escape's byte and keeps every other byte, a backslash that starts no escape included.
std::string DecodePortEscapes(std::string_view port);
// text with the blank, the comma, the backslash and the control bytes written \xHH, so that
// DecodePortEscapes gives text back whatever it holds.
std::string EscapePortBytes(std::string_view text);

}  // namespace quira::platform
