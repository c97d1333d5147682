/*
 * Turns device-context calls into a PDF that cairo writes and a JobSink receives. StartDoc opens
 * the sink, then the cairo surface and context; text calls realise a font and gather glyphs, which
 * go to cairo when the face changes, a batch is full, a line or rectangle follows, or the page
 * ends. cairo's bytes pass through Output, which buffers them and remembers the sink's failure for
 * NewFrame and EndDoc to report. EndDoc finishes the sink, while an abort or a failure drops what
 * remains and discards it.
 */
#include "cairo_pdf_job.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <QImage>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>
#include <map>

#include "platform/qt/decode_text.h"
#include "platform/qt/painter_dc.h"
#include "platform/qt/qt_fonts.h"

namespace quira::platform {
namespace {

// A face's 'head' table, which holds its checksum and its dates: the same bytes in Qt's face and in a
// font file say that the file is the face.
QByteArray HeadTable(FT_Face face) {
  // The first call has no buffer and only asks for the length; the second fills a buffer of that
  // size. An empty result means the table is absent or unreadable.
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &length) != 0 || length == 0) return {};
  QByteArray table(static_cast<qsizetype>(length), '\0');
  if (FT_Load_Sfnt_Table(face, TTAG_head, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) != 0) return {};
  return table;
}

FT_Library FreeType() {
  // Made on first use and never released, because the cached cairo faces hold FT_Face objects that
  // belong to it.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    FT_Init_FreeType(&made);
    return made;
  }();
  return library;
}

// cairo tells user data apart by the address of the key, so its contents do not matter.
const cairo_user_data_key_t kFaceKey{};

// The cairo face of the font file that Qt's face raw was made from, found through fontconfig among the
// files of its family; null when none is that face. Kept for the process: a job asks for the same two
// faces on every page.
cairo_font_face_t* CairoFaceOf(const QRawFont& raw) {
  static std::map<QString, cairo_font_face_t*> faces;
  // The size is left out of the key: Flush sets it on the context, so one face at 10 and at 12
  // points shares one entry.
  const QString key = raw.familyName() + u'\n' + raw.styleName() + u'\n' + QString::number(raw.weight()) + u'\n' +
                      QString::number(static_cast<int>(raw.style()));
  if (auto it = faces.find(key); it != faces.end()) return it->second;
  // The entry is made, as null, before the search, so a face that cannot be found is not searched
  // for again. The reference stays valid because map entries do not move.
  cairo_font_face_t*& found = faces[key];
  const QByteArray head = raw.fontTable("head");
  if (head.isEmpty() || FreeType() == nullptr) return found;
  FcPattern* pattern = FcPatternCreate();
  // Only the family is asked for, so the list can hold several styles of it; the comparison of
  // 'head' tables picks the right one.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(raw.familyName().toUtf8().constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set != nullptr && i < set->nfont && found == nullptr; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    // A collection file holds several faces and the index says which; it stays 0 when the pattern
    // has none.
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(FreeType(), reinterpret_cast<const char*>(file), index, &face) != 0) continue;
    if (HeadTable(face) != head) {
      FT_Done_Face(face);
      continue;
    }
    found = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    // cairo does not take ownership of the FT_Face. Attaching it as user data closes it when the
    // cairo face is destroyed, and not before.
    cairo_font_face_set_user_data(found, &kFaceKey, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
  }
  // The file names read in the loop belong to the set, so it can go only after the loop.
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

// Gathers cairo's many small writes into large ones for the sink and keeps the sink's first failure,
// after which cairo is told that every write fails. Dropping throws away whatever comes.
class CairoPdfJobDC::Output {
 public:
  explicit Output(JobSink& sink) : sink_(sink) { buffer_.reserve(kChunk); }

