#include "printers/pdf_job.h"

#include <malloc.h>

#include <QDateTime>
#include <QGlyphRun>
#include <QLocale>
#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/pdf_writer.h"
#include "platform/qt/decode_text.h"

namespace quira::platform {
namespace {

constexpr double kPointsPerInch = 72;

int ToDots(double points, int dpi) {
  return static_cast<int>(std::lround(points * dpi / kPointsPerInch));
}

}  // namespace

// Every piece of a page's content is deflated into a buffer of a few hundred kilobytes of its own, which is
// allocated and freed again. The allocator would give that memory back to the system after each page and
// take it again, zeroed, for the next: a document of many short pages spent most of its time
// so. Kept, the memory of one page serves the next; the peak stays that of one page.
void KeepMemoryBetweenPages() {
#ifdef __GLIBC__
  static const bool kept = [] {
    constexpr int kKeptBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    // Fixing the trim threshold also fixes the size above which blocks are mapped one by one: a page's
    // content, which grows past it, would be mapped and copied anew at every step.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)kept;
#endif
}

int PageFormat::HorzRes() const {
  const double upright = widthPoints - marginsPoints.left() - marginsPoints.right();
  const double turned = heightPoints - marginsPoints.top() - marginsPoints.bottom();
  return ToDots(orientation == Orientation::Portrait ? upright : turned, dpi);
}

int PageFormat::VertRes() const {
  const double upright = heightPoints - marginsPoints.top() - marginsPoints.bottom();
  const double turned = widthPoints - marginsPoints.left() - marginsPoints.right();
  return ToDots(orientation == Orientation::Portrait ? upright : turned, dpi);
}

bool PageFormat::FitsInSixteenBits() const {
  const int horz = HorzRes();
  const int vert = VertRes();
  return horz > 0 && vert > 0 && horz <= INT16_MAX && vert <= INT16_MAX;
}

QPageLayout PageFormat::Layout() const {
  const QPageSize size(QSizeF(widthPoints, heightPoints), QPageSize::Point);
  if (orientation == Orientation::Portrait) {
    return QPageLayout(size, QPageLayout::Portrait, marginsPoints, QPageLayout::Point);
  }
  // The sheet turned a quarter to the left: its top edge becomes the left one.
  const QMarginsF& m = marginsPoints;
  return QPageLayout(size, QPageLayout::Landscape, QMarginsF(m.top(), m.right(), m.bottom(), m.left()),
                     QPageLayout::Point);
}

namespace {

// A place in the writer's steps of a unit: the place where the text was measured to go, not the 64th of a
// unit that the screen's paint engine cuts it to, so that the gaps of a face's blanks read alike.
std::int64_t PlaceSteps(double units) {
  const double steps = units * static_cast<double>(pdf::kPlaceSteps);
  return static_cast<std::int64_t>(steps < 0 ? steps - 0.5 : steps + 0.5);
}

// How thick the line of a missing character's box is, in ems.
constexpr double kMissingBoxLine = 0.05;
// How far a face without an italic of its own is leaned, as the font engine leans it on the screen.
constexpr double kSyntheticSlant = 0.2126;
// How wide a line thickens a face without a bold of its own, in ems.
constexpr double kSyntheticBold = 1.0 / 32;

}  // namespace

PdfJob::PdfJob(const PageFormat& format, std::unique_ptr<JobSink> sink, Title title)
    : format_(format), sink_(std::move(sink)), title_(title) {
  sink_->SetKeepGoing([this] { return AskKeepGoing(); });
}

PdfJob::~PdfJob() {
  if (state_ == DocState::Open) Abandon();
}

void PdfJob::setOrigin(int x, int y) {
  originX_ = x;
  originY_ = y;
}

void PdfJob::setFont(const FontRequest& font) {
  if (font == font_) return;
  font_ = font;
  realised_ = nullptr;
}

void PdfJob::setPen(const Pen& pen) {
  pen_ = pen;
}

void PdfJob::beginMarked(Marked marked) {
  if (state_ != DocState::Open) return;
  if (marked == Marked::Line) {
    writer_->BeginLine();
  } else {
    writer_->BeginArtifact();
  }
}

void PdfJob::endMarked() {
  if (state_ == DocState::Open) writer_->EndMarked();
}

PdfJob::RealisedFont& PdfJob::Realised() {
  if (realised_ != nullptr) return *realised_;
  for (auto& [fontRequest, realised] : fonts_) {
    if (fontRequest == font_) return *(realised_ = &realised);
  }
  RealisedFont& realised = fonts_.emplace_back(font_, RealisedFont{}).second;
  const int dpi = format_.dpi;
  realised.font = RealiseFont(font_, dpi);
  realised.metrics = ScaleMetrics(realised.font, dpi);
  realised.emPixels = EmPixels(realised.font, dpi);
  realised.shaping = ShapingRawFontOf(realised.font);
  realised.raw = RawFontOf(realised.font, realised.emPixels);
  if (realised.raw.isValid()) {
    if (realised.font.italic() && realised.raw.style() == QFont::StyleNormal) realised.slant = kSyntheticSlant;
    if (realised.font.weight() >= QFont::DemiBold && realised.raw.weight() < QFont::DemiBold)
      realised.embolden = realised.emPixels * kSyntheticBold;
  }
  realised_ = &realised;
  return realised;
}

bool PdfJob::PlainGlyphs(RealisedFont& font, const QString& text, QList<quint32>& glyphs, QList<QPointF>& advances) {
  glyphs.resize(text.size());
  advances.resize(text.size());
  quint32* glyph = glyphs.data();
  QPointF* advance = advances.data();
  const QChar* characters = text.constData();
  const RealisedFont::Known* known = font.known.data();
  const std::size_t knownSize = font.known.size();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = characters[i].unicode();
    if (u >= knownSize || known[u].glyph == 0) {
      // A character not met yet: the whole text is asked for, and what it gives is kept.
      if (!GlyphsOf(font.shaping, text, font.emPixels, glyphs, advances)) return false;
      for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (c >= font.known.size()) font.known.resize(static_cast<std::size_t>(c) + 1);
        font.known[c] = {glyphs[k], advances[k]};
      }
      return true;
    }
    glyph[i] = known[u].glyph;
    advance[i] = known[u].advance;
  }
  return true;
}

