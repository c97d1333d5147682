#include "platform/qt/painter_surface.h"

#include <QGlyphRun>
#include <QPen>
#include <bit>
#include <cmath>

#include "platform/qt/decode_text.h"
#include "platform/qt/qt_fonts.h"

namespace quira::platform {
namespace {

QPen ToQPen(const Pen& pen, const QColor& color) {
  QPen qpen(color);
  qpen.setWidth(pen.width);
  qpen.setStyle(Qt::SolidLine);
  qpen.setCapStyle(Qt::FlatCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  return qpen;
}

// A blank shows nothing, and drawn it would cost a glyph and, worse, show up as a tab in text copied out
// of a PDF: a face's text map gives a glyph the first character that maps to it, and most faces map the
// tab to the blank's glyph. Left out, it still takes its room, since every glyph keeps its position, and
// a viewer finds the word breaks in the gaps.
QGlyphRun WithoutBlanks(const QGlyphRun& run, quint32 blank) {
  const QList<quint32> glyphs = run.glyphIndexes();
  if (!glyphs.contains(blank)) return run;
  const QList<QPointF> positions = run.positions();
  QList<quint32> keptGlyphs;
  QList<QPointF> keptPositions;
  keptGlyphs.reserve(glyphs.size());
  keptPositions.reserve(glyphs.size());
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] == blank) continue;
    keptGlyphs.push_back(glyphs[i]);
    keptPositions.push_back(positions[i]);
  }
  QGlyphRun kept = run;
  kept.setGlyphIndexes(keptGlyphs);
  kept.setPositions(keptPositions);
  return kept;
}

// How thick the line of a missing character's box is, in ems.
constexpr double kMissingBoxLine = 0.05;

// A place as the painter hands it to a paint engine: in 64ths of a unit, the rest cut off.
QPoint FixedOf(const QPointF& point) {
  return QPoint(static_cast<int>(point.x() * 64), static_cast<int>(point.y() * 64));
}

// Whether the PDF engine writes a step of sixty-fourths whole: it writes nine significant digits and
// cuts off the rest, and a sixty-fourth takes six decimals.
bool WrittenWhole(int sixtyFourths) {
  const unsigned magnitude = static_cast<unsigned>(sixtyFourths < 0 ? -sixtyFourths : sixtyFourths);
  int digits = 0;
  for (unsigned whole = magnitude >> 6; whole != 0; whole /= 10) ++digits;
  const unsigned fraction = magnitude & 63;
  const int decimals = fraction == 0 ? 0 : 6 - std::countr_zero(fraction);
  return digits + decimals <= 9;
}

bool StepWrittenWhole(const QPoint& from, const QPoint& to) {
  return WrittenWhole(to.x() - from.x()) && WrittenWhole(to.y() - from.y());
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, int dpi) : PainterSurface(dpi) {
  Begin(painter);
}

PainterSurface::PainterSurface(int dpi) : dpi_(dpi) {}

PainterSurface::~PainterSurface() {
  End();
}

void PainterSurface::Begin(QPainter& painter) {
  End();
  painter_ = &painter;
  realised_ = &Realise(font_);
  painter_->setFont(realised_->font);
  painter_->setPen(colours_.text);
  painter_->setBrush(colours_.fill);
  painterHas_ = PainterPen::Text;
}

void PainterSurface::End() {
  Flush();
  painter_ = nullptr;
  gatheredFont_ = nullptr;
  realised_ = nullptr;
  fonts_.clear();
}

void PainterSurface::setOrigin(int x, int y) {
  originX_ = x;
  originY_ = y;
}

void PainterSurface::setAlign(Align align) {
  align_ = align;
}

void PainterSurface::setFont(const FontRequest& font) {
  if (font == font_) return;
  Flush();
  font_ = font;
  if (painter_ == nullptr) return;
  realised_ = &Realise(font_);
  painter_->setFont(realised_->font);
}

