#pragma once

#include <algorithm>
#include <cmath>

#include "platform/text_encoding.h"

namespace quira {

// A piece of a line that proportional tabs set on its own: the bytes from start to end, its trailing
// blanks left out, which begins column characters into the line.
struct TabPiece {
  int start = 0;
  int end = 0;
  int column = 0;
};

// The byte offset of the character that lies columns characters after offset, or length when the line
// ends first. A UTF-8 line is stepped a whole sequence at a time, so that no cut falls inside one.
inline int AdvanceColumns(const char* text, int length, int offset, int columns, bool utf8) {
  if (!utf8) return std::min(offset + columns, length);
  for (int k = 0; k < columns && offset < length; ++k) {
    ++offset;
    while (offset < length && platform::IsUtf8Continuation(static_cast<unsigned char>(text[offset]))) ++offset;
  }
  return offset;
}

// Whether the count characters just ahead of position are all blanks. A blank is one byte in either
// encoding and no byte of another character, so counting back in bytes counts characters. Where count
// reaches ahead of the line's start only the characters that exist are examined: a stop that nothing
// but blanks precedes is a cut.
inline bool BlanksPrecede(int count, const char* line, int position) {
  const int examined = std::min(count, position);
  for (int back = 1; back <= examined; ++back) {
    if (line[position - back] != ' ') return false;
  }
  return true;
}

// Calls each(piece) for every piece of text that has something to show: the line is cut at those tab
// stops that leadSpaces blanks precede, and a piece of blanks alone shows nothing.
template <typename Each>
void ForEachTabPiece(const char* text, int length, int tabSize, int leadSpaces, Each each) {
  const bool utf8 = platform::IsValidUtf8(text, static_cast<std::size_t>(std::max(length, 0)));
  tabSize = std::max(tabSize, 1);
  int start = 0;
  int startColumn = 0;
  int stop = 0;
  int stopColumn = 0;
  while (start < length) {
    stop = AdvanceColumns(text, length, stop, tabSize, utf8);
    stopColumn += tabSize;
    if (stop < length && !BlanksPrecede(leadSpaces, text, stop)) continue;
    int end = stop;
    while (end > start && text[end - 1] == ' ') --end;
    if (end > start) each(TabPiece{start, end, startColumn});
    start = stop;
    startColumn = stopColumn;
  }
}

// Sets the pieces of a line with proportional tabs: each at its column in cells cellWidth wide, unless the
// piece ahead of it reaches that far, and then a blank's width after that piece, so that the line loses its
// alignment there rather than print one piece over the next. advance(start, end) gives a piece's width,
// place(piece, x) is told where it goes. Returns where the line's last piece ends; 0 for a line of none.
template <typename Advance, typename Place>
double PlaceTabPieces(const char* text, int length, int tabSize, int leadSpaces, double cellWidth, double blank,
                      Advance advance, Place place) {
  double end = 0;
  bool first = true;
  ForEachTabPiece(text, length, tabSize, leadSpaces, [&](const TabPiece& piece) {
    double x = piece.column * cellWidth;
    if (!first) x = std::max(x, end + blank);
    x = place(piece, x);
    end = x + advance(piece.start, piece.end);
    first = false;
  });
  return end;
}

}  // namespace quira
