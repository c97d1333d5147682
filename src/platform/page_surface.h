#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the program draws on, in its own words: a page of a job, a window's panel, an image, a recorder.
namespace quira::platform {

// What a face is like, for the font system to find one that stands in for a face that it lacks.
enum class FaceKind { Any, Serif, Sans, Fixed };

inline constexpr int kRegularWeight = 400;
inline constexpr int kBoldWeight = 700;

// A face name holds at most this many bytes: a longer one is cut between two characters.
inline constexpr std::size_t kFaceNameLength = 31;

// The font that text is asked to be drawn and measured in. A positive height is the character-cell height
// (ascent plus descent), a negative one the em size, 0 the default size; a width of 0 keeps the face's
// proportions. Lengths are in the units of the surface that the font is set on. A weight of 0 takes the
// face's own; an empty face is the system's default face.
struct FontRequest {
  std::string face;
  int height = 0;
  int width = 0;
  int weight = 0;
  bool italic = false;
  FaceKind kind = FaceKind::Any;
  bool operator==(const FontRequest&) const = default;
};

// The font of a new surface: the system's default face at its default size.
inline const FontRequest kDefaultFont{};

// The metrics of a font as a surface realises it, rounded to whole units.
struct FontMetrics {
  int height = 0;  // ascent plus descent
  int ascent = 0;
  int descent = 0;
  int averageWidth = 0;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct Pen {
  int width = 1;
  Rgb color;
  bool operator==(const Pen&) const = default;
};

// The pen of a new surface: one unit wide, black.
inline constexpr Pen kBlackPen{};

// Where text stands against the point it is drawn at: its cell's top left corner there, or its right end
// there with the cell's bottom edge on it.
enum class Align { TopLeft, BottomRight };

// The drawable area of a page or a window, in its own units, and how many of them make an inch each way.
struct PageGeometry {
  int width = 0;
  int height = 0;
  int dpiX = 0;
  int dpiY = 0;
  bool operator==(const PageGeometry&) const = default;
};

// What a stretch of drawing is to a reader of the page (a viewer's copy and search, a screen reader): a line
// of the document's text, or something of the page's own that is no part of the text, such as the title
// line, a line's number or the mark of a row that goes on.
enum class Marked { Line, Artifact };

// A surface to draw on, in its own units: origin at the top left of the drawable area, y down. A new
// surface has its origin at (0, 0), Align::TopLeft, kDefaultFont and kBlackPen.
class PageSurface {
 public:
  virtual ~PageSurface() = default;
  // Later drawing at (x, y) lands at (x + origin x, y + origin y).
  virtual void setOrigin(int x, int y) = 0;
  virtual void setAlign(Align align) = 0;
  // The font that text is drawn and measured in from now on.
  virtual void setFont(const FontRequest& font) = 0;
  // The pen that lines and frames are drawn with from now on.
  virtual void setPen(const Pen& pen) = 0;
  // Draws text (UTF-8 when valid, else Windows-1252) at (x, y) in the font set, as the alignment says.
  virtual void drawText(int x, int y, std::string_view text) = 0;
  // Draws a line from (x1, y1) to (x2, y2) with the pen set.
  virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
  // Outlines the rectangle with the pen set and fills it white.
  virtual void drawRectangle(int left, int top, int right, int bottom) = 0;
  // The metrics of the font set, on this surface.
  virtual FontMetrics fontMetrics() = 0;
  // How wide text is in the font set, in the surface's units.
  virtual int textWidth(std::string_view text) = 0;
  // What is drawn from now on, up to endMarked, is of that kind; marks do not nest. A surface that tells
  // no reader what it shows takes no notice of them.
  virtual void beginMarked(Marked) {}
  virtual void endMarked() {}
};

// A surface that takes every call and draws nothing: for a paint that has nowhere to go, and a base for
// surfaces that keep only some of what is drawn.
class NullSurface : public PageSurface {
 public:
  void setOrigin(int, int) override {}
  void setAlign(Align) override {}
  void setFont(const FontRequest&) override {}
  void setPen(const Pen&) override {}
  void drawText(int, int, std::string_view) override {}
  void drawLine(int, int, int, int) override {}
  void drawRectangle(int, int, int, int) override {}
  FontMetrics fontMetrics() override { return {}; }
  int textWidth(std::string_view) override { return 0; }
};

}  // namespace quira::platform
