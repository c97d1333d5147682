#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <deque>
#include <utility>

#include "platform/page_surface.h"
#include "platform/qt/qt_fonts.h"

namespace quira::platform {

// A page surface over a QPainter whose coordinates are the device's own units (a window's pixels, a
// PDF page's dots). Fonts are realised for the device's resolution, so that a cell height in device units
// is what the painter draws. The context's state (origin, alignment, font, pen, colours) is its own and
// outlives the painters that it draws with in turn.
// A run of text gathered is drawn once it holds this many glyphs: long enough that what the PDF engine
// writes for each run no longer counts, short enough that a page of many small lines holds little.
inline constexpr qsizetype kGatheredGlyphs = 4096;

class PainterSurface : public PageSurface {
 public:
  // painter must be active on a device whose logical resolution is dpi dots per inch. The painter's own
  // state (font, pen, transform) is the context's from now on.
  PainterSurface(QPainter& painter, int dpi);
  // A context with nothing to draw on until Begin: what is set on it holds for every painter it is given.
  explicit PainterSurface(int dpi);
  // Ends the painting.
  ~PainterSurface() override;
  PainterSurface(const PainterSurface&) = delete;
  PainterSurface& operator=(const PainterSurface&) = delete;

  void setOrigin(int x, int y) override;
  void setAlign(Align align) override;
  void setFont(const FontRequest& font) override;
  void setPen(const Pen& pen) override;
  void drawText(int x, int y, std::string_view text) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(int left, int top, int right, int bottom) override;
  FontMetrics fontMetrics() override;
  int textWidth(std::string_view text) override;

  // What text is drawn in and a rectangle filled with: black on white until set otherwise.
  struct Colours {
    QColor text = Qt::black;
    QColor fill = Qt::white;
  };
  void SetColours(const Colours& colours);

  // Draws from now on with painter, which must be active on the device; the painter's own state (font,
  // pen, brush) is the context's until End. Text, lines and frames are drawn only between Begin and End.
  void Begin(QPainter& painter);
  // Draws what is still gathered, while the painter is active, and lets the painter go with the fonts
  // realised for it: the next painter may draw on another thread, which a realised face must not cross.
  void End();

  // Text is gathered into runs of one font, drawn when something else is drawn, the font or the colours
  // change, or a run is long enough; a page must be flushed before it ends.
  void Flush();

 protected:
  // The colour that a pen of color draws in; a surface on a dark ground gives lighter ones.
  virtual QColor LineColour(const Rgb& color) const;

 private:
  enum class PainterPen { None, Text, Line };
  void UsePen(PainterPen wanted);

  struct RealisedFont {
    QFont font;
    ScaledMetrics metrics;
    double emPixels = 0;
    QRawFont raw;
    QRawFont shaping;   // the face at the size whose advances, scaled, text is measured and set by
    quint32 blank = 0;  // the blank's glyph in raw, which is never drawn
    // Whether the PDF engine places its glyphs by their own positions alone: not for the faces that it
    // slants, widens or strikes twice itself, whose places it computes further.
    bool placedAsGiven = false;
  };
  // A job switches between its two fonts on every page: each is realised once.
  const RealisedFont& Realise(const FontRequest& font);
  bool GlyphRunOf(const QString& text, QGlyphRun& run) const;
  // Draws shaped with its origin, on the baseline, at origin.
  void DrawShaped(const ShapedText& shaped, const QPointF& origin);
  // Adds run, drawn at origin, to the text gathered, leaving out its blanks.
  void Gather(const QPointF& origin, const QGlyphRun& run);

  QPainter* painter_ = nullptr;
  int dpi_;
  int originX_ = 0;
  int originY_ = 0;
  Align align_ = Align::TopLeft;
  FontRequest font_ = kDefaultFont;
  Pen pen_ = kBlackPen;
  Colours colours_;
  PainterPen painterHas_ = PainterPen::Text;
  // The fonts realised for the painter, which a deque keeps in place as it grows; a context meets few.
  std::deque<std::pair<FontRequest, RealisedFont>> fonts_;
  // The realised font_, while there is a painter.
  const RealisedFont* realised_ = nullptr;
  // The text gathered and not yet drawn: glyphs of gatheredFont_, at their places on the device.
  const RealisedFont* gatheredFont_ = nullptr;
  QList<quint32> gatheredGlyphs_;
  QList<QPointF> gatheredPositions_;
  // Whether a line may join the run gathered, and the place of its last glyph in the engine's units.
  bool gatheredJoinable_ = false;
  QPoint gatheredLast_;
};

}  // namespace quira::platform
