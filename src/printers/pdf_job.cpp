#include "printers/pdf_job.h"

#include <malloc.h>

#include <QDateTime>
#include <QGlyphRun>
#include <QPageSize>
#include <cmath>
#include <cstdint>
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
  ShowRun(font.raw, font.face, origin, glyphs, positions, advances, &unicodes, font.slant, font.embolden);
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

// Text that needs shaping, or a face of its own for some of its characters, is written run by run; a
// character that no face has is drawn as an empty box, so that it is seen to be missing rather than lost.
void PdfJob::DrawShaped(const QString& text, const ShapedText& shaped, const QPointF& origin) {
  const QList<uint> characters = text.toUcs4();
  for (const QGlyphRun& run : shaped.runs) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const int face = writer_->FaceOf(raw);
    // The toolkit loads a glyph's outline anew to tell its design advance, and a character's glyph through
    // a string of its own: most of a job's time on shaped text. What a face of the document gave once is
    // kept; a face drawn as outlines keeps it for this run only.
    RealisedFont::ShapedFace forThisRun;
    RealisedFont::ShapedFace& known = face >= 0 ? Realised().shaped[{face, raw.pixelSize()}] : forThisRun;
    QList<QPointF> advances(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      auto [it, inserted] = known.advances.try_emplace(glyphs[i]);
      if (inserted) raw.advancesForGlyphIndexes(&glyphs[i], &it->second, 1, QRawFont::UseDesignMetrics);
      advances[i] = it->second;
    }
    // A glyph stands for the character of the text that the face maps to it, where one does: a face
    // may map several characters to one glyph (an ideograph and its radical), and the text says which.
    QList<char32_t> unicodes(glyphs.size(), 0);
    for (const uint c : characters) {
      const char32_t u = c;
      auto [it, inserted] = known.nominal.try_emplace(u, 0);
      if (inserted) {
        const QList<quint32> nominal = raw.glyphIndexesForString(QString::fromUcs4(&u, 1));
        if (nominal.size() == 1) it->second = nominal.front();
      }
      const quint32 nominal = it->second;
      if (nominal == 0) continue;
      for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] == nominal && unicodes[i] == 0) unicodes[i] = u;
      }
    }
    ShowRun(raw, face, origin, glyphs, run.positions(), advances, &unicodes, 0, 0);
  }
  if (shaped.missing.isEmpty()) return;
  const double black[3] = {0, 0, 0};
  const double line = Realised().emPixels * kMissingBoxLine;
  for (const QRectF& box : shaped.missing) {
    const QRectF at = box.translated(origin);
    writer_->Frame(at.left(), at.top(), at.right(), at.bottom(), line, black, false);
  }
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
