#include "platform/qt/pdf_job.h"

#include <malloc.h>

#include <QIODevice>
#include <QPageSize>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/qt/decode_text.h"

namespace quira::platform {
namespace {

constexpr double kPointsPerInch = 72;

int ToDots(double points, int dpi) {
  return static_cast<int>(std::lround(points * dpi / kPointsPerInch));
}

}  // namespace

// Every page that the PDF engine ends is compressed by a deflate stream of its own, whose few hundred
// kilobytes of state are allocated and freed again. The allocator would give that memory back to the
// system after each page and take it again, zeroed, for the next: a document of many short pages spent
// two thirds of its time so. Kept, the memory of one page serves the next; the peak stays that of one page.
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

int FormatInfoContext::GetDeviceCaps(DeviceCap cap) {
  return CapsOfSurface(cap, format_.HorzRes(), format_.VertRes(), format_.dpi);
}

// QPdfWriter writes in many pieces of a few bytes; this gathers them into large writes for the sink and
// keeps the sink's first failure, after which nothing more goes out. Dropping throws away whatever
// comes, for a document that is being abandoned.
class SinkDevice final : public QIODevice {
 public:
  explicit SinkDevice(JobSink& sink) : sink_(sink) {
    buffer_.reserve(kChunk);
    open(QIODevice::WriteOnly);
  }

  bool isSequential() const override { return true; }

  // Sends what is gathered; the first failure, or 0.
  int Flush() {
    if (dropping_ || buffer_.empty() || failure_ != 0) return failure_;
    Send(buffer_.data(), buffer_.size());
    buffer_.clear();
    return failure_;
  }

  void Drop() {
    dropping_ = true;
    buffer_.clear();
  }

  int failure() const { return failure_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }

