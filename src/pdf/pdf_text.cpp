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
  // A marked sequence lies wholly inside a text object or wholly outside it.
  if (markOpen_ && markInText_) {
    content_ += "EMC\n";
    markOpen_ = false;
  }
  content_ += "ET\n";
  inText_ = false;
}

void Writer::OpenMark(bool span) {
  if (wanted_ == Mark::None || markOpen_) return;
  markAt_ = content_.size();
  markLineX_ = lineX_;
  markLineY_ = lineY_;
  markSlanted_ = lineSlanted_;
  if (wanted_ == Mark::Line) {
    // A line's sequences follow one another on its page: no other line's come between them.
    if (!lineStarted_)
      lines_.push_back({static_cast<std::uint32_t>(pages_.size() - 1), static_cast<std::uint32_t>(mcid_), 0});
    lineStarted_ = true;
    ++lines_.back().count;
    content_ += span ? "/Span<</MCID " : "/P<</MCID ";
    content_ += std::to_string(mcid_++);
    if (span) {
      content_ += "/ActualText";
      content_ += actualText_;
    }
    content_ += ">>BDC\n";
  } else {
    content_ += "/Artifact<</Type/Pagination>>BDC\n";
  }
  markOpen_ = true;
  markInText_ = inText_;
  marked_ = true;
}

void Writer::HoistMark() {
  if (!markOpen_ || !markInText_) return;
  // The mark is the content's last: what follows it is the line's so far, written for the text line
  // matrix that the mark found, which a new text object sets again.
  const std::size_t opened = content_.find('\n', markAt_) + 1;
  const std::string mark = content_.substr(markAt_, opened - markAt_);
  std::string drawn = content_.substr(opened);
  if (markAt_ >= 3 && content_.compare(markAt_ - 3, 3, "BT\n") == 0) {
    // The text object began with the mark: the mark goes before it.
    content_.resize(markAt_ - 3);
  } else {
    content_.resize(markAt_);
    content_ += "ET\n";
  }
  content_ += mark;
  content_ += "BT\n";
  if (!markSlanted_ && (markLineX_ != 0 || markLineY_ != 0)) {
    content_ += FixedPlace(markLineX_) + ' ' + FixedPlace(markLineY_) + " Td\n";
  }
  content_ += drawn;
  markInText_ = false;
}

void Writer::OpenMarks(bool text) {
  // A line is one marked sequence, whatever it draws, but for its spans.
  if (!text) HoistMark();
  if (!actualText_.empty() && !spanOpen_) {
    // A span may hold boxes and outlines beside its glyphs: it lies outside the text objects. In a line it
    // is a marked sequence of the line's own, between the line's others: a reader of the structure that
    // meets a sequence inside another may take the inner one's end for the outer one's.
    EndText();
    if (wanted_ == Mark::Line) {
      CloseMark();
      OpenMark(true);
      spanIsMark_ = true;
    } else {
      OpenMark();
      content_ += "/Span<</ActualText";
      content_ += actualText_;
      content_ += ">>BDC\n";
      spanIsMark_ = false;
    }
    spanOpen_ = true;
  }
  if (!text) {
    EndText();
    OpenMark();
    return;
  }
  if (!inText_) {
    // A text object starts at the origin, upright.
    content_ += "BT\n";
    inText_ = true;
    lineX_ = 0;
    lineY_ = 0;
    lineSlanted_ = false;
  }
  OpenMark();
}

void Writer::CloseSpan() {
  if (!spanOpen_) return;
  EndText();
  content_ += "EMC\n";
  spanOpen_ = false;
  // The line goes on in a sequence of its own.
  if (spanIsMark_) markOpen_ = false;
}

void Writer::CloseMark() {
  CloseSpan();
  if (!markOpen_) return;
  // A text object begun inside the mark ends inside it.
  if (!markInText_) EndText();
  content_ += "EMC\n";
  markOpen_ = false;
}

void Writer::BeginLine() {
  EndMarked();
  wanted_ = Mark::Line;
}

void Writer::BeginArtifact() {
  EndMarked();
  wanted_ = Mark::Artifact;
}

void Writer::EndMarked() {
  CloseMark();
  wanted_ = Mark::None;
  lineStarted_ = false;
  if (content_.size() >= kContentPiece) FlushContent(false);
}