  // cairo can be told only that a write failed; the sink's own code stays in failure_, where
  // NewFrame and EndWriting read it.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<Output*>(closure)->Take(reinterpret_cast<const char*>(data), length) == 0
               ? CAIRO_STATUS_SUCCESS
               : CAIRO_STATUS_WRITE_ERROR;
  }

  int Flush() {
    if (dropping_ || buffer_.empty() || failure_ != 0) return failure_;
    Send(buffer_.data(), buffer_.size());
    buffer_.clear();
    return failure_;
  }

  // From here Take reports success without storing anything, so cairo can still close its surface
  // while the sink gets no more bytes.
  void Drop() {
    dropping_ = true;
    buffer_.clear();
  }

  int failure() const { return failure_; }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;

  // Keeps the bytes in order and the buffer within kChunk. With 65,000 bytes held, 1,000 more
  // would make 66,000, above 65,536, so the 65,000 are sent first and the 1,000 start the emptied
  // buffer. A piece of 70,000 goes straight to the sink after that flush.
  int Take(const char* data, std::size_t size) {
    if (dropping_) return 0;
    if (failure_ != 0) return failure_;
    if (buffer_.size() + size > kChunk) {
      if (Flush() != 0) return failure_;
      if (size >= kChunk) return Send(data, size);
    }
    buffer_.insert(buffer_.end(), data, data + size);
    return 0;
  }

  int Send(const char* data, std::size_t size) {
    const int result = sink_.Write(data, size);
    if (result < 0) failure_ = result;
    return failure_;
  }

  JobSink& sink_;
  std::vector<char> buffer_;
  int failure_ = 0;
  bool dropping_ = false;
};

CairoPdfJobDC::CairoPdfJobDC(const PageFormat& format, std::unique_ptr<JobSink> sink, PdfJobDC::Title title)
    : format_(format), sink_(std::move(sink)), title_(title) {
  sink_->SetKeepGoing([this] { return AskAbortProc(); });
  layoutDevice_ = QImage(1, 1, QImage::Format_Mono);
  // Qt wants dots per metre: 300 dots an inch is 300 / 0.0254, rounded to 11811. Only the
  // resolution of this one-pixel image matters.
  layoutDevice_.setDotsPerMeterX(static_cast<int>(std::lround(format_.dpi / 0.0254)));
  layoutDevice_.setDotsPerMeterY(static_cast<int>(std::lround(format_.dpi / 0.0254)));
}

CairoPdfJobDC::~CairoPdfJobDC() {
  if (state_ == DocState::Open) Abandon();
}

int CairoPdfJobDC::GetDeviceCaps(DeviceCap cap) {
  return CapsOfSurface(cap, format_.HorzRes(), format_.VertRes(), format_.dpi);
}

void CairoPdfJobDC::SetViewportOrg(int x, int y) {
  originX_ = x;
  originY_ = y;
}

std::uint16_t CairoPdfJobDC::SetTextAlign(std::uint16_t align) {
  const std::uint16_t previous = align_;
  align_ = align;
  return previous;
}

void CairoPdfJobDC::SetFont(const LogFont& font) {
  font_ = font;
}

void CairoPdfJobDC::SetPen(const Pen& pen) {
  pen_ = pen;
}

const CairoPdfJobDC::Font* CairoPdfJobDC::Find(const LogFont& font) const {
  for (const auto& [logFont, realised] : fonts_) {
    if (logFont == font) return &realised;
  }
  return nullptr;
}

// Returns the cached font or builds it. The order of the steps counts: raw needs emPixels, and
// blank needs raw.
const CairoPdfJobDC::Font& CairoPdfJobDC::Realise(const LogFont& logFont) {
  if (const Font* found = Find(logFont)) return *found;
  Font& font = fonts_.emplace_back(logFont, Font{}).second;
  font.font = RealiseFont(logFont, format_.dpi);
  font.metrics = ScaleMetrics(font.font, format_.dpi);
  font.emPixels = EmPixels(font.font, format_.dpi);
  font.shaping = ShapingRawFontOf(font.font);
  font.raw = RawFontOf(font.font, font.emPixels);
  font.blank = BlankGlyph(font.raw);
  return font;
}

// Realise must have run for the selected font, since the result of Find is used at once; both
// callers do that first. When this returns false the lists and the advance are not to be used, and
// the caller measures through Qt instead.
bool CairoPdfJobDC::PlainGlyphs(const QString& text, QList<quint32>& glyphs, QList<QPointF>& positions,
                                double& advance) const {
  QList<QPointF> advances;
  const Font& font = *Find(font_);
  if (!NeedsNoShaping(text) || !GlyphsOf(font.shaping, text, font.emPixels, glyphs, advances)) return false;
  advance = PlaceGlyphs(advances, positions).x();
  return true;
}

// Text that needs shaping, or a face of its own for some of its characters, is laid out by Qt for a
// device of the page's resolution, and its glyph runs are drawn face by face.
void CairoPdfJobDC::DrawShaped(const QString& text, double left, double baseline) {
  const Font& font = *Find(font_);
  QTextLayout layout(text, font.font, &layoutDevice_);
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
  // Only one line is created, so wrapping would lose the rest of the text.
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  // Run positions count from the top of the layout, so the origin lies one ascent above the
  // baseline: baseline 100 and ascent 40 give 60.
  const QPointF origin(left, baseline - line.ascent());
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    // Each run may have a face of its own, so its blank glyph is looked up per run.
    Gather(raw, BlankGlyph(raw), run.glyphIndexes(), run.positions(), origin);
  }
}

