#pragma once

#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/page_surface.h"

namespace quira::testing {

// A printer job that draws nothing and keeps every call as a line of text, with its state as a real one
// keeps it. Fonts and pens are described by what tells them apart: "font Arial 70", "default font",
// "pen 2 #0000ff", "black pen".
class RecordingSurface : public platform::PrinterJob {
 public:
  RecordingSurface(int horzRes = 2400, int vertRes = 3150, int logPixels = 300)
      : horzRes_(horzRes), vertRes_(vertRes), logPixels_(logPixels) {}

  void setOrigin(int x, int y) override;
  void setAlign(platform::Align newAlign) override;
  void setFont(const platform::FontRequest& newFont) override;
  void setPen(const platform::Pen& newPen) override;
  void drawText(int x, int y, std::string_view text) override;
  void drawLine(int x1, int y1, int x2, int y2) override;
  void drawRectangle(int left, int top, int right, int bottom) override;
  platform::FontMetrics fontMetrics() override;
  // Every character as wide as the font's average width.
  int textWidth(std::string_view text) override;
  // "beginMarked(line)", "beginMarked(artifact)", "endMarked".
  void beginMarked(platform::Marked marked) override;
  void endMarked() override;

  // The steps answer what the test sets; endPage answers endPageResults in turn, then Done.
  void setKeepGoing(KeepGoing keepGoing) override;
  platform::PageGeometry page() override { return {horzRes_, vertRes_, logPixels_, logPixels_}; }
  platform::JobResult begin(std::string_view jobName) override;
  platform::JobResult endPage() override;
  void abort() override;
  platform::JobResult finish() override;
  std::string outputDescription() const override { return {}; }

  static std::string Describe(const platform::FontRequest& font);
  static std::string Describe(const platform::Pen& pen);

  std::vector<std::string> calls;
  int originX = 0;
  int originY = 0;
  platform::Align align = platform::Align::TopLeft;
  platform::FontRequest font = platform::kDefaultFont;
  platform::Pen pen = platform::kBlackPen;

  platform::JobResult beginResult = platform::JobResult::Done;
  std::vector<platform::JobResult> endPageResults;
  KeepGoing keepGoing;

 private:
  int horzRes_;
  int vertRes_;
  int logPixels_;
  std::size_t pages_ = 0;
};

}  // namespace quira::testing