void PainterSurface::setPen(const Pen& pen) {
  pen_ = pen;
  // Text keeps its own colour: the pen is for lines and frames, set on the painter when one is drawn.
  if (painterHas_ == PainterPen::Line) painterHas_ = PainterPen::None;
}

// Text is measured as the painter draws it; with no painter there is nothing that it is drawn on.
int PainterSurface::textWidth(std::string_view text) {
  if (text.empty() || painter_ == nullptr) return 0;
  const QString string = DecodeText(text.data(), static_cast<int>(text.size()));
  QGlyphRun run;
  const double advance = GlyphRunOf(string, run) ? run.boundingRect().right()
                                                 : ShapedAdvance(realised_->font, string, realised_->emPixels,
                                                                 FacesFor(realised_->raw, string));
  return static_cast<int>(std::ceil(advance));
}

void PainterSurface::UsePen(PainterPen wanted) {
  if (painterHas_ == wanted) return;
  Flush();
  if (wanted == PainterPen::Text) {
    painter_->setPen(colours_.text);
  } else {
    painter_->setPen(ToQPen(pen_, LineColour(pen_.color)));
  }
  painterHas_ = wanted;
}

QColor PainterSurface::LineColour(const Rgb& color) const {
  return QColor(color.red, color.green, color.blue);
}

void PainterSurface::SetColours(const Colours& colours) {
  Flush();
  colours_ = colours;
  if (painter_ != nullptr) painter_->setBrush(colours.fill);
  painterHas_ = PainterPen::None;
}

void PainterSurface::drawText(int x, int y, std::string_view text) {
  if (text.empty() || painter_ == nullptr) return;
  UsePen(PainterPen::Text);
  const QString string = DecodeText(text.data(), static_cast<int>(text.size()));
  QGlyphRun run;
  const bool asGlyphs = GlyphRunOf(string, run);
  ShapedText shaped;
  if (!asGlyphs) shaped = ShapeText(realised_->font, string, realised_->emPixels, FacesFor(realised_->raw, string));
  const double advance = asGlyphs ? run.boundingRect().right() : shaped.advance;
  const QPointF origin = AlignedOrigin(align_, originX_ + x, originY_ + y, advance, realised_->metrics);
  if (asGlyphs) {
    Gather(origin, run);
  } else {
    DrawShaped(shaped, origin);
  }
}

// The PDF engine writes a run as its glyphs, each placed by a step from the one before it; the first
// steps from the page's origin. Each glyph here keeps the place that a run of its own line would give
// it (the line's origin plus its position, summed as the painter sums them), and a line joins the run
// gathered only when that changes no place that a viewer reads: when the step from the origin, which
// its own run would write, and the step from the run's last glyph are both written whole. Otherwise the
// line starts a run of its own, whose places are then written exactly as that run writes them.
void PainterSurface::Gather(const QPointF& origin, const QGlyphRun& run) {
  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  const quint32 blank = realised_->blank;
  qsizetype first = 0;
  while (first < glyphs.size() && glyphs[first] == blank) ++first;
  if (first == glyphs.size()) return;
  const QPoint start = FixedOf(origin + positions[first]);
  const bool startWhole = realised_->placedAsGiven && StepWrittenWhole(QPoint(), start);
  const bool joins = gatheredFont_ == realised_ && gatheredJoinable_ && startWhole &&
                     StepWrittenWhole(gatheredLast_, start) && gatheredGlyphs_.size() < kGatheredGlyphs;
  if (!joins) {
    Flush();
    gatheredFont_ = realised_;
    gatheredJoinable_ = startWhole;
  }
  for (qsizetype i = first; i < glyphs.size(); ++i) {
    if (glyphs[i] == blank) continue;
    gatheredGlyphs_.push_back(glyphs[i]);
    gatheredPositions_.push_back(origin + positions[i]);
  }
  gatheredLast_ = FixedOf(gatheredPositions_.back());
}

