#include "platform/qt/qt_fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/qt/decode_text.h"

namespace quira::platform {
namespace {

constexpr int kDisplayDpi = 96;
// Fonts are measured at this em size to find how their cell relates to their em; unhinted metrics scale
// linearly, so one measurement serves every size.
constexpr int kReferenceEm = 1000;

QFont::StyleHint HintFor(FaceKind kind) {
  switch (kind) {
    case FaceKind::Serif:
      return QFont::Serif;
    case FaceKind::Sans:
      return QFont::SansSerif;
    case FaceKind::Fixed:
      return QFont::TypeWriter;
    case FaceKind::Any:
      break;
  }
  return QFont::AnyStyle;
}

// How often each lower-case letter and the blank occur in a thousand characters of text, the weights
// by which the faces the program knows of were given their average character width. Newer faces record
// an average over every glyph they have, accents and symbols included, which for a face of many glyphs
// is a quarter wider than its text runs; the width of text is what the fit needs.
constexpr struct {
  char16_t character;
  int weight;
} kLetterFrequencies[] = {
    {u'a', 64}, {u'b', 14}, {u'c', 27}, {u'd', 35}, {u'e', 100}, {u'f', 20}, {u'g', 14}, {u'h', 42}, {u'i', 63},
    {u'j', 3},  {u'k', 6},  {u'l', 35}, {u'm', 20}, {u'n', 56},  {u'o', 56}, {u'p', 17}, {u'q', 4},  {u'r', 49},
    {u's', 56}, {u't', 71}, {u'u', 31}, {u'v', 10}, {u'w', 18},  {u'x', 3},  {u'y', 18}, {u'z', 2},  {u' ', 166},
};
constexpr int kFrequencyTotal = 1000;

}  // namespace

bool GlyphsOf(const QRawFont& raw, const QString& text, double emPixels, QList<quint32>& glyphs,
              QList<QPointF>& advances) {
  if (!raw.isValid()) return false;
  glyphs = raw.glyphIndexesForString(text);
  if (glyphs.size() != text.size()) return false;
  // A character that the face lacks has glyph 0, its "missing" box.
  for (const quint32 glyph : glyphs) {
    if (glyph == 0) return false;
  }
  advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  const double scale = emPixels / raw.pixelSize();
  if (scale != 1) {
    for (QPointF& advance : advances) advance *= scale;
  }
  return true;
}

QPointF PlaceGlyphs(const QList<QPointF>& advances, QList<QPointF>& positions) {
  positions.resize(advances.size());
  QPointF* position = positions.data();
  QPointF pen;
  for (const QPointF& advance : advances) {
    *position++ = pen;
    pen += advance;
  }
  return pen;
}

quint32 BlankGlyph(const QRawFont& raw) {
  if (!raw.isValid()) return 0;
  const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral(" "));
  return glyphs.isEmpty() ? 0 : glyphs.front();
}

namespace {

// The line and paragraph separators are no characters of one face but breaks of the toolkit's layout,
// which would end the line there: they are laid out as blanks.
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

bool IsPlain(char16_t u) {
  return u < 0x0300 || (u >= 0x0370 && u < 0x0530) ||
         (u >= 0x1E00 && u < 0x2C00 && u != kLineSeparator && u != kParagraphSeparator);
}
constexpr char16_t kPlainEnd = 0x2C00;

// Text is shaped at a size of whole pixels, where the toolkit neither rounds the size nor swaps the face
// for one of empty boxes, and its places are scaled to the size wanted: unhinted, they scale exactly.
constexpr int kShapingPixels = 100;

// Lays text out on one line in font at kShapingPixels to the em.
QTextLine LayOut(QTextLayout& layout, const QFont& font, const QString& text, Faces faces) {
  QFont sized = font;
  sized.setPixelSize(kShapingPixels);
  if (faces == Faces::FontsOwn)
    sized.setStyleStrategy(QFont::StyleStrategy(sized.styleStrategy() | QFont::NoFontMerging));
  // A separator would end the one line there and leave the rest of the text unlaid.
  if (text.contains(QChar(kLineSeparator)) || text.contains(QChar(kParagraphSeparator))) {
    layout.setText(QString(text).replace(QChar(kLineSeparator), u' ').replace(QChar(kParagraphSeparator), u' '));
  } else {
    layout.setText(text);
  }
  layout.setFont(sized);
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LayoutDirectionAuto);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line;
}