// Text is measured as it is drawn; only a document's pages have fonts to measure with.
int PdfJob::textWidth(std::string_view view) {
  const char* text = view.data();
  const int length = static_cast<int>(view.size());
  if (length <= 0 || state_ != DocState::Open) return 0;
  RealisedFont& font = Realised();
  if (const double ascii = KnownAsciiAdvance(font, text, length); ascii >= 0) return static_cast<int>(std::ceil(ascii));
  const QString string = DecodeText(text, length);
  const bool plain = NeedsNoShaping(string);
  if (plain) {
    // Characters all met before: their advances, added in the order that places them.
    double pen = 0;
    qsizetype i = 0;
    for (; i < string.size(); ++i) {
      const char16_t u = string[i].unicode();
      if (u >= font.known.size() || font.known[u].glyph == 0) break;
      pen += font.known[u].advance.x();
    }
    if (i == string.size()) return static_cast<int>(std::ceil(pen));
  }
  QList<quint32> glyphs;
  QList<QPointF> advances;
  QList<QPointF> positions;
  const double advance = plain && PlainGlyphs(font, string, glyphs, advances)
                             ? PlaceGlyphs(advances, positions).x()
                             : ShapedAdvance(font.font, string, font.emPixels, FacesFor(font.raw, string));
  return static_cast<int>(std::ceil(advance));
}

FontMetrics PdfJob::fontMetrics() {
  if (state_ == DocState::Open) return MeasureFont(Realised().font, format_.dpi);
  return MeasureFont(RealiseFont(font_, format_.dpi), format_.dpi);
}

double PdfJob::KnownAsciiAdvance(const RealisedFont& font, const char* text, int length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const RealisedFont::Known* known = font.known.data();
  const std::size_t knownSize = std::min<std::size_t>(font.known.size(), 0x80);
  double advance = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = bytes[i];
    if (c >= knownSize || known[c].glyph == 0) return -1;
    advance += known[c].advance.x();
  }
  return advance;
}