  qint64 writeData(const char* data, qint64 length) override {
    if (dropping_) return length;
    if (failure_ != 0) return -1;
    const auto size = static_cast<std::size_t>(length);
    if (buffer_.size() + size > kChunk) {
      if (Flush() != 0) return -1;
      if (size >= kChunk) return Send(data, size) == 0 ? length : -1;
    }
    buffer_.insert(buffer_.end(), data, data + size);
    return length;
  }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;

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

PdfJobDC::PdfJobDC(const PageFormat& format, std::unique_ptr<JobSink> sink, Title title)
    : format_(format), sink_(std::move(sink)), title_(title), page_(format_.dpi, format_.HorzRes(), format_.VertRes()) {
  sink_->SetKeepGoing([this] { return AskAbortProc(); });
}

PdfJobDC::~PdfJobDC() {
  if (state_ == DocState::Open) Abandon();
}

int PdfJobDC::GetDeviceCaps(DeviceCap cap) {
  return CapsOfSurface(cap, format_.HorzRes(), format_.VertRes(), format_.dpi);
}

void PdfJobDC::SetViewportOrg(int x, int y) {
  page_.SetViewportOrg(x, y);
}

std::uint16_t PdfJobDC::SetTextAlign(std::uint16_t align) {
  return page_.SetTextAlign(align);
}

void PdfJobDC::SetFont(const LogFont& font) {
  page_.SetFont(font);
}

void PdfJobDC::SetPen(const Pen& pen) {
  page_.SetPen(pen);
}

void PdfJobDC::TextOut(int x, int y, const char* text, int length) {
  if (length <= 0) return;
  if (PainterDC* page = Page()) page->TextOut(x, y, text, length);
}

void PdfJobDC::MoveTo(int x, int y) {
  if (state_ == DocState::Open) page_.MoveTo(x, y);
}

void PdfJobDC::LineTo(int x, int y) {
  if (PainterDC* page = Page()) page->LineTo(x, y);
}

void PdfJobDC::Rectangle(int left, int top, int right, int bottom) {
  if (PainterDC* page = Page()) page->Rectangle(left, top, right, bottom);
}

TextMetrics PdfJobDC::GetTextMetrics() {
  return page_.GetTextMetrics();
}

// Text is measured on the page it is drawn on; only a document's pages give a painter to measure with.
int PdfJobDC::GetTextExtent(const char* text, int length) {
  return page_.GetTextExtent(text, length);
}

void PdfJobDC::SetAbortProc(AbortProc proc) {
  abortProc_ = std::move(proc);
}

int PdfJobDC::StartDoc(std::string_view jobName) {
  if (state_ == DocState::Open) return SP_ERROR;
  state_ = DocState::None;
  failure_ = 0;
  pagesEnded_ = 0;
  pageOpen_ = false;
  output_.clear();

  const int begun = sink_->Begin(jobName);
  if (begun <= 0) return begun;
  KeepMemoryBetweenPages();
  device_ = std::make_unique<SinkDevice>(*sink_);
  writer_ = std::make_unique<QPdfWriter>(device_.get());
  writer_->setResolution(format_.dpi);
  writer_->setPageLayout(format_.Layout());
  writer_->setCreator(QStringLiteral("Quira 10"));
  if (title_ == Title::JobName) writer_->setTitle(DecodeText(jobName.data(), static_cast<int>(jobName.size())));
  if (!painter_.begin(writer_.get())) {
    EndPainting(Remainder::Drop);
    sink_->Discard();
    return SP_ERROR;
  }
  page_.Begin(painter_);
  state_ = DocState::Open;
  return 1;
}

PainterDC* PdfJobDC::Page() {
  if (state_ != DocState::Open) return nullptr;
  // The writer opens the first page by itself; every later one starts with the first drawing after
  // the page before it ended, so that a document never ends on an empty page of ours.
  if (!pageOpen_ && pagesEnded_ > 0) writer_->newPage();
  if (!pageOpen_) {
    // A PDF page is the whole sheet: what a printer cuts off at its margins would show there.
    painter_.setClipRect(QRect(0, 0, format_.HorzRes(), format_.VertRes()));
  }
  pageOpen_ = true;
  return &page_;
}

int PdfJobDC::NewFrame() {
  if (state_ == DocState::Failed) return failure_;
  if (state_ != DocState::Open) return SP_ERROR;
  Page();
  page_.Flush();
  pageOpen_ = false;
  ++pagesEnded_;
  if (device_->failure() != 0) return Fail(device_->failure());
  const int ended = sink_->PageEnded();
  if (ended <= 0) return Fail(ended);
  if (!AskAbortProc()) return Fail(SP_APPABORT);
  return 1;
}

int PdfJobDC::AbortDoc() {
  const DocState state = state_;
  state_ = DocState::None;
  if (state == DocState::Open) Abandon();
  return state == DocState::None ? SP_ERROR : 1;
}

int PdfJobDC::EndDoc() {
  if (state_ == DocState::Failed) {
    state_ = DocState::None;
    return failure_;
  }
  if (state_ != DocState::Open) return SP_ERROR;
  state_ = DocState::None;
  if (pageOpen_) ++pagesEnded_;
  if (pagesEnded_ == 0) {
    Abandon();
    return 1;
  }
  const int failure = EndPainting(Remainder::Write);
  if (failure != 0) {
    sink_->Discard();
    return failure;
  }
  const int finished = sink_->Finish();
  if (finished > 0) output_ = sink_->Description();
  return finished;
}

int PdfJobDC::EndPainting(Remainder remainder) {
  if (!device_) return 0;
  if (remainder == Remainder::Drop) device_->Drop();
  page_.End();
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  const int failure = device_->Flush();
  device_.reset();
  pageOpen_ = false;
  return failure;
}

int PdfJobDC::Fail(int code) {
  Abandon();
  state_ = DocState::Failed;
  failure_ = code;
  return code;
}

void PdfJobDC::Abandon() {
  EndPainting(Remainder::Drop);
  sink_->Discard();
}

bool PdfJobDC::AskAbortProc() {
  return !abortProc_ || abortProc_();
}

}  // namespace quira::platform