// What a box for a missing character takes of its advance, and how high it stands, in ems.
constexpr double kBoxInset = 0.1;
constexpr double kBoxHeight = 0.7;

}  // namespace

bool NeedsNoShaping(const QString& text) {
  for (const QChar c : text) {
    if (!IsPlain(c.unicode())) return false;
  }
  return true;
}

Faces FacesFor(const QRawFont& raw, const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
    if (!control && !raw.supportsCharacter(c)) return Faces::Any;
  }
  return Faces::FontsOwn;
}

namespace {

// A line as the toolkit lays it out at kShapingPixels to the em, before it is scaled to any size: its
// advance, and each run's face, glyphs and their places from the origin on the baseline, with the place
// and advance of each glyph that marks a missing character.
struct Layout {
  double advance = 0;
  struct Run {
    QRawFont raw;
    QList<quint32> glyphs;
    QList<QPointF> places;
  };
  std::vector<Run> runs;
  struct Missing {
    QPointF place;
    double advance = 0;
  };
  std::vector<Missing> missing;
  qsizetype glyphCount = 0;
};

std::optional<Layout> LayOutWhole(const QFont& font, const QString& text, Faces faces) {
  QTextLayout layout;
  // Without its cache the layout lets its glyphs go once laid out, and shapes the whole line again to
  // give its runs: a third of the time that shaped text took.
  layout.setCacheEnabled(true);
  const QTextLine line = LayOut(layout, font, text, faces);
  if (!line.isValid()) return std::nullopt;
  Layout whole;
  whole.advance = line.horizontalAdvance();
  const double ascent = line.ascent();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // Glyph 0 is a face's mark for a character it lacks; faces draw it as anything from a box to nothing.
    const QList<QPointF> advances = glyphs.contains(0) ? raw.advancesForGlyphIndexes(glyphs) : QList<QPointF>();
    Layout::Run kept{raw, {}, {}};
    kept.glyphs.reserve(glyphs.size());
    kept.places.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      const QPointF place(positions[i].x(), positions[i].y() - ascent);
      if (glyphs[i] != 0) {
        kept.glyphs.push_back(glyphs[i]);
        kept.places.push_back(place);
        continue;
      }
      whole.missing.push_back({place, advances[i].x()});
    }
    whole.glyphCount += glyphs.size();
    if (!kept.glyphs.isEmpty()) whole.runs.push_back(std::move(kept));
  }
  return whole;
}

// The lines that the measures shaped, while a run that prints what it measures keeps them, up to a bound
// on the glyphs kept for a document (a line's glyphs and places take 20 bytes a glyph). Measures and jobs run on
// several threads: the store is shared under its lock, and what it holds is never changed.
class KeptLayouts {
 public:
  static KeptLayouts& Instance() {
    // Never destroyed: its faces would outlive the toolkit's font cache at the program's exit.
    static auto* kept = new KeptLayouts;
    return *kept;
  }
  void SetKeeping(bool keep) {
    const std::lock_guard lock(mutex_);
    keeping_ = keep;
    if (!keep) {
      layouts_.clear();
      glyphs_ = 0;
    }
  }
  bool keeping() {
    const std::lock_guard lock(mutex_);
    return keeping_ && glyphs_ < kMaxGlyphs;
  }
  void Keep(const QString& key, const Layout& layout) {
    const std::lock_guard lock(mutex_);
    if (!keeping_ || glyphs_ >= kMaxGlyphs) return;
    if (layouts_.try_emplace(key, std::make_shared<const Layout>(layout)).second) glyphs_ += layout.glyphCount;
  }
  std::size_t size() {
    const std::lock_guard lock(mutex_);
    return layouts_.size();
  }
  // A line is printed once: what it takes is let go as it is, so that a job holds no more at its end
  // than one that shapes every line anew. A line met again is shaped again.
  std::shared_ptr<const Layout> Take(const QString& key) {
    const std::lock_guard lock(mutex_);
    const auto it = layouts_.find(key);
    if (it == layouts_.end()) return nullptr;
    std::shared_ptr<const Layout> layout = std::move(it->second);
    layouts_.erase(it);
    return layout;
  }