bool PdfJob::ShowKnownAscii(RealisedFont& font, int x, int y, const char* text, int length) {
  const double advance = KnownAsciiAdvance(font, text, length);
  if (advance < 0) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const RealisedFont::Known* known = font.known.data();
  if (font.face == -2) font.face = writer_->FaceOf(font.raw);
  if (font.face < 0) return false;
  const QPointF origin = AlignedOrigin(align_, originX_ + x, originY_ + y, advance, font.metrics);
  // As ShowRun places them: each glyph at the origin plus the advances before it, blanks left out.
  const quint32 blank = writer_->BlankOf(font.face);
  const double em = font.raw.pixelSize();
  const std::int64_t baseline = PlaceSteps(origin.y());
  double blankWidth = 0;
  double pen = 0;
  placed_.clear();
  for (int i = 0; i < length; ++i) {
    const RealisedFont::Known& k = known[bytes[i]];
    const double step = k.advance.x();
    if (k.glyph == blank) {
      if (blankWidth == 0 && em > 0) blankWidth = step / em * 1000;
    } else {
      placed_.push_back({k.glyph, PlaceSteps(origin.x() + pen), baseline, em > 0 ? step / em * 1000 : 0, bytes[i]});
    }
    pen += step;
  }
  writer_->ShowGlyphs(font.face, em, placed_, blankWidth, font.slant, font.embolden);
  return true;
}

void PdfJob::drawText(int x, int y, std::string_view view) {
  const char* text = view.data();
  const int length = static_cast<int>(view.size());
  if (length <= 0 || !Page()) return;
  RealisedFont& font = Realised();
  if (ShowKnownAscii(font, x, y, text, length)) return;
  const QString string = DecodeText(text, length);
  QList<quint32> glyphs;
  QList<QPointF> advances;
  QList<QPointF> positions;
  const bool plain = NeedsNoShaping(string) && PlainGlyphs(font, string, glyphs, advances);
  ShapedText shaped;
  double advance = 0;
  if (plain) {
    advance = PlaceGlyphs(advances, positions).x();
  } else {
    shaped = ShapeText(font.font, string, font.emPixels, FacesFor(font.raw, string));
    advance = shaped.advance;
  }
  const QPointF origin = AlignedOrigin(align_, originX_ + x, originY_ + y, advance, font.metrics);
  if (!plain) {
    DrawShaped(string, shaped, origin);
    return;
  }
  if (font.face == -2) font.face = writer_->FaceOf(font.raw);
  QList<char32_t> unicodes(string.size());
  char32_t* unicode = unicodes.data();
  for (const QChar c : string) *unicode++ = c.unicode();
  if (font.face >= 0 && !ReadsAsShown(font.face, glyphs, unicodes)) {
    // A face may draw two characters with one glyph (U+2219 and U+00B7), which reads back as the first
    // one shown: the words with the other say what they are.
    ShapedText one;
    QGlyphRun run;
    run.setRawFont(font.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    one.runs.push_back(run);
    one.advance = advance;
    DrawShaped(string, one, origin, font.slant, font.embolden);
    return;
  }
  ShowRun(font.raw, font.face, origin, glyphs, positions, advances, &unicodes, font.slant, font.embolden);
}

bool PdfJob::ReadsAsShown(int face, const QList<quint32>& glyphs, const QList<char32_t>& unicodes) {
  // The glyphs not shown before read as the first character shown with them here; blanks are not shown.
  const quint32 blank = writer_->BlankOf(face);
  std::vector<std::pair<quint32, char32_t>> first;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] == blank) continue;
    const char32_t read = writer_->ReadOf(face, glyphs[i]);
    if (read != 0) {
      if (read != unicodes[i]) return false;
      continue;
    }
    const auto it = std::find_if(first.begin(), first.end(), [&](const auto& f) { return f.first == glyphs[i]; });
    if (it == first.end()) {
      first.emplace_back(glyphs[i], unicodes[i]);
    } else if (it->second != unicodes[i]) {
      return false;
    }
  }
  return true;
}

