// The content of a page: the text operators that show runs of glyphs where the program placed them, each
// within a thousandth of a point, and the operators of paths, lines and frames.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"

namespace quira::platform::pdf {
namespace {

// How far from its place a viewer may set a glyph, in points: word boxes are read at a thousandth of a
// point.
constexpr double kPlaceTolerancePoints = 0.0008;

void AppendCode(std::string& s, std::uint32_t glyph) {
  for (const char c : {static_cast<char>(glyph >> 8 & 0xFF), static_cast<char>(glyph & 0xFF)}) {
    switch (c) {
      case '(':
      case ')':
      case '\\':
        s += '\\';
        s += c;
        break;
      case '\r':
        s += "\\r";
        break;
      case '\n':
        s += "\\n";
        break;
      default:
        s += c;
    }
  }
}

}  // namespace

void Writer::EndText() {
  if (!inText_) return;
  content_ += "ET\n";
  inText_ = false;
}

double Writer::PlaceTolerance() const {
  return kPlaceTolerancePoints / geometry_.pointsPerUnit * kPlaceSteps;
}

const std::string& Writer::AdjustText(double value) {
  for (const auto& [written, text] : adjusts_) {
    if (written == value) return text;
  }
  newerAdjust_ = (newerAdjust_ + 1) % std::size(adjusts_);
  adjusts_[newerAdjust_] = {value, ')' + Decimal(value, 6) + '('};
  return adjusts_[newerAdjust_].second;
}

const Writer::TextSize& Writer::SizeOf(double emUnits) {
  for (const TextSize& size : sizes_) {
    if (size.em == emUnits) return size;
  }
  newerSize_ = 1 - newerSize_;
  TextSize& size = sizes_[newerSize_];
  size.em = emUnits;
  size.written = Decimal(emUnits, 6);
  size.value = Parsed(size.written);
  const double unitSteps = size.value / 1000 * kPlaceSteps;
  size.adjustDecimals =
      size.value > 0 ? std::clamp(static_cast<int>(std::ceil(std::log10(4 * unitSteps / PlaceTolerance()))), 0, 6) : 0;
  return size;
}

void Writer::ShowGlyphs(int faceIndex, double emUnits, const std::vector<PlacedGlyph>& glyphs, double blankWidth,
                        double slant, double embolden) {
  if (glyphs.empty() || dropping_) return;
  EnsurePage();
  Face& face = *faces_[static_cast<std::size_t>(faceIndex)];
  if (!inText_) {
    // A text object starts at the origin, upright.
    content_ += "BT\n";
    inText_ = true;
    lineX_ = 0;
    lineY_ = 0;
    lineSlanted_ = false;
  }
  if (!face.wide) {
    for (const PlacedGlyph& g : glyphs) {
      if (!face.Code(face.Met(g.glyph, g.width), g.glyph, g.unicode)) {
        face.wide = true;
        break;
      }
    }
  }
  const bool wide = face.wide;
  face.usedNarrow = face.usedNarrow || !wide;
  const int font = faceIndex * 2 + (wide ? 1 : 0);
  const TextSize& size = SizeOf(emUnits);
  if (font != textFace_ || size.written != textSize_) {
    content_ += "/F";
    content_ += std::to_string(face.number);
    content_ += wide ? "w " : " ";
    content_ += size.written;
    content_ += " Tf\n";
    textFace_ = font;
    textSize_ = size.written;
    lastAdjust_ = 0;
  }
  if (embolden != textEmbolden_) {
    content_ += embolden > 0 ? "2 Tr " + Decimal(embolden, 4) + " w\n" : "0 Tr\n";
    textEmbolden_ = embolden;
  }
  const double sizeValue = size.value;
  if (sizeValue <= 0) return;
  // As the widths are written, so that whole blanks are the glyphs' own widths.
  blankWidth = std::nearbyint(blankWidth * 1e6) / 1e6;
  // In steps of a place: how far a glyph may be from its place.
  const double tolerance = PlaceTolerance();
  const double unitSteps = sizeValue / 1000 * kPlaceSteps;
  const int adjustDecimals = size.adjustDecimals;

  std::size_t i = 0;
  while (i < glyphs.size()) {
    const PlacedGlyph& first = glyphs[i];
    const std::int64_t x = first.x;
    const std::int64_t y = -first.y;
    bool nextLine = false;
    if (slant != 0 || lineSlanted_) {
      content_ += "1 0 " + Decimal(slant, 4) + " 1 " + FixedPlace(x) + ' ' + FixedPlace(y) + " Tm\n";
      lineSlanted_ = slant != 0;
    } else {
      const std::int64_t dx = x - lineX_;
      const std::int64_t dy = y - lineY_;
      if (dx == 0 && dy < 0 && (leading_ == 0 || -dy == leading_)) {
        if (leading_ == 0) content_ += FixedPlace(-dy) + " TL\n";
        leading_ = -dy;
        nextLine = true;
      } else {
        content_ += FixedPlace(dx);
        content_ += ' ';
        content_ += FixedPlace(dy);
        content_ += " Td\n";
      }
    }
    lineX_ = x;
    lineY_ = y;

    // The string, split where a glyph needs a nudge to its place.
    // It goes straight into the content; an array's bracket is put before it once a nudge shows that
    // it needs one.
    const std::size_t start = content_.size();
    std::string& shown = content_;
    shown += '(';
    bool adjusted = false;
    double viewer = static_cast<double>(x);
    std::size_t j = i;
    for (; j < glyphs.size(); ++j) {
      const PlacedGlyph& g = glyphs[j];
      if (g.y != first.y) break;
      Face::Glyph& met = face.Met(g.glyph, g.width);
      if (met.unicode == 0) met.unicode = g.unicode;
      if (j > i) {
        const double off = viewer - static_cast<double>(g.x);
        if (std::abs(off) > tolerance) {
          // The nudge that the last one was, where it does, else the widths of the blanks that the gap
          // is, else the one that puts the glyph in its place: the gaps of a face's blanks then read
          // alike, and deflate well. It is rounded as it is written, so that the viewer's place is
          // followed exactly.
          double value = lastAdjust_;
          if (value == 0 || std::abs(off - value * unitSteps) > tolerance) {
            const double blanks = blankWidth > 0 ? std::round(-off / unitSteps / blankWidth) : 0;
            if (blanks >= 1 && std::abs(off + blanks * blankWidth * unitSteps) <= tolerance) {
              value = -blanks * blankWidth;
            } else {
              const double scale = kPowersOfTen[adjustDecimals];
              value = std::round(off / unitSteps * scale) / scale;
            }
          }
          if (value != 0) {
            shown += AdjustText(value);
            viewer -= value * unitSteps;
            lastAdjust_ = value;
            adjusted = true;
          }
        }
      }
      if (wide) {
        AppendCode(shown, g.glyph);
      } else {
        shown += static_cast<char>(met.code);
      }
      viewer += met.width * unitSteps;
    }
    shown += ')';
    if (adjusted) {
      content_.insert(start, nextLine ? "T*[" : "[");
      content_ += "]TJ\n";
    } else {
      content_ += nextLine ? "'\n" : "Tj\n";
    }
    i = j;
  }
  if (content_.size() >= kContentPiece) FlushContent(false);
}

void Writer::FillPath(const QPainterPath& path) {
  if (path.isEmpty() || dropping_) return;
  EnsurePage();
  EndText();
  std::string& s = content_;
  auto point = [&](double px, double py) { s += Decimal(px, 4) + ' ' + Decimal(-py, 4) + ' '; };
  for (int k = 0; k < path.elementCount(); ++k) {
    const QPainterPath::Element e = path.elementAt(k);
    if (e.isMoveTo()) {
      if (k > 0) s += "h ";
      point(e.x, e.y);
      s += "m\n";
    } else if (e.isLineTo()) {
      point(e.x, e.y);
      s += "l\n";
    } else if (e.isCurveTo() && k + 2 < path.elementCount()) {
      const QPainterPath::Element c2 = path.elementAt(k + 1);
      const QPainterPath::Element end = path.elementAt(k + 2);
      point(e.x, e.y);
      point(c2.x, c2.y);
      point(end.x, end.y);
      s += "c\n";
      k += 2;
    }
  }
  s += path.fillRule() == Qt::OddEvenFill ? "h f*\n" : "h f\n";
  if (content_.size() >= kContentPiece) FlushContent(false);
}

void Writer::StrokeLine(double x0, double y0, double x1, double y1, double width, const double rgb[3]) {
  if (dropping_) return;
  EnsurePage();
  EndText();
  content_ += "q " + Decimal(rgb[0], 4) + ' ' + Decimal(rgb[1], 4) + ' ' + Decimal(rgb[2], 4) + " RG " +
              Decimal(width, 4) + " w " + Decimal(x0, 4) + ' ' + Decimal(-y0, 4) + " m " + Decimal(x1, 4) + ' ' +
              Decimal(-y1, 4) + " l S Q\n";
}

void Writer::Frame(double left, double top, double right, double bottom, double width, const double rgb[3], bool fill) {
  if (dropping_) return;
  EnsurePage();
  EndText();
  content_ += "q " + Decimal(rgb[0], 4) + ' ' + Decimal(rgb[1], 4) + ' ' + Decimal(rgb[2], 4) + " RG " +
              (fill ? "1 g " : "") + Decimal(width, 4) + " w " + Decimal(left, 4) + ' ' + Decimal(-bottom, 4) + ' ' +
              Decimal(right - left, 4) + ' ' + Decimal(bottom - top, 4) + (fill ? " re B Q\n" : " re S Q\n");
}

}  // namespace quira::platform::pdf
