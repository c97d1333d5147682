#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/driver.h"
#include "platform/qt/painter_dc.h"

// What the PDF and CUPS drivers share: pages drawn with QPdfWriter, their bytes sent to a sink.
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
  QPageLayout Layout() const;
};

// The capabilities of a page format, and nothing to draw on.
class FormatInfoContext final : public InfoContext {
 public:
  explicit FormatInfoContext(const PageFormat& format) : format_(format) {}
  int GetDeviceCaps(DeviceCap cap) override;

 private:
  PageFormat format_;
};

// Where the bytes of a job's PDF go. A job is Begin, then Write in order, then exactly one of Finish
// and Discard; a sink may be used for several jobs in turn. Results are positive (Write: 0) on
// success, else an SP_ code.
class JobSink {
 public:
  virtual ~JobSink() = default;
  virtual int Begin(std::string_view jobName) = 0;
  virtual int Write(const char* data, std::size_t size) = 0;
  // Told after each page: a sink whose far end can end the job itself says so here.
  virtual int PageEnded() { return 1; }
  // Makes the job complete: on failure the sink has discarded it.
  virtual int Finish() = 0;
  // Leaves nothing of the job behind. Safe to call at any time, also after a failed call.
  virtual void Discard() = 0;
  // Where the last finished job went.
  virtual std::string Description() const = 0;
  // Asked while bytes go out, by sinks that may be slow: false to stop (Write then gives SP_APPABORT).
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

class SinkDevice;

// A printer device context whose pages become a PDF sent to a sink. Pages are drawn through a PainterDC
// on a QPdfWriter whose origin is the top left of the printable area; the PainterDC holds the font, pen,
// alignment and origin, which carry over from page to page and from document to document.
class PdfJobDC final : public PrinterDC {
 public:
  // Whether the PDF carries the job name as its title: a file kept for the user does, a stream that a
  // printer consumes need not.
  enum class Title { JobName, None };

  PdfJobDC(const PageFormat& format, std::unique_ptr<JobSink> sink, Title title);
  ~PdfJobDC() override;
  PdfJobDC(const PdfJobDC&) = delete;
  PdfJobDC& operator=(const PdfJobDC&) = delete;

  int GetDeviceCaps(DeviceCap cap) override;
  void SetViewportOrg(int x, int y) override;
  std::uint16_t SetTextAlign(std::uint16_t align) override;
  void SetFont(const LogFont& font) override;
  void SetPen(const Pen& pen) override;
  void TextOut(int x, int y, const char* text, int length) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  TextMetrics GetTextMetrics() override;
  int GetTextExtent(const char* text, int length) override;

  void SetAbortProc(AbortProc proc) override;
  int StartDoc(std::string_view jobName) override;
  int NewFrame() override;
  int AbortDoc() override;
  int EndDoc() override;
  std::string OutputDescription() const override { return output_; }
  std::string FailureDetail() const override { return sink_->failureDetail(); }

 private:
  enum class DocState { None, Open, Failed };
  enum class Remainder { Write, Drop };

  // The drawing surface of the current page, starting a page when none is open; null without a document.
  PainterDC* Page();
  // Ends the painter, so that the PDF's last bytes go to the sink, or nowhere; the first failure of
  // the document's writes, or 0.
  int EndPainting(Remainder remainder);
  int Fail(int code);
  void Abandon();
  bool AskAbortProc();

  PageFormat format_;
  std::unique_ptr<JobSink> sink_;
  Title title_;
  std::unique_ptr<SinkDevice> device_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  // Draws with painter_ while a document is open.
  PainterDC page_;
  DocState state_ = DocState::None;
  int failure_ = 0;
  int pagesEnded_ = 0;
  bool pageOpen_ = false;
  std::string output_;
  AbortProc abortProc_;
};

}  // namespace quira::platform
