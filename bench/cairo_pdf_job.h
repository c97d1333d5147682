#pragma once

#include <cairo.h>

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/driver.h"
#include "platform/qt/pdf_job.h"

namespace quira::platform {

// A prototype of the print path's device context over cairo's PDF surface, with the contract of
// PdfJobDC, so that bench/ can time the same jobs through both writers. The fonts are Qt's, as on the
// print path: Qt realises them, gives the glyphs of the text and their advances, and shapes what needs
// shaping; cairo only writes those glyphs, from the same font files (found through fontconfig and
// checked by their 'head' table), at those places. Text of one face goes out as one show call a page.
//
// It is not the print path: cairo 1.16 writes a face's widths cut to whole thousandths of an em but
// follows the pen with the exact advances, so a viewer sets each glyph of a string a little to the
// left of where it was placed, up to 0.3 point at the end of a long line of small text.
class CairoPdfJobDC final : public PrinterDC {
 public:
  CairoPdfJobDC(const PageFormat& format, std::unique_ptr<JobSink> sink, PdfJobDC::Title title);
  ~CairoPdfJobDC() override;
  CairoPdfJobDC(const CairoPdfJobDC&) = delete;
  CairoPdfJobDC& operator=(const CairoPdfJobDC&) = delete;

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

  class Output;

 private:
  enum class DocState { None, Open, Failed };
  enum class Remainder { Write, Drop };

  struct Font {
    QFont font;
    ScaledMetrics metrics;
    QRawFont raw;
    QRawFont shaping;
    double emPixels = 0;
    quint32 blank = 0;
  };
  // The realised font, once Realise has made it.
  const Font* Find(const LogFont& font) const;
  const Font& Realise(const LogFont& font);
  // The glyphs of text in the selected font at the font's own advances, from x = 0 on the baseline;
  // false when the text needs shaping or a face of its own for some character.
  bool PlainGlyphs(const QString& text, QList<quint32>& glyphs, QList<QPointF>& positions, double& advance) const;
  void DrawShaped(const QString& text, double left, double baseline);
  void Gather(const QRawFont& raw, quint32 blank, const QList<quint32>& glyphs, const QList<QPointF>& positions,
              const QPointF& origin);
  // Draws glyphs of a face that no font file could be found for, as outlines.
  void FillOutlines(const QRawFont& raw, const std::vector<cairo_glyph_t>& glyphs);
  void Flush();
  bool Drawing();
  int EndWriting(Remainder remainder);
  int Fail(int code);
  void Abandon();
  bool AskAbortProc();

  PageFormat format_;
  std::unique_ptr<JobSink> sink_;
  PdfJobDC::Title title_;
  std::unique_ptr<Output> out_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  DocState state_ = DocState::None;
  int failure_ = 0;
  int pagesEnded_ = 0;
  bool pageOpen_ = false;
  std::string output_;
  AbortProc abortProc_;

  int originX_ = 0;
  int originY_ = 0;
  int penX_ = 0;
  int penY_ = 0;
  std::uint16_t align_ = TA_LEFT | TA_TOP;
  LogFont font_ = kSystemFont;
  Pen pen_ = kBlackPen;
  // A deque keeps the fonts in place as it grows; a job meets few.
  std::deque<std::pair<LogFont, Font>> fonts_;
  // A surface of the page's resolution for Qt to lay text out for.
  QImage layoutDevice_;

  // The glyphs gathered and not yet shown, of one face.
  QRawFont gatheredFont_;
  std::vector<cairo_glyph_t> gathered_;
};

}  // namespace quira::platform
