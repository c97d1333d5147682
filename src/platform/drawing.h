#pragma once

#include <cstddef>
#include <cstdint>

// Drawing objects and device contexts, as the logic draws on a window, a page or a recorder.
namespace quira::platform {

// A font description. A positive height is the character-cell height (ascent plus descent), a negative
// one the em size, 0 the default size; a width of 0 keeps the face's proportions. Lengths are in the
// units of the device that the font is selected into.
struct LogFont {
  std::int16_t lfHeight = 0;
  std::int16_t lfWidth = 0;
  std::int16_t lfEscapement = 0;
  std::int16_t lfOrientation = 0;
  std::int16_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

// A face name takes at most this many bytes of lfFaceName: the field's last byte is never part of it.
inline constexpr std::size_t kFaceNameLength = sizeof(LogFont::lfFaceName) - 1;

// Fonts are alike when every field is and so are their face names: what follows a name's NUL in the field
// names nothing.
bool operator==(const LogFont& a, const LogFont& b);

// The font of a new context: the system's default face at its default size.
inline constexpr LogFont kSystemFont{};

inline constexpr std::int16_t FW_NORMAL = 400;
inline constexpr std::int16_t FW_BOLD = 700;
inline constexpr std::uint8_t PROOF_QUALITY = 2;
inline constexpr std::uint8_t FIXED_PITCH = 0x01;
inline constexpr std::uint8_t VARIABLE_PITCH = 0x02;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;

// The metrics of a font as a device realises it, rounded to whole device units.
struct TextMetrics {
  int tmHeight = 0;  // ascent plus descent
  int tmAscent = 0;
  int tmDescent = 0;
  int tmAveCharWidth = 0;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

enum class PenStyle { Solid };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;
  Rgb color;
  bool operator==(const Pen&) const = default;
};

// The pen of a new context: solid, one unit wide, black.
inline constexpr Pen kBlackPen{};

// Text alignment flags.
inline constexpr std::uint16_t TA_LEFT = 0;
inline constexpr std::uint16_t TA_RIGHT = 2;
inline constexpr std::uint16_t TA_CENTER = 6;
inline constexpr std::uint16_t TA_TOP = 0;
inline constexpr std::uint16_t TA_BOTTOM = 8;
inline constexpr std::uint16_t TA_BASELINE = 24;

enum class DeviceCap { HorzRes, VertRes, LogPixelsX, LogPixelsY };

// What a surface of horzRes by vertRes device units, with square units of dpi to the inch, answers.
int CapsOfSurface(DeviceCap cap, int horzRes, int vertRes, int dpi);

// What a printer's information context answers: its capabilities, and nothing to draw on.
class InfoContext {
 public:
  virtual ~InfoContext() = default;
  virtual int GetDeviceCaps(DeviceCap cap) = 0;
};

// A surface to draw on, in its own device units: origin at the top left of the drawable area, y down.
// A new context has its viewport origin at (0, 0), alignment TA_LEFT | TA_TOP, kSystemFont and kBlackPen.
class DeviceContext : public InfoContext {
 public:
  // Later drawing at (x, y) lands at (x + origin x, y + origin y).
  virtual void SetViewportOrg(int x, int y) = 0;
  // Returns the alignment that was set before.
  virtual std::uint16_t SetTextAlign(std::uint16_t align) = 0;
  // The font that text is drawn and measured in from now on.
  virtual void SetFont(const LogFont& font) = 0;
  // The pen that lines and frames are drawn with from now on.
  virtual void SetPen(const Pen& pen) = 0;
  // Draws length bytes of text (UTF-8 when valid, else Windows-1252) at (x, y) with the selected font:
  // with TA_LEFT | TA_TOP its cell's top left corner lies at (x, y); TA_RIGHT ends the text at x, TA_BOTTOM
  // puts its cell's bottom edge on y.
  virtual void TextOut(int x, int y, const char* text, int length) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // Draws from the current position to (x, y) with the selected pen, which then becomes the position.
  virtual void LineTo(int x, int y) = 0;
  // Outlines the rectangle with the selected pen and fills it with the default white brush.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  // The metrics of the selected font on this device.
  virtual TextMetrics GetTextMetrics() = 0;
  // How wide length bytes of text are in the selected font, in device units.
  virtual int GetTextExtent(const char* text, int length) = 0;
};

// A surface that takes every call and draws nothing: for a paint that has nowhere to go, and a base for
// contexts that keep only some of what is drawn.
class NullDC : public DeviceContext {
 public:
  int GetDeviceCaps(DeviceCap) override { return 0; }
  void SetViewportOrg(int, int) override {}
  std::uint16_t SetTextAlign(std::uint16_t) override { return 0; }
  void SetFont(const LogFont&) override {}
  void SetPen(const Pen&) override {}
  void TextOut(int, int, const char*, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Rectangle(int, int, int, int) override {}
  TextMetrics GetTextMetrics() override { return {}; }
  int GetTextExtent(const char*, int) override { return 0; }
};

}  // namespace quira::platform
