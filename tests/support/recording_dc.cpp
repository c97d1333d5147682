/*
 * Turns drawing calls and printer escapes into lines of text in calls, in the order they arrive,
 * while origin, alignment, font and pen follow the latest setting. Queries leave no line. Text
 * measurements come from simple arithmetic on the selected font's height, so a layout gives the
 * same numbers on every machine.
 */
#include "support/recording_dc.h"

#include <cstdio>
#include <cstring>

#include "platform/text_encoding.h"

namespace quira::testing {

std::string RecordingDC::Describe(const platform::LogFont& font) {
  if (font == platform::kSystemFont) return "system font";
  // The length is bounded because a face name that fills its array has no terminating zero.
  return "font " + std::string(font.lfFaceName, strnlen(font.lfFaceName, platform::kFaceNameLength)) + " " +
         std::to_string(font.lfHeight);
}

std::string RecordingDC::Describe(const platform::Pen& pen) {
  if (pen == platform::kBlackPen) return "black pen";
  // Room for "#", six hex digits and the terminating zero.
  char color[8];
  std::snprintf(color, sizeof color, "#%02x%02x%02x", pen.color.red, pen.color.green, pen.color.blue);
  return "pen " + std::to_string(pen.width) + " " + color;
}

int RecordingDC::GetDeviceCaps(platform::DeviceCap cap) {
  return platform::CapsOfSurface(cap, horzRes_, vertRes_, logPixels_);
}

void RecordingDC::SetViewportOrg(int x, int y) {
  originX = x;
  originY = y;
  calls.push_back("SetViewportOrg(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

std::uint16_t RecordingDC::SetTextAlign(std::uint16_t newAlign) {
  // The earlier alignment is returned, so a caller can restore it later.
  const std::uint16_t previous = align;
  align = newAlign;
  calls.push_back("SetTextAlign(" + std::to_string(newAlign) + ")");
  return previous;
}

void RecordingDC::SetFont(const platform::LogFont& newFont) {
  calls.push_back("SetFont(" + Describe(newFont) + ")");
  font = newFont;
}

void RecordingDC::SetPen(const platform::Pen& newPen) {
  calls.push_back("SetPen(" + Describe(newPen) + ")");
  pen = newPen;
}

void RecordingDC::TextOut(int x, int y, const char* text, int length) {
  calls.push_back("TextOut(" + std::to_string(x) + "," + std::to_string(y) + ",\"" +
                  std::string(text, static_cast<std::size_t>(length)) + "\")");
}

void RecordingDC::MoveTo(int x, int y) {
  calls.push_back("MoveTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void RecordingDC::LineTo(int x, int y) {
  calls.push_back("LineTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

void RecordingDC::Rectangle(int left, int top, int right, int bottom) {
  calls.push_back("Rectangle(" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                  std::to_string(bottom) + ")");
}

platform::TextMetrics RecordingDC::GetTextMetrics() {
  // A height of zero or less counts as 16. A height of 70 gives 70, 56, 14 and 28; the third value
  // is a remainder, so the second and third add up to the height despite integer division.
  const int height = font.lfHeight > 0 ? font.lfHeight : 16;
  return {height, height * 4 / 5, height - height * 4 / 5, height * 2 / 5};
}

int RecordingDC::GetTextExtent(const char* text, int length) {
  if (length <= 0) return 0;
  // Counts columns rather than bytes: five columns in a font 70 high measure 5 * 28 = 140.
  return static_cast<int>(platform::CountColumns(text, static_cast<std::size_t>(length))) *
         GetTextMetrics().tmAveCharWidth;
}

void RecordingDC::SetAbortProc(AbortProc proc) {
  // The procedure is only kept, for a test to call through abortProc; no method here runs it.
  abortProc = std::move(proc);
  calls.push_back("SetAbortProc");
}

int RecordingDC::StartDoc(std::string_view jobName) {
  calls.push_back("StartDoc(" + std::string(jobName) + ")");
  return startDocResult;
}

int RecordingDC::NewFrame() {
  calls.push_back("NewFrame");
  // With newFrameResults {1, -1} the first call gives 1, the second -1 and later ones 1. The count
  // runs over the object's whole life and does not restart with StartDoc.
  const int result = frames_ < newFrameResults.size() ? newFrameResults[frames_] : 1;
  ++frames_;
  return result;
}

int RecordingDC::AbortDoc() {
  calls.push_back("AbortDoc");
  return 1;
}

int RecordingDC::EndDoc() {
  calls.push_back("EndDoc");
  return 1;
}

}  // namespace quira::testing