void PdfJob::ShowRun(const QRawFont& raw, int face, const QPointF& origin, const QList<quint32>& glyphs,
                     const QList<QPointF>& positions, const QList<QPointF>& advances, const QList<char32_t>* unicodes,
                     double slant, double embolden) {
  const quint32 blank = face >= 0 ? writer_->BlankOf(face) : BlankGlyph(raw);
  const qsizetype end = glyphs.size();
  if (face < 0) {
    // A face that gives no tables to embed is drawn as the outlines of its glyphs.
    for (qsizetype i = 0; i < end; ++i) {
      if (glyphs[i] == blank) continue;
      writer_->FillPath(raw.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
    }
    return;
  }
  const double em = raw.pixelSize();
  std::vector<pdf::PlacedGlyph> placed;
  placed.reserve(static_cast<std::size_t>(end));
  double blankWidth = 0;
  for (qsizetype i = 0; i < end; ++i) {
    if (glyphs[i] == blank) {
      if (blankWidth == 0 && em > 0) blankWidth = advances[i].x() / em * 1000;
      continue;
    }
    const QPointF at = origin + positions[i];
    pdf::PlacedGlyph g;
    g.glyph = glyphs[i];
    g.x = PlaceSteps(at.x());
    g.y = PlaceSteps(at.y());
    g.width = em > 0 ? advances[i].x() / em * 1000 : 0;
    if (unicodes != nullptr) g.unicode = (*unicodes)[i];
    placed.push_back(g);
  }
  writer_->ShowGlyphs(face, em, placed, blankWidth, slant, embolden);
}

namespace {

bool IsMark(char32_t u) {
  const QChar::Category category = QChar::category(u);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Whether glyphs that read as read, from left to right, read as the text written: its letters in their
// order, and its marks, which a reader sets on the letters that they stand on, wherever they are drawn.
bool ReadsAsWritten(const std::u32string& read, const std::u32string& written) {
  std::u32string letters[2];
  std::u32string marks[2];
  for (int k = 0; k < 2; ++k) {
    for (const char32_t u : k == 0 ? read : written) (IsMark(u) ? marks[k] : letters[k]) += u;
    std::sort(marks[k].begin(), marks[k].end());
  }
  return letters[0] == letters[1] && marks[0] == marks[1];
}

}  // namespace

// Text that needs shaping, or a face of its own for some of its characters, is written word by word from
// left to right, each word run by run; a character that no face has is drawn as an empty box, so that it
// is seen to be missing rather than lost. Where a word's glyphs, as they stand, read back as other than
// the word (a cluster of several characters, a letter drawn before the one it follows, a box), the word
// goes with them, and a reader takes it in their place; a line that runs right to left, or whose words
// cannot be told apart, goes with its glyphs whole.
void PdfJob::DrawShaped(const QString& text, const ShapedText& shaped, const QPointF& origin, double slant,
                        double embolden) {
  const QList<uint> characters = text.toUcs4();
  struct Run {
    QRawFont raw;
    int face = -1;
    quint32 blank = 0;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QList<QPointF> advances;
    QList<char32_t> unicodes;
  };
  std::vector<Run> runs;
  runs.reserve(static_cast<std::size_t>(shaped.runs.size()));
  // What is drawn, from left to right: a glyph of a run, or a box (run -1).
  struct Drawn {
    double x = 0;
    int run = -1;
    qsizetype index = 0;
  };
  std::vector<Drawn> drawn;
  bool whole = false;
  for (const QGlyphRun& glyphRun : shaped.runs) {
    Run& run = runs.emplace_back();
    run.raw = glyphRun.rawFont();
    run.face = writer_->FaceOf(run.raw);
    run.blank = run.face >= 0 ? writer_->BlankOf(run.face) : BlankGlyph(run.raw);
    run.glyphs = glyphRun.glyphIndexes();
    run.positions = glyphRun.positions();
    // The toolkit loads a glyph's outline anew to tell its design advance, and a character's glyph through
    // a string of its own: most of a job's time on shaped text. What a face of the document gave once is
    // kept; a face drawn as outlines keeps it for this run only.
    RealisedFont::ShapedFace forThisRun;
    RealisedFont::ShapedFace& known = run.face >= 0 ? Realised().shaped[{run.face, run.raw.pixelSize()}] : forThisRun;
    run.advances = QList<QPointF>(run.glyphs.size());
    for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
      auto [it, inserted] = known.advances.try_emplace(run.glyphs[i]);
      if (inserted) run.raw.advancesForGlyphIndexes(&run.glyphs[i], &it->second, 1, QRawFont::UseDesignMetrics);
      run.advances[i] = it->second;
    }
    // A glyph stands for the character of the text that the face maps to it, where one does: a face
    // may map several characters to one glyph (an ideograph and its radical), and the text says which.
    run.unicodes = QList<char32_t>(run.glyphs.size(), 0);
    for (const uint c : characters) {
      const char32_t u = c;
      auto [it, inserted] = known.nominal.try_emplace(u, 0);
      if (inserted) {
        const QList<quint32> nominal = run.raw.glyphIndexesForString(QString::fromUcs4(&u, 1));
        if (nominal.size() == 1) it->second = nominal.front();
      }
      const quint32 nominal = it->second;
      if (nominal == 0) continue;
      for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
        if (run.glyphs[i] == nominal && run.unicodes[i] == 0) run.unicodes[i] = u;
      }
    }
    // A mark sits on the letter before it, where the shaper put it with no advance of its own: drawn from
    // a face other than its letter's, its glyph would otherwise read as spreading over what follows it.
    for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
      if (run.unicodes[i] != 0 && IsMark(run.unicodes[i])) run.advances[i] = QPointF();
    }
    // Outlines read as nothing.
    whole = whole || run.face < 0;
    for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
      drawn.push_back({run.positions[i].x(), static_cast<int>(runs.size() - 1), i});
    }
  }
  for (qsizetype b = 0; b < shaped.missing.size(); ++b) drawn.push_back({shaped.missing[b].left(), -1, b});
  // The toolkit gives the runs a face at a time, not in the order of the text. A mark of no advance stands
  // where the letter after its own starts, and goes before it: the faces' runs come in no set order.
  const auto isMark = [&runs](const Drawn& d) { return d.run >= 0 && IsMark(runs[d.run].unicodes[d.index]); };
  std::stable_sort(drawn.begin(), drawn.end(), [&isMark](const Drawn& a, const Drawn& b) {
    if (a.x != b.x) return a.x < b.x;
    return isMark(a) && !isMark(b);
  });
  for (const uint c : characters)
    whole = whole || QChar::direction(c) == QChar::DirR || QChar::direction(c) == QChar::DirAL;

  // The words drawn, between blanks, and the text's.
  const auto isBlank = [&runs](const Drawn& d) {
    return d.run >= 0 && runs[d.run].glyphs[d.index] == runs[d.run].blank;
  };
  std::vector<std::pair<std::size_t, std::size_t>> words;
  for (std::size_t k = 0; k < drawn.size();) {
    if (isBlank(drawn[k])) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < drawn.size() && !isBlank(drawn[end])) ++end;
    words.emplace_back(k, end);
    k = end;
  }
  std::vector<QString> written;
  for (const QString& word :
       QString(text).replace(QChar(0x2028), u' ').replace(QChar(0x2029), u' ').split(u' ', Qt::SkipEmptyParts))
    written.push_back(word);
  if (words.size() != written.size()) whole = true;

  // Whether the drawn from first to end reads back as word.
  const auto asWritten = [&](std::size_t first, std::size_t end, const QString& word) {
    std::u32string read;
    for (std::size_t k = first; k < end; ++k) {
      const Drawn& d = drawn[k];
      if (d.run < 0) return false;
      const Run& run = runs[d.run];
      if (run.glyphs[d.index] == run.blank) continue;
      const char32_t u = run.unicodes[d.index];
      if (u == 0 || run.face < 0 || !writer_->ReadsAs(run.face, run.glyphs[d.index], u)) return false;
      read += u;
    }
    std::u32string letters;
    for (const uint c : word.toUcs4()) {
      if (c != ' ') letters += static_cast<char32_t>(c);
    }
    return ReadsAsWritten(read, letters);
  };
  // Draws from first to end: the glyphs a run at a time, in their order, and the boxes.
  const double black[3] = {0, 0, 0};
  RealisedFont& font = Realised();
  const double line = font.emPixels * kMissingBoxLine;
  if (font.face == -2) font.face = writer_->FaceOf(font.raw);
  const int blankFace = shaped.missing.isEmpty() ? -1 : font.face;
  quint32 blankGlyph = 0;
  double blankAdvance = 0;
  if (blankFace >= 0) {
    QList<quint32> glyphs;
    QList<QPointF> advances;
    if (GlyphsOf(font.raw, QStringLiteral(" "), font.raw.pixelSize(), glyphs, advances)) {
      blankGlyph = glyphs.front();
      blankAdvance = advances.front().x();
    }
  }
  const auto draw = [&](std::size_t first, std::size_t end) {
    for (std::size_t k = first; k < end;) {
      const Drawn& d = drawn[k];
      if (d.run < 0) {
        const QRectF at = shaped.missing[d.index].translated(origin);
        writer_->Frame(at.left(), at.top(), at.right(), at.bottom(), line, black, false);
        // A reader sets a span's text where its glyphs stand, and a box is none: the font's blank stands in
        // it, showing nothing.
        if (blankFace >= 0 && blankGlyph != 0) {
          const double width = font.raw.pixelSize() > 0 ? blankAdvance / font.raw.pixelSize() * 1000 : 0;
          writer_->ShowGlyphs(blankFace, font.raw.pixelSize(),
                              {{blankGlyph, PlaceSteps(at.left()), PlaceSteps(origin.y()), width, U' '}});
        }
        ++k;
        continue;
      }
      const Run& run = runs[d.run];
      QList<quint32> glyphs;
      QList<QPointF> positions;
      QList<QPointF> advances;
      QList<char32_t> unicodes;
      for (; k < end && drawn[k].run == d.run; ++k) {
        const qsizetype i = drawn[k].index;
        glyphs.push_back(run.glyphs[i]);
        positions.push_back(run.positions[i]);
        advances.push_back(run.advances[i]);
        unicodes.push_back(run.unicodes[i]);
      }
      ShowRun(run.raw, run.face, origin, glyphs, positions, advances, &unicodes, slant, embolden);
    }
  };
  if (whole) {
    const bool spanned = !asWritten(0, drawn.size(), text);
    // As the page shows it: the separators that are laid out as blanks are blanks.
    if (spanned) writer_->BeginActualText(QString(text).replace(QChar(0x2028), u' ').replace(QChar(0x2029), u' '));
    draw(0, drawn.size());
    if (spanned) writer_->EndActualText();
    return;
  }
  std::size_t next = 0;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const auto [first, end] = words[w];
    // The blanks before the word are left out as they are drawn.
    draw(next, first);
    const bool spanned = !asWritten(first, end, written[w]);
    if (spanned) writer_->BeginActualText(written[w]);
    draw(first, end);
    if (spanned) writer_->EndActualText();
    next = end;
  }
  draw(next, drawn.size());
}

