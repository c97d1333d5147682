#pragma once

#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/driver.h"

namespace quira::testing {

// A device context that draws nothing and keeps every call as a line of text, with its state as a real
// one keeps it. Fonts and pens are described by what tells them apart: "font Arial 70", "system font",
// "pen 2 #0000ff", "black pen".
class RecordingDC : public platform::PrinterDC {
 public:
  RecordingDC(int horzRes = 2400, int vertRes = 3150, int logPixels = 300)
      : horzRes_(horzRes), vertRes_(vertRes), logPixels_(logPixels) {}

  int GetDeviceCaps(platform::DeviceCap cap) override;
  void SetViewportOrg(int x, int y) override;
  std::uint16_t SetTextAlign(std::uint16_t align) override;
  void SetFont(const platform::LogFont& newFont) override;
  void SetPen(const platform::Pen& newPen) override;
  void TextOut(int x, int y, const char* text, int length) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  platform::TextMetrics GetTextMetrics() override;
  // Every character as wide as the selected font's average width.
  int GetTextExtent(const char* text, int length) override;

  // The escapes answer what the test sets; NewFrame answers results in turn, then 1.
  void SetAbortProc(AbortProc proc) override;
  int StartDoc(std::string_view jobName) override;
  int NewFrame() override;
  int AbortDoc() override;
  int EndDoc() override;
  std::string OutputDescription() const override { return {}; }

  static std::string Describe(const platform::LogFont& font);
  static std::string Describe(const platform::Pen& pen);

  std::vector<std::string> calls;
  int originX = 0;
  int originY = 0;
  std::uint16_t align = 0;
  platform::LogFont font = platform::kSystemFont;
  platform::Pen pen = platform::kBlackPen;

  int startDocResult = 1;
  std::vector<int> newFrameResults;
  AbortProc abortProc;

 private:
  int horzRes_;
  int vertRes_;
  int logPixels_;
  std::size_t frames_ = 0;
};

}  // namespace quira::testing