void Writer::BeginActualText(const QString& text) {
  CloseSpan();
  actualText_ = TextString(text);
}

void Writer::EndActualText() {
  CloseSpan();
  actualText_.clear();
  if (content_.size() >= kContentPiece && !markOpen_) FlushContent(false);
}

bool Writer::ReadsAs(int faceIndex, std::uint32_t glyph, char32_t unicode) const {
  const Face& face = *faces_[static_cast<std::size_t>(faceIndex)];
  const auto it = face.glyphs.find(glyph);
  return it == face.glyphs.end() || it->second.unicode == 0 || it->second.unicode == unicode;
}

char32_t Writer::ReadOf(int faceIndex, std::uint32_t glyph) const {
  const Face& face = *faces_[static_cast<std::size_t>(faceIndex)];
  const auto it = face.glyphs.find(glyph);
  return it == face.glyphs.end() ? 0 : it->second.unicode;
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
  OpenMarks(true);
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
    // A line that starts whole blanks to the right of the line before starts where that one did, nudged by the blanks
    // as a gap is: an indented line then moves as the lines around it do, and its nudge reads as theirs.
    double indent = 0;
    std::int64_t lineX = x;
    if (slant != 0 || lineSlanted_) {
      content_ += "1 0 " + Decimal(slant, 4) + " 1 " + FixedPlace(x) + ' ' + FixedPlace(y) + " Tm\n";
      lineSlanted_ = slant != 0;
    } else {
      if (x > lineX_ && y != lineY_ && blankWidth > 0) {
        const double gap = static_cast<double>(x - lineX_);
        const double blanks = std::round(gap / unitSteps / blankWidth);
        if (blanks >= 1 && std::abs(gap - blanks * blankWidth * unitSteps) <= tolerance) {
          indent = -blanks * blankWidth;
          lineX = lineX_;
        }
      }
      const std::int64_t dx = lineX - lineX_;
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
    lineX_ = lineX;
    lineY_ = y;

    // The string, split where a glyph needs a nudge to its place.
    // It goes straight into the content; an array's bracket is put before it once a nudge shows that
    // it needs one.
    const std::size_t start = content_.size();
    std::string& shown = content_;
    bool adjusted = false;
    double viewer = static_cast<double>(lineX);
    if (indent != 0) {
      shown.append(AdjustText(indent), 1);
      viewer -= indent * unitSteps;
      adjusted = true;
    } else {
      shown += '(';
    }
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
  // A piece of the content ends outside the marks, which each lie in one stream.
  if (content_.size() >= kContentPiece && !markOpen_ && !spanOpen_) FlushContent(false);
}

void Writer::FillPath(const QPainterPath& path) {
  if (path.isEmpty() || dropping_) return;
  EnsurePage();
  OpenMarks(false);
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
  if (content_.size() >= kContentPiece && !markOpen_ && !spanOpen_) FlushContent(false);
}

void Writer::StrokeLine(double x0, double y0, double x1, double y1, double width, const double rgb[3]) {
  if (dropping_) return;
  EnsurePage();
  OpenMarks(false);
  content_ += "q " + Decimal(rgb[0], 4) + ' ' + Decimal(rgb[1], 4) + ' ' + Decimal(rgb[2], 4) + " RG " +
              Decimal(width, 4) + " w " + Decimal(x0, 4) + ' ' + Decimal(-y0, 4) + " m " + Decimal(x1, 4) + ' ' +
              Decimal(-y1, 4) + " l S Q\n";
}

void Writer::Frame(double left, double top, double right, double bottom, double width, const double rgb[3], bool fill) {
  if (dropping_) return;
  EnsurePage();
  OpenMarks(false);
  content_ += "q " + Decimal(rgb[0], 4) + ' ' + Decimal(rgb[1], 4) + ' ' + Decimal(rgb[2], 4) + " RG " +
              (fill ? "1 g " : "") + Decimal(width, 4) + " w " + Decimal(left, 4) + ' ' + Decimal(-bottom, 4) + ' ' +
              Decimal(right - left, 4) + ' ' + Decimal(bottom - top, 4) + (fill ? " re B Q\n" : " re S Q\n");
}

}  // namespace quira::platform::pdf
