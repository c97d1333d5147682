#pragma once

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QRawFont>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/driver.h"
#include "platform/qt/qt_fonts.h"

namespace quira::platform::pdf {
class Writer;
struct PlacedGlyph;
}  // namespace quira::platform::pdf

// What the PDF and CUPS drivers share: pages written as PDF by our own writer, their bytes sent to a sink.
namespace quira::platform {

// The page a job draws on: the sheet, the margins that keep the drawing inside the printable area,
// the orientation and the resolution of the device units.
struct PageFormat {
  double widthPoints = 0;  // of the sheet held upright
  double heightPoints = 0;
  QMarginsF marginsPoints;  // left, top, right, bottom of the upright sheet
  Orientation orientation = Orientation::Portrait;
  int dpi = 300;

  // The printable area in device units, as the page is turned.
  int HorzRes() const;
  int VertRes() const;
  // Whether the printable area has a size, and one that the logic's 16-bit lengths can hold.
  bool FitsInSixteenBits() const;
  // The printable area and the resolution, as a job lays out on them.
  PageGeometry Geometry() const { return {HorzRes(), VertRes(), dpi, dpi}; }
  QPageLayout Layout() const;
};

// Where the bytes of a job's PDF go. A job is Begin, then Write in order, then exactly one of Finish
// and Discard; a sink may be used for several jobs in turn.
class JobSink {
 public:
  virtual ~JobSink() = default;
  virtual JobResult Begin(std::string_view jobName) = 0;
  virtual JobResult Write(const char* data, std::size_t size) = 0;
  // Told after each page: a sink whose far end can end the job itself says so here.
  virtual JobResult PageEnded() { return JobResult::Done; }
  // Makes the job complete: on failure the sink has discarded it.
  virtual JobResult Finish() = 0;
  // Leaves nothing of the job behind. Safe to call at any time, also after a failed call.
  virtual void Discard() = 0;
  // Where the last finished job went.
  virtual std::string Description() const = 0;
  // Asked while bytes go out, by sinks that may be slow: false to stop (Write then gives Stopped).
  void SetKeepGoing(std::function<bool()> keepGoing) { keepGoing_ = std::move(keepGoing); }
  // Why the last failure happened, in the words of whatever failed; empty when nothing said.
  const std::string& failureDetail() const { return failureDetail_; }

 protected:
  bool KeepGoing() const { return !keepGoing_ || keepGoing_(); }
  void NoteFailure(std::string detail) { failureDetail_ = std::move(detail); }

 private:
  std::function<bool()> keepGoing_;
  std::string failureDetail_;
};

// Lets the memory that one PDF page takes serve the next for the rest of the run, instead of going back
// to the system after every page. Every PDF job calls it as it starts.
void KeepMemoryBetweenPages();

// A job whose pages become a PDF sent to a sink, with the origin at the top left of the printable area.
// Text is laid out as the window's painter lays it out (the same faces, glyphs and advances), and each
// glyph is written at the place that the painter would draw it at. The font, pen, alignment and origin
// carry over from page to page and from document to document.
class PdfJob final : public PrinterJob {
 public:
  // Whether the PDF carries the job name as its title: a file kept for the user does, a stream that a
  // printer consumes need not.
  enum class Title { JobName, None };

  PdfJob(const PageFormat& format, std::unique_ptr<JobSink> sink, Title title);
  ~PdfJob() override;
  PdfJob(const PdfJob&) = delete;
  PdfJob& operator=(const PdfJob&) = delete;

  void setOrigin(int x, int y) override;
  void setAlign(Align align) override { align_ = align; }
  void setFont(const FontRequest& font) override;
  void setPen(const Pen& pen) override;
  void drawText(int x, int y, std::string_view text) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(int left, int top, int right, int bottom) override;
  FontMetrics fontMetrics() override;
  int textWidth(std::string_view text) override;
  // A line of text becomes an element of the PDF's structure, an artifact none.
  void beginMarked(Marked marked) override;
  void endMarked() override;

  void setKeepGoing(KeepGoing keepGoing) override;
  PageGeometry page() override { return format_.Geometry(); }
  JobResult begin(std::string_view jobName) override;
  JobResult endPage() override;
  void abort() override;
  JobResult finish() override;
  std::string outputDescription() const override { return output_; }
  std::string failureDetail() const override { return sink_->failureDetail(); }