void CairoPdfJobDC::TextOut(int x, int y, const char* text, int length) {
  if (length <= 0 || !Drawing()) return;
  const Font& font = Realise(font_);
  const QString string = DecodeText(text, length);
  QList<quint32> glyphs;
  QList<QPointF> positions;
  double advance = 0;
  const bool plain = PlainGlyphs(string, glyphs, positions, advance);
  if (!plain) advance = QFontMetricsF(font.font, &layoutDevice_).horizontalAdvance(string);
  // TA_CENTER doubles as the mask for the horizontal choice. For an advance of 120 at 500, right
  // alignment starts the text at 380 and centring at 440.
  double left = originX_ + x;
  const std::uint16_t horizontal = align_ & TA_CENTER;
  if (horizontal != TA_LEFT) left -= horizontal == TA_RIGHT ? advance : advance / 2;
  double baseline = originY_ + y;
  // TA_BASELINE is likewise the mask for the vertical choice. With y 100, ascent 40 and descent
  // 10, top alignment puts the baseline at 140, bottom alignment at 90, and baseline alignment
  // leaves it at 100.
  const std::uint16_t vertical = align_ & TA_BASELINE;
  if (vertical == TA_TOP) {
    baseline += font.metrics.ascent;
  } else if (vertical == TA_BOTTOM) {
    baseline -= font.metrics.descent;
  }
  if (plain) {
    Gather(font.raw, font.blank, glyphs, positions, QPointF(left, baseline));
  } else {
    DrawShaped(string, left, baseline);
  }
}

// A batch holds one face at one size, because Flush draws it with a single font setting. The limit
// is checked before a run is added, so a run is not split and a batch may pass kGatheredGlyphs by
// the length of its last run.
void CairoPdfJobDC::Gather(const QRawFont& raw, quint32 blank, const QList<quint32>& glyphs,
                           const QList<QPointF>& positions, const QPointF& origin) {
  if (!(raw == gatheredFont_) || gathered_.size() >= static_cast<std::size_t>(kGatheredGlyphs)) {
    Flush();
    gatheredFont_ = raw;
  }
  for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
    // Blanks leave no mark, and the positions of the glyphs after them already include their
    // width.
    if (glyphs[i] == blank) continue;
    const QPointF at = origin + positions[i];
    gathered_.push_back(cairo_glyph_t{glyphs[i], at.x(), at.y()});
  }
}

void CairoPdfJobDC::Flush() {
  if (gathered_.empty() || cr_ == nullptr) {
    gathered_.clear();
    return;
  }
  cairo_font_face_t* face = CairoFaceOf(gatheredFont_);
  // Text is black whatever the pen; LineTo and Rectangle change the source colour, so it is set
  // again for each batch.
  cairo_set_source_rgb(cr_, 0, 0, 0);
  if (face != nullptr) {
    cairo_set_font_face(cr_, face);
    cairo_set_font_size(cr_, gatheredFont_.pixelSize());
    cairo_show_glyphs(cr_, gathered_.data(), static_cast<int>(gathered_.size()));
  } else {
    FillOutlines(gatheredFont_, gathered_);
  }
  gathered_.clear();
}

void CairoPdfJobDC::FillOutlines(const QRawFont& raw, const std::vector<cairo_glyph_t>& glyphs) {
  for (const cairo_glyph_t& glyph : glyphs) {
    const QPainterPath path = raw.pathForGlyph(static_cast<quint32>(glyph.index));
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      if (e.isMoveTo()) {
        cairo_move_to(cr_, glyph.x + e.x, glyph.y + e.y);
      } else if (e.isLineTo()) {
        cairo_line_to(cr_, glyph.x + e.x, glyph.y + e.y);
      } else if (e.isCurveTo()) {
        // Qt stores a cubic curve as three elements in a row: the first control point, the second,
        // and the end point. All three are read here and the index skips the last two.
        const QPainterPath::Element c2 = path.elementAt(i + 1);
        const QPainterPath::Element end = path.elementAt(i + 2);
        cairo_curve_to(cr_, glyph.x + e.x, glyph.y + e.y, glyph.x + c2.x, glyph.y + c2.y, glyph.x + end.x,
                       glyph.y + end.y);
        i += 2;
      }
    }
    // Filling also clears the path, so each glyph starts with an empty one.
    cairo_fill(cr_);
  }
}