void PdfJob::drawLine(int x1, int y1, int x2, int y2) {
  if (!Page()) return;
  const double rgb[3] = {pen_.color.red / 255.0, pen_.color.green / 255.0, pen_.color.blue / 255.0};
  writer_->StrokeLine(originX_ + x1, originY_ + y1, originX_ + x2, originY_ + y2, pen_.width, rgb);
}

void PdfJob::drawRectangle(int left, int top, int right, int bottom) {
  if (!Page()) return;
  const double rgb[3] = {pen_.color.red / 255.0, pen_.color.green / 255.0, pen_.color.blue / 255.0};
  writer_->Frame(originX_ + left, originY_ + top, originX_ + right - 1, originY_ + bottom - 1, pen_.width, rgb, true);
}

void PdfJob::setKeepGoing(KeepGoing keepGoing) {
  keepGoing_ = std::move(keepGoing);
}

JobResult PdfJob::begin(std::string_view jobName) {
  if (state_ == DocState::Open) return JobResult::Failed;
  state_ = DocState::None;
  failure_ = JobResult::Done;
  pagesEnded_ = 0;
  pageOpen_ = false;
  output_.clear();

  const JobResult begun = sink_->Begin(jobName);
  if (begun != JobResult::Done) return begun;
  KeepMemoryBetweenPages();
  pdf::DocumentInfo info;
  info.creator = QStringLiteral("Quira 10");
  info.created = QDateTime::currentDateTime();
  // The language of the desktop, which its user reads and writes in.
  if (const QString language = QLocale::system().bcp47Name(); language != u"C") info.language = language;
  if (title_ == Title::JobName) info.title = DecodeText(jobName.data(), static_cast<int>(jobName.size()));
  // The page as the toolkit's printing lays it out: the sheet in whole points, the printable area's
  // corner on a whole device unit.
  const QPageLayout layout = format_.Layout();
  const QRect sheet = layout.fullRectPoints();
  const QRect printable = layout.paintRectPixels(format_.dpi);
  pdf::PageGeometry geometry;
  geometry.widthPoints = sheet.width();
  geometry.heightPoints = sheet.height();
  geometry.pointsPerUnit = kPointsPerInch / format_.dpi;
  geometry.originX = printable.left() * geometry.pointsPerUnit;
  geometry.originY = printable.top() * geometry.pointsPerUnit;
  geometry.clipWidth = format_.HorzRes();
  geometry.clipHeight = format_.VertRes();
  JobSink* sink = sink_.get();
  writer_ = std::make_unique<pdf::Writer>(
      [sink](const char* data, std::size_t size) {
        const JobResult result = sink->Write(data, size);
        return result == JobResult::Done ? 0 : static_cast<int>(result);
      },
      info, geometry);
  fonts_.clear();
  realised_ = nullptr;
  state_ = DocState::Open;
  return JobResult::Done;
}