void PainterSurface::Flush() {
  if (gatheredGlyphs_.isEmpty()) return;
  if (painter_ != nullptr && painter_->isActive()) {
    QGlyphRun run;
    run.setRawFont(gatheredFont_->raw);
    run.setGlyphIndexes(gatheredGlyphs_);
    run.setPositions(gatheredPositions_);
    painter_->drawGlyphRun(QPointF(0, 0), run);
  }
  // The lists keep their room for the next run.
  gatheredGlyphs_.clear();
  gatheredPositions_.clear();
}

// Laying text out with shaping costs more than everything else a page takes; text that needs none is
// set glyph by glyph at the font's own advances, which is what shaping would give it too.
bool PainterSurface::GlyphRunOf(const QString& text, QGlyphRun& run) const {
  // A character that the face lacks is left to the font fallback of the shaping path.
  QList<quint32> glyphs;
  QList<QPointF> advances;
  if (!NeedsNoShaping(text) || !GlyphsOf(realised_->shaping, text, realised_->emPixels, glyphs, advances)) return false;
  QList<QPointF> positions;
  const QPointF pen = PlaceGlyphs(advances, positions);
  run.setRawFont(realised_->raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setBoundingRect(QRectF(0, 0, pen.x(), 0));
  return true;
}

// Text that needs shaping, or a face of its own for some of its characters, is drawn run by run without
// its blanks; a character that no face has is drawn as an empty box, so that it is seen to be missing
// rather than lost, whatever a face's own mark for it looks like.
void PainterSurface::DrawShaped(const ShapedText& shaped, const QPointF& origin) {
  Flush();
  for (const QGlyphRun& run : shaped.runs) {
    painter_->drawGlyphRun(origin, WithoutBlanks(run, BlankGlyph(run.rawFont())));
  }
  if (shaped.missing.isEmpty()) return;
  painter_->save();
  QPen pen(colours_.text);
  pen.setWidthF(realised_->emPixels * kMissingBoxLine);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  for (const QRectF& box : shaped.missing) painter_->drawRect(box.translated(origin));
  painter_->restore();
}

void PainterSurface::drawLine(int x1, int y1, int x2, int y2) {
  if (painter_ == nullptr) return;
  Flush();
  UsePen(PainterPen::Line);
  painter_->drawLine(QPoint(originX_ + x1, originY_ + y1), QPoint(originX_ + x2, originY_ + y2));
}

void PainterSurface::drawRectangle(int left, int top, int right, int bottom) {
  if (painter_ == nullptr) return;
  Flush();
  UsePen(PainterPen::Line);
  painter_->drawRect(
      QRect(QPoint(originX_ + left, originY_ + top), QPoint(originX_ + right - 1, originY_ + bottom - 1)));
}

FontMetrics PainterSurface::fontMetrics() {
  return MeasureFont(realised_ != nullptr ? realised_->font : RealiseFont(font_, dpi_), dpi_);
}

const PainterSurface::RealisedFont& PainterSurface::Realise(const FontRequest& font) {
  for (const auto& [fontRequest, realised] : fonts_) {
    if (fontRequest == font) return realised;
  }
  RealisedFont& realised = fonts_.emplace_back(font, RealisedFont{}).second;
  realised.font = RealiseFont(font, dpi_);
  realised.metrics = ScaleMetrics(realised.font, dpi_);
  realised.emPixels = EmPixels(realised.font, dpi_);
  realised.shaping = ShapingRawFontOf(realised.font);
  realised.raw = RawFontOf(realised.font, realised.emPixels);
  realised.blank = BlankGlyph(realised.raw);
  realised.placedAsGiven = !realised.font.italic() && realised.font.weight() < QFont::DemiBold &&
                           (realised.font.stretch() == 0 || realised.font.stretch() == 100);
  return realised;
}

}  // namespace quira::platform