void CairoPdfJobDC::MoveTo(int x, int y) {
  // The origin is added now, so a later SetViewportOrg does not shift the current position.
  penX_ = originX_ + x;
  penY_ = originY_ + y;
}

void CairoPdfJobDC::LineTo(int x, int y) {
  const int toX = originX_ + x;
  const int toY = originY_ + y;
  if (Drawing()) {
    // Text gathered earlier must reach the page first, or it would be painted over this line
    // instead of under it.
    Flush();
    const Pen& pen = pen_;
    cairo_set_source_rgb(cr_, pen.color.red / 255.0, pen.color.green / 255.0, pen.color.blue / 255.0);
    cairo_set_line_width(cr_, pen.width);
    cairo_move_to(cr_, penX_, penY_);
    cairo_line_to(cr_, toX, toY);
    cairo_stroke(cr_);
  }
  // The position moves even when no document is open and nothing was drawn.
  penX_ = toX;
  penY_ = toY;
}

// Paints a white inside and then the outline, so it covers what was drawn there before; the flush
// puts earlier text under it. The fill keeps the path for the stroke, which is centred on the
// edges.
void CairoPdfJobDC::Rectangle(int left, int top, int right, int bottom) {
  if (!Drawing()) return;
  Flush();
  const Pen& pen = pen_;
  cairo_rectangle(cr_, originX_ + left, originY_ + top, right - left, bottom - top);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_fill_preserve(cr_);
  cairo_set_source_rgb(cr_, pen.color.red / 255.0, pen.color.green / 255.0, pen.color.blue / 255.0);
  cairo_set_line_width(cr_, pen.width);
  cairo_stroke(cr_);
}

TextMetrics CairoPdfJobDC::GetTextMetrics() {
  return MeasureFont(Realise(font_).font, format_.dpi);
}

// Measures the way TextOut does, so that a caller's layout agrees with what is drawn, and rounds
// up: 120.2 becomes 121.
int CairoPdfJobDC::GetTextExtent(const char* text, int length) {
  if (length <= 0) return 0;
  const Font& font = Realise(font_);
  const QString string = DecodeText(text, length);
  QList<quint32> glyphs;
  QList<QPointF> positions;
  double advance = 0;
  if (!PlainGlyphs(string, glyphs, positions, advance)) {
    advance = QFontMetricsF(font.font, &layoutDevice_).horizontalAdvance(string);
  }
  return static_cast<int>(std::ceil(advance));
}

void CairoPdfJobDC::SetAbortProc(AbortProc proc) {
  abortProc_ = std::move(proc);
}

int CairoPdfJobDC::StartDoc(std::string_view jobName) {
  // A second start is refused while a document is open. After a failed document it is allowed, and
  // the resets below clear what that one left.
  if (state_ == DocState::Open) return SP_ERROR;
  state_ = DocState::None;
  failure_ = 0;
  pagesEnded_ = 0;
  pageOpen_ = false;
  output_.clear();

  const int begun = sink_->Begin(jobName);
  if (begun <= 0) return begun;
  // The allocator kept as the print path keeps it, so that the two writers are timed alike.
  KeepMemoryBetweenPages();
  // cairo keeps a bare pointer to this object, so it must outlive the surface; EndWriting releases
  // them in that order.
  out_ = std::make_unique<Output>(*sink_);
  const QRectF sheet = format_.Layout().fullRectPoints();
  surface_ = cairo_pdf_surface_create_for_stream(&Output::Write, out_.get(), sheet.width(), sheet.height());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Quira 10");
  if (title_ == PdfJobDC::Title::JobName) {
    // cairo takes UTF-8, and a job's name is the bytes of a file's name, which need not be.
    const QByteArray name = DecodeText(jobName.data(), static_cast<int>(jobName.size())).toUtf8();
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, name.constData());
  }
  cr_ = cairo_create(surface_);
  // cairo_create returns a context in an error state rather than null, and takes over the
  // surface's error, so this one check covers both.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    EndWriting(Remainder::Drop);
    sink_->Discard();
    return SP_ERROR;
  }
  state_ = DocState::Open;
  return 1;
}