bool PdfJob::Page() {
  if (state_ != DocState::Open) return false;
  // A page starts with the first drawing after the page before it ended, so that a document never ends
  // on an empty page of ours.
  if (!pageOpen_) writer_->BeginPage();
  pageOpen_ = true;
  return true;
}

JobResult PdfJob::endPage() {
  if (state_ == DocState::Failed) return failure_;
  if (state_ != DocState::Open) return JobResult::Failed;
  Page();
  const int written = writer_->EndPage();
  pageOpen_ = false;
  ++pagesEnded_;
  if (written != 0) return Fail(static_cast<JobResult>(written));
  const JobResult ended = sink_->PageEnded();
  if (ended != JobResult::Done) return Fail(ended);
  if (!AskKeepGoing()) return Fail(JobResult::Stopped);
  return JobResult::Done;
}

void PdfJob::abort() {
  const DocState state = state_;
  state_ = DocState::None;
  if (state == DocState::Open) Abandon();
}

JobResult PdfJob::finish() {
  if (state_ == DocState::Failed) {
    state_ = DocState::None;
    return failure_;
  }
  if (state_ != DocState::Open) return JobResult::Failed;
  state_ = DocState::None;
  if (pageOpen_) {
    writer_->EndPage();
    ++pagesEnded_;
  }
  if (pagesEnded_ == 0) {
    Abandon();
    return JobResult::Done;
  }
  const JobResult failure = EndWriting(Remainder::Write);
  if (failure != JobResult::Done) {
    sink_->Discard();
    return failure;
  }
  const JobResult finished = sink_->Finish();
  if (finished == JobResult::Done) output_ = sink_->Description();
  return finished;
}

JobResult PdfJob::EndWriting(Remainder remainder) {
  JobResult failure = JobResult::Done;
  if (writer_) {
    if (remainder == Remainder::Drop) {
      writer_->Drop();
    } else if (const int written = writer_->Finish(); written != 0) {
      failure = static_cast<JobResult>(written);
    }
    writer_.reset();
  }
  // The faces realised for this document stay on its thread.
  realised_ = nullptr;
  fonts_.clear();
  pageOpen_ = false;
  return failure;
}

JobResult PdfJob::Fail(JobResult result) {
  Abandon();
  state_ = DocState::Failed;
  failure_ = result;
  return result;
}

void PdfJob::Abandon() {
  EndWriting(Remainder::Drop);
  sink_->Discard();
}

bool PdfJob::AskKeepGoing() {
  return !keepGoing_ || keepGoing_();
}

}  // namespace quira::platform