 private:
  static constexpr qsizetype kMaxGlyphs = qsizetype{1} << 18;
  std::mutex mutex_;
  bool keeping_ = false;
  qsizetype glyphs_ = 0;
  std::unordered_map<QString, std::shared_ptr<const Layout>> layouts_;
};

// What a line's layout depends on: the font as it is laid out in, the faces it may take, the text.
QString LayoutKey(const QFont& font, const QString& text, Faces faces) {
  QFont sized = font;
  sized.setPixelSize(kShapingPixels);
  return sized.key() + (faces == Faces::FontsOwn ? u'\1' : u'\2') + text;
}

}  // namespace

double ShapedAdvance(const QFont& font, const QString& text, double emPixels, Faces faces) {
  if (text.isEmpty()) return 0;
  KeptLayouts& kept = KeptLayouts::Instance();
  if (kept.keeping()) {
    const std::optional<Layout> whole = LayOutWhole(font, text, faces);
    if (!whole) return 0;
    kept.Keep(LayoutKey(font, text, faces), *whole);
    return whole->advance * emPixels / kShapingPixels;
  }
  QTextLayout layout;
  const QTextLine line = LayOut(layout, font, text, faces);
  return line.isValid() ? line.horizontalAdvance() * emPixels / kShapingPixels : 0;
}

std::size_t KeptShapedLines() {
  return KeptLayouts::Instance().size();
}

ShapedText ShapeText(const QFont& font, const QString& text, double emPixels, Faces faces) {
  ShapedText shaped;
  if (text.isEmpty()) return shaped;
  std::shared_ptr<const Layout> whole = KeptLayouts::Instance().Take(LayoutKey(font, text, faces));
  if (whole == nullptr) {
    std::optional<Layout> laidOut = LayOutWhole(font, text, faces);
    if (!laidOut) return shaped;
    whole = std::make_shared<const Layout>(std::move(*laidOut));
  }
  const double scale = emPixels / kShapingPixels;
  shaped.advance = whole->advance * scale;
  for (const Layout::Missing& missing : whole->missing) {
    const QPointF place(missing.place.x() * scale, missing.place.y() * scale);
    const double advance = missing.advance * scale;
    shaped.missing.push_back(QRectF(place.x() + kBoxInset * advance, place.y() - kBoxHeight * emPixels,
                                    (1 - 2 * kBoxInset) * advance, kBoxHeight * emPixels));
  }
  for (const Layout::Run& run : whole->runs) {
    QList<QPointF> places(run.places.size());
    for (qsizetype i = 0; i < places.size(); ++i)
      places[i] = QPointF(run.places[i].x() * scale, run.places[i].y() * scale);
    QRawFont raw = run.raw;
    raw.setPixelSize(raw.pixelSize() * scale);
    QGlyphRun placed;
    placed.setRawFont(raw);
    placed.setGlyphIndexes(run.glyphs);
    placed.setPositions(places);
    shaped.runs.push_back(placed);
  }
  return shaped;
}

double AverageTextAdvance(const QFont& font) {
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return 0;
  if (font.pixelSize() > 0) raw.setPixelSize(font.pixelSize());
  QString letters;
  for (const auto& letter : kLetterFrequencies) letters.append(QChar(letter.character));
  QList<quint32> glyphs;
  QList<QPointF> advances;
  if (!GlyphsOf(raw, letters, raw.pixelSize(), glyphs, advances)) return 0;
  double sum = 0;
  for (qsizetype i = 0; i < advances.size(); ++i) sum += advances[i].x() * kLetterFrequencies[i].weight;
  return sum / kFrequencyTotal;
}

