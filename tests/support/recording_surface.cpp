#include "support/recording_surface.h"

#include <cstdio>

#include "platform/text_encoding.h"

namespace quira::testing {

std::string RecordingSurface::Describe(const platform::FontRequest& font) {
  if (font == platform::kDefaultFont) return "default font";
  return "font " + font.face + " " + std::to_string(font.height);
}

std::string RecordingSurface::Describe(const platform::Pen& pen) {
  if (pen == platform::kBlackPen) return "black pen";
  char color[8];
  std::snprintf(color, sizeof color, "#%02x%02x%02x", pen.color.red, pen.color.green, pen.color.blue);
  return "pen " + std::to_string(pen.width) + " " + color;
}

void RecordingSurface::setOrigin(int x, int y) {
  originX = x;
  originY = y;
  calls.push_back("setOrigin(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void RecordingSurface::setAlign(platform::Align newAlign) {
  align = newAlign;
  calls.push_back(std::string("setAlign(") + (newAlign == platform::Align::TopLeft ? "top left" : "bottom right") +
                  ")");
}

void RecordingSurface::setFont(const platform::FontRequest& newFont) {
  calls.push_back("setFont(" + Describe(newFont) + ")");
  font = newFont;
}

void RecordingSurface::setPen(const platform::Pen& newPen) {
  calls.push_back("setPen(" + Describe(newPen) + ")");
  pen = newPen;
}

void RecordingSurface::drawText(int x, int y, std::string_view text) {
  calls.push_back("drawText(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + std::string(text) + "\")");
}

void RecordingSurface::drawLine(int x1, int y1, int x2, int y2) {
  calls.push_back("drawLine(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                  std::to_string(y2) + ")");
}

void RecordingSurface::drawRectangle(int left, int top, int right, int bottom) {
  calls.push_back("drawRectangle(" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) +
                  "," + std::to_string(bottom) + ")");
}

platform::FontMetrics RecordingSurface::fontMetrics() {
  const int height = font.height > 0 ? font.height : 16;
  return {height, height * 4 / 5, height - height * 4 / 5, height * 2 / 5};
}

int RecordingSurface::textWidth(std::string_view text) {
  return static_cast<int>(platform::CountColumns(text.data(), text.size())) * fontMetrics().averageWidth;
}

void RecordingSurface::beginMarked(platform::Marked marked) {
  calls.push_back(std::string("beginMarked(") + (marked == platform::Marked::Line ? "line" : "artifact") + ")");
}

void RecordingSurface::endMarked() {
  calls.push_back("endMarked");
}

void RecordingSurface::setKeepGoing(KeepGoing newKeepGoing) {
  keepGoing = std::move(newKeepGoing);
  calls.push_back("setKeepGoing");
}

platform::JobResult RecordingSurface::begin(std::string_view jobName) {
  calls.push_back("begin(" + std::string(jobName) + ")");
  return beginResult;
}

platform::JobResult RecordingSurface::endPage() {
  calls.push_back("endPage");
  const platform::JobResult result =
      pages_ < endPageResults.size() ? endPageResults[pages_] : platform::JobResult::Done;
  ++pages_;
  return result;
}

void RecordingSurface::abort() {
  calls.push_back("abort");
}

platform::JobResult RecordingSurface::finish() {
  calls.push_back("finish");
  return platform::JobResult::Done;
}

}  // namespace quira::testing
