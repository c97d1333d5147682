#pragma once

// A face of the document as the writer keeps it while the pages are made: the glyphs shown, with their
// widths, their characters and their one-byte codes. Its font objects are written once the pages are done.
#include <QRawFont>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pdf/pdf_writer.h"

namespace quira::platform::pdf {

struct Writer::Face {
  QRawFont raw;
  std::string key;
  int number = 0;  // its resource name is /F<number>
  int object = 0;  // its font object, once written
  std::uint32_t blank = 0;
  struct Glyph {
    double width = 0;  // as written in /W
    char32_t unicode = 0;
    int code = -1;  // its one-byte code, or -1 while it has none
  };
  std::map<std::uint32_t, Glyph> glyphs;
  // The glyphs met so far by their ids, for a lookup a glyph that costs no search.
  std::vector<Glyph*> byId;

  // The first glyphs of a face are shown by codes of one byte, through a font of the face with an
  // encoding of its own: most texts need far fewer than 256 glyphs of a face, and a string of one byte a
  // glyph is half as long to make, to deflate and to store. Once the codes are all taken, the text that
  // follows shows the face's glyphs by their ids, two bytes each, through a second font of the same face.
  std::vector<std::uint32_t> coded;  // coded[code]: its glyph
  std::array<bool, 256> taken{};
  bool wide = false;
  bool usedNarrow = false;
  int wideObject = 0;

  // Gives glyph a code, the character's own where it is free and needs no escape in a string.
  bool Code(Glyph& met, std::uint32_t glyph, char32_t unicode) {
    if (met.code >= 0) return true;
    const auto usable = [this](unsigned c) {
      return !taken[c] && c != '(' && c != ')' && c != '\\' && c != '\r' && c != '\n';
    };
    unsigned chosen = 256;
    if (unicode >= 0x20 && unicode < 0x7F && usable(static_cast<unsigned>(unicode))) {
      chosen = static_cast<unsigned>(unicode);
    } else {
      for (unsigned k = 0; k < 256 && chosen == 256; ++k) {
        const unsigned c = (k + 0x80) & 0xFF;  // the codes above ASCII first, which no character of it takes
        if (usable(c)) chosen = c;
      }
    }
    if (chosen == 256) return false;
    taken[chosen] = true;
    met.code = static_cast<int>(chosen);
    if (coded.size() <= chosen) coded.resize(chosen + 1, 0);
    coded[chosen] = glyph;
    return true;
  }

  // Asked for each glyph shown, twice: kept to a look-up in place.
  [[gnu::always_inline]] Glyph& Met(std::uint32_t glyph, double width) {
    if (glyph < byId.size()) {
      if (Glyph* met = byId[glyph]) return *met;
    }
    return FirstMet(glyph, width);
  }

  [[gnu::noinline]] Glyph& FirstMet(std::uint32_t glyph, double width);
};

}  // namespace quira::platform::pdf
