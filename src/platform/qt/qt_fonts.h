#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <cstddef>
#include <memory>

#include "platform/fonts.h"
#include "platform/page_surface.h"

// Fonts realised for a device, and text laid out and measured in them.
namespace quira::platform {

// The QFont that font maps to on a device of dpi dots per inch: the face by name (fontconfig picks the
// metric twin of a Windows face), weight, italic, the family as a style hint, unhinted so that every
// device measures alike, and sized so that a positive height is the cell height (ascent plus descent)
// in device units. A negative height is the em size; 0 is 12 points.
QFont RealiseFont(const FontRequest& font, int dpi);

// The em size of font in pixels of a device of dpi dots per inch.
double EmPixels(const QFont& font, int dpi);

// The face of font as glyphs and outlines, emPixels to the em, whatever size that is.
QRawFont RawFontOf(const QFont& font, double emPixels);

// The face of font at the size at which the toolkit shapes text. Its advances, scaled, are the ones that
// every size measures and draws by: the font engine rounds an advance to a sixty-fourth of a pixel at the
// size it is taken at, and a face's advances taken at the size drawn would differ from those of shaped
// text (taken at this size) by up to that much a glyph, which a line of mixed text adds up.
QRawFont ShapingRawFontOf(const QFont& font);

// The metrics of a realised font on a device of dpi dots per inch, in its units: scaled from the face's
// own proportions, so a cell height asked for is the cell height measured.
struct ScaledMetrics {
  double ascent = 0;
  double descent = 0;
  double averageWidth = 0;
};
ScaledMetrics ScaleMetrics(const QFont& font, int dpi);

// Where text of that advance starts on its baseline when drawn at x, y as align says: its left end and its
// cell's top there, or its right end and its cell's bottom.
QPointF AlignedOrigin(Align align, double x, double y, double advance, const ScaledMetrics& metrics);

// The same, rounded to whole units.
FontMetrics MeasureFont(const QFont& font, int dpi);

// The glyphs of text in raw, one for each character, and their advances, as the face's own design gives
// them at raw's size, scaled to emPixels to the em; false when raw is not valid or lacks a glyph for a
// character of text.
bool GlyphsOf(const QRawFont& raw, const QString& text, double emPixels, QList<quint32>& glyphs,
              QList<QPointF>& advances);

// The places of glyphs set one after another by their advances, the first at the origin; returns where
// the pen ends.
QPointF PlaceGlyphs(const QList<QPointF>& advances, QList<QPointF>& positions);

// The blank's glyph in raw; 0 when raw is not valid or has none.
quint32 BlankGlyph(const QRawFont& raw);

// text as the toolkit lays it out in font: shaped, in visual order, each character that font lacks in a face
// that has it, in font's style, at emPixels to the em. Glyphs are placed from an origin on the baseline at
// the text's left end; a character that no face has is no glyph but a box of its own advance.
struct ShapedText {
  QList<QGlyphRun> runs;
  QList<QRectF> missing;
  double advance = 0;
};
// Faces looks through the system's faces for the characters that font lacks, or stays with font's own.
enum class Faces { Any, FontsOwn };
ShapedText ShapeText(const QFont& font, const QString& text, double emPixels, Faces faces = Faces::Any);
// Its advance alone, which costs less; while QtFontSystem keeps shaped text, it lays text out whole and
// keeps it, and ShapeText of the same text in a font of the same face and style takes what was kept.
double ShapedAdvance(const QFont& font, const QString& text, double emPixels, Faces faces = Faces::Any);
// How many lines are kept so, not yet taken.
std::size_t KeptShapedLines();
// The faces that text needs beside raw's: none when every character that raw lacks is a control
// character, which no face draws; looking through the system's faces for one costs more than measuring
// a whole document.
Faces FacesFor(const QRawFont& raw, const QString& text);

// Whether text is only of scripts whose characters stand for themselves, one glyph each, side by side:
// Latin, Greek, Cyrillic and the punctuation and symbols around them. Such text needs no shaping.
bool NeedsNoShaping(const QString& text);

// The average width of text in font, in its pixels: the advances of the lower-case letters and the blank,
// weighted by how often each occurs in a thousand characters. 0 when the face lacks one of them (a face
// of symbols), whose average says nothing of text.
double AverageTextAdvance(const QFont& font);

// Measures on the display, taken as 96 dots per inch so that every machine measures alike.
class QtFontSystem final : public FontSystem {
 public:
  FontMetrics MeasureOnDisplay(const FontRequest& font) override;
  std::unique_ptr<TextMeasure> MeasureText(const FontRequest& font) override;
  void KeepShapedText(bool keep) override;
};

}  // namespace quira::platform