namespace {

// A face's metrics per unit of em size. Taken at a large size, where the font engine's rounding to
// whole pixels is negligible, they give every smaller size by scaling, as unhinted glyphs scale.
struct FaceMetrics {
  double ascent = 0;
  double descent = 0;
  double averageWidth = 0;
};

// Fonts are realised on the window's thread and on a print job's: the cache is shared under its lock, and
// an entry, once made, stays where it is.
const FaceMetrics& MetricsOfFace(const QFont& font) {
  static std::mutex mutex;
  static std::map<QString, FaceMetrics> cache;
  QFont reference = font;
  reference.setPixelSize(kReferenceEm);
  const std::lock_guard lock(mutex);
  auto [it, inserted] = cache.try_emplace(reference.key());
  if (inserted) {
    const QFontMetricsF metrics(reference);
    it->second.ascent = metrics.ascent() / kReferenceEm;
    it->second.descent = metrics.descent() / kReferenceEm;
    const double text = AverageTextAdvance(reference);
    it->second.averageWidth = (text > 0 ? text : metrics.averageCharWidth()) / kReferenceEm;
  }
  return it->second;
}

// The em size that gives a cell of one unit, for the face and style of font.
double EmPerCell(const QFont& font) {
  const FaceMetrics& face = MetricsOfFace(font);
  const double cell = face.ascent + face.descent;
  return cell > 0 ? 1.0 / cell : 1.0;
}

}  // namespace

double EmPixels(const QFont& font, int dpi) {
  if (font.pixelSize() > 0) return font.pixelSize();
  return font.pointSizeF() * dpi / 72;
}

// The toolkit realises a font at its own resolution of 96 dots an inch and rounds its size to whole
// pixels there; a font that comes to no pixel at all (below about 0.37 points) is replaced by one of
// empty boxes, on every device. The face is therefore taken at a size that has pixels, and then set to
// the size that the device draws, which keeps its outlines and advances at any size.
QRawFont RawFontOf(const QFont& font, double emPixels) {
  QRawFont raw = ShapingRawFontOf(font);
  if (raw.isValid()) raw.setPixelSize(emPixels);
  return raw;
}

QRawFont ShapingRawFontOf(const QFont& font) {
  QFont sized = font;
  sized.setPixelSize(kShapingPixels);
  return QRawFont::fromFont(sized);
}

// The family of a face name. A name as long as a name may be may have been cut to it: it stands for the
// family that it begins.
QString FamilyNamed(const std::string& faceName) {
  const QString name = QString::fromStdString(faceName);
  if (faceName.size() < kFaceNameLength || QFontDatabase::hasFamily(name)) return name;
  for (const QString& family : QFontDatabase::families()) {
    if (family.startsWith(name)) return family;
  }
  return name;
}

QFont RealiseFont(const FontRequest& fontRequest, int dpi) {
  if (dpi <= 0) dpi = kDisplayDpi;
  QFont font = fontRequest.face.empty() ? QGuiApplication::font() : QFont(FamilyNamed(fontRequest.face));
  if (!fontRequest.face.empty()) font.setStyleHint(HintFor(fontRequest.kind));
  if (fontRequest.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(fontRequest.weight, 1, 1000)));
  font.setItalic(fontRequest.italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);

  double emPixels = 0;
  if (fontRequest.height > 0) {
    emPixels = fontRequest.height * EmPerCell(font);
  } else if (fontRequest.height < 0) {
    emPixels = -fontRequest.height;
  } else if (!fontRequest.face.empty()) {
    emPixels = 12.0 * dpi / 72;
  }
  if (emPixels > 0) font.setPointSizeF(emPixels * 72 / dpi);

  if (fontRequest.width > 0) {
    const double average = ScaleMetrics(font, dpi).averageWidth;
    if (average > 0)
      font.setStretch(std::clamp(static_cast<int>(std::lround(100 * fontRequest.width / average)), 1, 4000));
  }
  return font;
}

ScaledMetrics ScaleMetrics(const QFont& font, int dpi) {
  const FaceMetrics& face = MetricsOfFace(font);
  const double em = EmPixels(font, dpi > 0 ? dpi : kDisplayDpi);
  const double stretch = font.stretch() > 0 ? font.stretch() / 100.0 : 1.0;
  return {face.ascent * em, face.descent * em, face.averageWidth * em * stretch};
}

QPointF AlignedOrigin(Align align, double x, double y, double advance, const ScaledMetrics& metrics) {
  if (align == Align::TopLeft) return {x, y + metrics.ascent};
  return {x - advance, y - metrics.descent};
}