 private:
  enum class DocState { None, Open, Failed };
  enum class Remainder { Write, Drop };

  struct RealisedFont {
    QFont font;
    ScaledMetrics metrics;
    double emPixels = 0;
    QRawFont raw;
    QRawFont shaping;     // the face at the size whose advances, scaled, text is measured and set by
    int face = -2;        // raw's face in the document, -1 for one drawn as outlines, -2 not yet asked
    double slant = 0;     // for a face that has no italic of its own
    double embolden = 0;  // for a face that has no bold of its own
    // The glyph and advance of each character met that needs no shaping, by its code: the toolkit
    // loads a glyph's outline anew to tell its advance, which cost a job most of its time on text.
    struct Known {
      quint32 glyph = 0;  // 0 while not known
      QPointF advance;
    };
    std::vector<Known> known;
    // What this font's shaped text has met of each face of the document at each size (its own and those
    // that stand in for it): each glyph's design advance, and the glyph that each character maps to.
    struct ShapedFace {
      std::unordered_map<quint32, QPointF> advances;
      std::unordered_map<char32_t, quint32> nominal;
    };
    std::map<std::pair<int, double>, ShapedFace> shaped;
  };
  // The advance of text of ASCII characters all met before, added in the order that places them; -1 for
  // any other text.
  static double KnownAsciiAdvance(const RealisedFont& font, const char* text, int length);
  // Shows text of ASCII characters all met before in an embedded face, the most of any text, straight
  // from what is known of them; false, having shown nothing, for any other text.
  bool ShowKnownAscii(RealisedFont& font, int x, int y, const char* text, int length);
  // Glyphs and advances of text that needs no shaping, as GlyphsOf gives them.
  static bool PlainGlyphs(RealisedFont& font, const QString& text, QList<quint32>& glyphs, QList<QPointF>& advances);
  // A job switches between its two fonts on every page: each is realised once a document.
  RealisedFont& Realised();
  // Whether there is a page to draw on, starting one when none is open: not without a document.
  bool Page();
  // Writes glyphs of raw (face in the document, or -1) at origin plus their positions, with their
  // advances in device units and the characters they stand for (0 where not known). Blanks are left
  // out: they show nothing, and cost a character that a viewer counts; it finds the word breaks in the
  // gaps, and every glyph keeps its place.
  void ShowRun(const QRawFont& raw, int face, const QPointF& origin, const QList<quint32>& glyphs,
               const QList<QPointF>& positions, const QList<QPointF>& advances, const QList<char32_t>* unicodes,
               double slant, double embolden);
  // Writes text as shaped, from origin; slant and embolden as ShowRun takes them.
  void DrawShaped(const QString& text, const ShapedText& shaped, const QPointF& origin, double slant = 0,
                  double embolden = 0);
  // Whether glyphs of face, shown for unicodes, read back as them.
  bool ReadsAsShown(int face, const QList<quint32>& glyphs, const QList<char32_t>& unicodes);
  // Ends the writer, so that the PDF's last bytes go to the sink, or nowhere; the first failure of
  // the document's writes, or Done.
  JobResult EndWriting(Remainder remainder);
  JobResult Fail(JobResult result);
  void Abandon();
  bool AskKeepGoing();

  PageFormat format_;
  std::unique_ptr<JobSink> sink_;
  Title title_;
  std::unique_ptr<pdf::Writer> writer_;
  int originX_ = 0;
  int originY_ = 0;
  Align align_ = Align::TopLeft;
  FontRequest font_ = kDefaultFont;
  Pen pen_ = kBlackPen;
  // The fonts realised for the document, which a deque keeps in place as it grows.
  std::deque<std::pair<FontRequest, RealisedFont>> fonts_;
  RealisedFont* realised_ = nullptr;
  // The glyphs of the text being shown, kept from one text to the next for their room.
  std::vector<pdf::PlacedGlyph> placed_;
  DocState state_ = DocState::None;
  JobResult failure_ = JobResult::Done;
  int pagesEnded_ = 0;
  bool pageOpen_ = false;
  std::string output_;
  KeepGoing keepGoing_;
};

}  // namespace quira::platform