// Opens a page with the first drawing after the page before it ended, so that a document never ends on
// an empty page of ours. A page is the whole sheet: the device units start at the printable area's top
// left corner, and what a printer would cut off at its margins is clipped.
bool CairoPdfJobDC::Drawing() {
  if (state_ != DocState::Open) return false;
  if (!pageOpen_) {
    const QPageLayout layout = format_.Layout();
    // The corner is in device units, so the translation comes after the scaling. At 300 dpi the
    // scale is 0.24, and a quarter-inch margin of 75 units becomes 18 points.
    const QPoint corner = layout.paintRectPixels(format_.dpi).topLeft();
    const double scale = 72.0 / format_.dpi;
    // The matrix and the clip outlast cairo_show_page; without the resets each page would be
    // scaled and shifted on top of the last.
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_scale(cr_, scale, scale);
    cairo_translate(cr_, corner.x(), corner.y());
    cairo_rectangle(cr_, 0, 0, format_.HorzRes(), format_.VertRes());
    cairo_clip(cr_);
    pageOpen_ = true;
  }
  return true;
}

int CairoPdfJobDC::NewFrame() {
  if (state_ == DocState::Failed) return failure_;
  if (state_ != DocState::Open) return SP_ERROR;
  // Opens the page if nothing was drawn on it, so that a blank page in the middle of a job is
  // still written.
  Drawing();
  Flush();
  cairo_show_page(cr_);
  pageOpen_ = false;
  ++pagesEnded_;
  // The sink's failure is looked at before cairo's status, which would only say that some write
  // failed and hide the sink's code.
  if (out_->failure() != 0) return Fail(out_->failure());
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return Fail(SP_ERROR);
  const int ended = sink_->PageEnded();
  if (ended <= 0) return Fail(ended);
  if (!AskAbortProc()) return Fail(SP_APPABORT);
  return 1;
}

// A failed document has already been abandoned, so here it only returns to None and counts as
// aborted; SP_ERROR means there was no document.
int CairoPdfJobDC::AbortDoc() {
  const DocState state = state_;
  state_ = DocState::None;
  if (state == DocState::Open) Abandon();
  return state == DocState::None ? SP_ERROR : 1;
}

int CairoPdfJobDC::EndDoc() {
  // NewFrame repeats a failure for as long as the state stays Failed; this call reports it once
  // more and clears the state.
  if (state_ == DocState::Failed) {
    state_ = DocState::None;
    return failure_;
  }
  if (state_ != DocState::Open) return SP_ERROR;
  state_ = DocState::None;
  if (pageOpen_) {
    Flush();
    cairo_show_page(cr_);
    pageOpen_ = false;
    ++pagesEnded_;
  }
  // A document without pages leaves no output, yet counts as a success.
  if (pagesEnded_ == 0) {
    Abandon();
    return 1;
  }
  // cairo writes the end of the PDF while its surface is closed, so this must come before the
  // sink's Finish.
  const int failure = EndWriting(Remainder::Write);
  if (failure != 0) {
    sink_->Discard();
    return failure;
  }
  const int finished = sink_->Finish();
  if (finished > 0) output_ = sink_->Description();
  return finished;
}

// Closes the context, the surface and the buffer, in that order. Returns 0 when nothing was open
// or the rest is dropped, otherwise the failure met.
int CairoPdfJobDC::EndWriting(Remainder remainder) {
  if (!out_) return 0;
  if (remainder == Remainder::Drop) out_->Drop();
  gathered_.clear();
  gatheredFont_ = QRawFont();
  int failure = 0;
  if (cr_ != nullptr) {
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  if (surface_ != nullptr) {
    // Finishing writes out what cairo still holds, through Output, and its status can be read only
    // before the surface is destroyed.
    cairo_surface_finish(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) failure = SP_ERROR;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  const int flushed = out_->Flush();
  // The sink's own code replaces the general SP_ERROR taken from cairo.
  if (flushed != 0) failure = flushed;
  out_.reset();
  pageOpen_ = false;
  return remainder == Remainder::Drop ? 0 : failure;
}

// Abandon leaves state_ as it is, so the Failed state is set here, and the code is kept for later
// calls.
int CairoPdfJobDC::Fail(int code) {
  Abandon();
  state_ = DocState::Failed;
  failure_ = code;
  return code;
}

void CairoPdfJobDC::Abandon() {
  EndWriting(Remainder::Drop);
  sink_->Discard();
}

// Without a procedure the job goes on. The sink asks through this too, by the callback set in the
// constructor.
bool CairoPdfJobDC::AskAbortProc() {
  return !abortProc_ || abortProc_();
}

}  // namespace quira::platform