FontMetrics MeasureFont(const QFont& font, int dpi) {
  const ScaledMetrics metrics = ScaleMetrics(font, dpi);
  FontMetrics result;
  result.ascent = static_cast<int>(std::lround(metrics.ascent));
  result.descent = static_cast<int>(std::lround(metrics.descent));
  result.height = static_cast<int>(std::lround(metrics.ascent + metrics.descent));
  result.averageWidth = static_cast<int>(std::lround(metrics.averageWidth));
  return result;
}

FontMetrics QtFontSystem::MeasureOnDisplay(const FontRequest& font) {
  return MeasureFont(RealiseFont(font, kDisplayDpi), kDisplayDpi);
}

namespace {

// Measures as the page draws: text of scripts that need no shaping, all of whose characters the face has,
// by the face's own advances, one table lookup a character; any other text as the toolkit shapes it.
class QtTextMeasure final : public TextMeasure {
 public:
  explicit QtTextMeasure(const FontRequest& font)
      : font_(RealiseFont(font, kDisplayDpi)),
        em_(EmPixels(font_, kDisplayDpi)),
        raw_(ShapingRawFontOf(font_)),
        advances_(kPlainEnd, kUnknown) {
    bytes_.fill(std::numeric_limits<double>::quiet_NaN());
  }

  double Advance(const char* text, int length) override {
    if (length <= 0) return 0;
    // ASCII, which reads alike in every encoding, by the face's advances without decoding: a byte whose
    // advance is not known yet, or that is no ASCII, adds a NaN, and the text is measured below.
    double ascii = 0;
    for (int i = 0; i < length; ++i) ascii += bytes_[static_cast<unsigned char>(text[i])];
    if (!std::isnan(ascii)) return ascii;
    const QString string = DecodeText(text, length);
    double sum = 0;
    for (const QChar c : string) {
      double advance = PlainAdvance(c.unicode());
      if (advance == kNotPlain) advance = StandAloneAdvance(c.unicode());
      if (advance == kNotPlain) return ShapedAdvance(font_, string, em_, FacesFor(raw_, string));
      sum += advance;
    }
    return sum;
  }

 private:
  // Chinese, Japanese and Korean characters are set one glyph each, side by side, in whichever face of the
  // system has them, whatever stands around them: one shaping of each character serves every line.
  static bool StandsAlone(char16_t u) {
    return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || (u >= 0x3400 && u <= 0x4DBF) ||
           (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF);
  }

  double StandAloneAdvance(char16_t u) {
    if (!StandsAlone(u)) return kNotPlain;
    auto [it, inserted] = standAlone_.try_emplace(u, 0.0);
    if (inserted) it->second = ShapedAdvance(font_, QString(QChar(u)), em_);
    return it->second;
  }

  static constexpr double kUnknown = -2;
  static constexpr double kNotPlain = -1;

  // The face's advance of u, or kNotPlain when u needs shaping or a face other than this one.
  double PlainAdvance(char16_t u) {
    if (u >= kPlainEnd || !IsPlain(u)) return kNotPlain;
    double& advance = advances_[u];
    if (advance == kUnknown) {
      QList<quint32> glyphs;
      QList<QPointF> glyphAdvances;
      advance = GlyphsOf(raw_, QString(QChar(u)), em_, glyphs, glyphAdvances) ? glyphAdvances[0].x() : kNotPlain;
      if (u < 0x80 && advance != kNotPlain) bytes_[u] = advance;
    }
    return advance;
  }

  QFont font_;
  double em_;
  QRawFont raw_;
  std::vector<double> advances_;
  // The advance of each ASCII byte once known, NaN for any other byte.
  std::array<double, 256> bytes_;
  std::unordered_map<char16_t, double> standAlone_;
};

}  // namespace

std::unique_ptr<TextMeasure> QtFontSystem::MeasureText(const FontRequest& font) {
  return std::make_unique<QtTextMeasure>(font);
}

void QtFontSystem::KeepShapedText(bool keep) {
  KeptLayouts::Instance().SetKeeping(keep);
}

}  // namespace quira::platform
