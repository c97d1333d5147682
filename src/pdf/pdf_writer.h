#pragma once

#include <QDateTime>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A PDF writer for pages of text: glyphs of subset fonts placed where the program measured them, a few
// lines and frames, a clip. Each page's content goes out as it is made, so memory stays that of a
// piece of a page, however large the page or the document.
struct libdeflate_compressor;

namespace quira::platform::pdf {

// Where the bytes of a document go, in order: the result is 0, or the failure (negative) after which
// nothing more is sent.
using ByteSink = std::function<int(const char* data, std::size_t size)>;

struct DocumentInfo {
  QString title;  // none when empty
  QString creator;
  QDateTime created;
  QString language;  // a BCP 47 tag such as en-US; none when empty
};

// A page's sheet and how the device units that the pages are drawn in lie on it: the origin at
// (originX, originY) points from the sheet's top left, pointsPerUnit to the unit, y growing downwards.
struct PageGeometry {
  double widthPoints = 0;
  double heightPoints = 0;
  double originX = 0;
  double originY = 0;
  double pointsPerUnit = 1;
  // The clip of every page, in device units from the origin: nothing is drawn outside it.
  double clipWidth = 0;
  double clipHeight = 0;
};

// Places are written in steps this fine of a device unit, fine enough to be the places that the text was
// measured at, and whole, so that a line's places are written exactly and lines a line height apart
// step alike.
constexpr std::int64_t kPlaceSteps = 4096;

// A glyph to show: its id in the face, where it goes in steps of a device unit (x right, y down, on the
// baseline), and the width that placed it, in thousandths of the em. Each glyph is set within a
// thousandth of a point of its place.
struct PlacedGlyph {
  std::uint32_t glyph = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  double width = 0;
  char32_t unicode = 0;  // 0 when not known
};

class Writer {
 public:
  Writer(ByteSink sink, const DocumentInfo& info, const PageGeometry& geometry);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The face of raw as a font of the document, or -1 when raw gives no tables to embed.
  int FaceOf(const QRawFont& raw);
  // The blank's glyph of a face of FaceOf.
  std::uint32_t BlankOf(int face) const;

  // Starts a page; drawing starts one by itself.
  void BeginPage();
  // Shows glyphs of face at emUnits device units to the em; blankWidth is the width of the blanks left
  // out between them, in thousandths of the em (0 when there were none); slant leans them (0 upright),
  // and a positive embolden strokes their outlines with a line of that many device units.
  void ShowGlyphs(int face, double emUnits, const std::vector<PlacedGlyph>& glyphs, double blankWidth = 0,
                  double slant = 0, double embolden = 0);
  // What the content drawn from now on is, up to EndMarked: a line of the document's text, which becomes
  // an element of the document's structure, in the order that the lines begin; or something of the page's
  // own that is no part of its text. A page's end ends it. A document that marks nothing is not tagged.
  void BeginLine();
  void BeginArtifact();
  void EndMarked();
  // The glyphs and boxes drawn from now on, up to EndActualText, stand for text, which a reader takes in
  // their place: for glyphs that do not map one to one onto the characters that they show.
  void BeginActualText(const QString& text);
  void EndActualText();
  // Whether a glyph of face reads back as unicode: it does once shown for it, and while it is shown for
  // no character yet.
  bool ReadsAs(int face, std::uint32_t glyph, char32_t unicode) const;
  // The character that a glyph of face reads back as: the one it was first shown for, 0 before.
  char32_t ReadOf(int face, std::uint32_t glyph) const;

  // Fills a path given in device units, as a glyph of a face with no tables is drawn.
  void FillPath(const QPainterPath& path);
  // Strokes a line or a rectangle's edge with a pen of width device units and colour r, g, b (0..1);
  // a frame is filled with white first.
  void StrokeLine(double x0, double y0, double x1, double y1, double width, const double rgb[3]);
  void Frame(double left, double top, double right, double bottom, double width, const double rgb[3], bool fill);
  // Ends the page and sends what is left of it; the first failure of the document's writes, or 0.
  int EndPage();
  bool PageOpen() const { return pageOpen_; }
  // Writes the fonts, the page tree and the cross-reference stream: the first failure, or 0.
  int Finish();
  // Sends nothing more.
  void Drop();
  int failure() const { return failure_; }
  std::size_t bytesWritten() const { return offset_; }

  struct Face;

 private:
  // 16 bytes, of which a long tagged document has one a row.
  // An entry a row of the document, held to its end: as small as the cross-reference stream's own
  // entries, four bytes of offset and two of index.
  struct Object {
    std::uint32_t offset = 0;
    std::uint16_t index = 0;
    std::uint8_t type = 0;  // 1: at offset, 2: in object stream `offset` at `index`
  };

  class Deflater;

  // The compressor at level, made anew when the level changes; nothing may be pending.
  libdeflate_compressor* CompressorAt(int level);
  int NewObject();
  void Out(std::string_view bytes);
  void SendBuffer();
  // Writes a stream object, deflated; extra goes into its dictionary.
  void WriteStream(int id, std::string_view data, const std::string& extra, bool deflate = true);
  // Writes a stream object as it stands or as deflate made it.
  void WriteStreamBytes(int id, std::string_view data, const std::string& extra, bool deflated);
  // Has a stream deflated on the deflater's thread, to be written once deflated; extra goes into its
  // dictionary.
  void DeflateAside(int id, std::string data, std::string extra);
  // Writes the stream that the deflater holds, once it has deflated it.
  void WritePending();
  // Puts a dictionary or array among the objects gathered into object streams.
  void WriteSmall(int id, std::string text);
  void FlushSmall();
  // Writes the cross-reference stream after every other object, with the document's id made from info.
  void WriteXref(const std::string& info);
  void FlushContent(bool pageEnds);
  void EndText();
  // Opens the marks that what is drawn next lies in, before text (inside a text object, where the line
  // goes on in the one before it) or before a path (outside any text object).
  void OpenMarks(bool text);
  // The mark of what is drawn, or of a span of the line that holds ActualText.
  void OpenMark(bool span = false);
  // Moves a mark opened inside a text object out in front of it, where the line comes to draw what no
  // text object may hold.
  void HoistMark();
  void CloseSpan();
  void CloseMark();
  // Writes the structure elements of the lines marked since the last time, and their pages' parent arrays.
  void WriteLines();
  // Writes the rest of the structure tree: its root.
  int WriteStructure();
  // Writes objects, each text padded to whole rows of width bytes, into object streams whose rows are
  // deflated by their difference from the row above: the rows of alike objects differ in a digit or two.
  void WriteRows(std::vector<std::pair<int, std::string>>&& objects, std::size_t width);
  // The same for count objects that object gives one at a time: the k-th's number, its text appended to
  // the string. It is asked twice for each, so that no more than a row stream's text is held at once.
  void WriteRows(std::size_t count, std::size_t width, const std::function<int(std::size_t, std::string&)>& object);
  // Writes a stream of rows of columns bytes, deflated by the difference of each row from the one above.
  void WriteRowStream(int id, std::string data, std::size_t columns, const std::string& extra);
  // The document's XMP metadata.
  std::string Metadata(const QDateTime& when) const;
  void EnsurePage();
  // Writes the font objects of every face that shows a glyph: the font resources' dictionary of them.
  std::string WriteFonts();
  void WriteFace(Face& face);
  // The Type 0 font of a face's one-byte codes, and that of its glyphs by their ids, over its CID font.
  int WriteCodedFont(const Face& face, const std::string& tag, const std::string& baseFont, int cidFont);
  int WriteIdentityFont(const Face& face, const std::string& baseFont, int cidFont);

  ByteSink sink_;
  DocumentInfo info_;
  PageGeometry geometry_;
  std::string buffer_;
  std::uint64_t offset_ = 0;
  int failure_ = 0;
  bool dropping_ = false;
  // objects_[id], id 0 unused; a long tagged document has one a row, which a deque holds without copying
  // them as it grows.
  std::deque<Object> objects_;
  std::vector<std::pair<int, std::string>> small_;
  std::size_t smallBytes_ = 0;
  std::vector<int> pages_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::map<std::string, int> faceKeys_;
  void* compressor_ = nullptr;
  int compressorLevel_ = 0;
  // Deflates a page's content and the object streams on a thread of its own while what follows is made;
  // it holds the compressor while pendingId_ is not 0.
  std::unique_ptr<Deflater> deflater_;
  int pendingId_ = 0;
  std::string pendingExtra_;

  // The marks of the page being made: what is drawn now, whether its mark is open in the content and
  // was opened inside the text object, and the text of the span that glyphs stand for.
  enum class Mark : std::uint8_t { None, Line, Artifact };
  Mark wanted_ = Mark::None;
  bool markOpen_ = false;
  bool markInText_ = false;
  bool lineStarted_ = false;
  // Where the open mark starts in the content, and the text line matrix there.
  std::size_t markAt_ = 0;
  std::int64_t markLineX_ = 0;
  std::int64_t markLineY_ = 0;
  bool markSlanted_ = false;
  std::string actualText_;
  bool spanOpen_ = false;
  // Whether the open span is the line's marked sequence rather than one inside the mark.
  bool spanIsMark_ = false;
  bool marked_ = false;
  int mcid_ = 0;
  // Each line marked: its page (an index into pages_), its first marked sequence and how many it has, all
  // on its page and one after another.
  struct MarkedLine {
    std::uint32_t page = 0;
    std::uint32_t mcid = 0;
    std::uint32_t count = 0;
  };
  // The lines not written yet, which grow without moving what they hold.
  std::deque<MarkedLine> lines_;
  // The document's element, the runs of ids of the lines' elements written, and each page's index and
  // parent array.
  int document_ = 0;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> elementRuns_;
  std::vector<std::pair<std::uint32_t, int>> pageParents_;

  // The page being made, and how each starts.
  std::string pageStart_;
  bool pageOpen_ = false;
  std::string content_;
  std::vector<int> contentIds_;
  bool inText_ = false;
  int textFace_ = -1;
  std::string textSize_;
  // The last two sizes asked for (a title and its page's text take turns), as they are written.
  struct TextSize {
    double em = -1;
    std::string written;
    double value = 0;        // as a viewer reads what is written
    int adjustDecimals = 0;  // of a nudge, in thousandths of the em, to be within a tenth of the tolerance
  };
  const TextSize& SizeOf(double emUnits);
  // How far from its place a glyph may be set, in steps of a place.
  double PlaceTolerance() const;
  TextSize sizes_[2];
  int newerSize_ = 0;
  // The last nudge written in a string, in thousandths of the em.
  double lastAdjust_ = 0;
  // The last few nudges written (a title's gaps and its page's take turns), as each is written between
  // two strings.
  const std::string& AdjustText(double value);
  std::pair<double, std::string> adjusts_[4];
  std::size_t newerAdjust_ = 0;
  double textEmbolden_ = 0;
  // The text line matrix, in steps of a unit with y upwards, and the leading once set.
  std::int64_t lineX_ = 0;
  std::int64_t lineY_ = 0;
  std::int64_t leading_ = 0;
  bool lineSlanted_ = false;
};

// The decimal form of v steps of a unit: exact, with no trailing zeros.
std::string FixedPlace(std::int64_t v);
// The decimal form of v with at most decimals digits after the point, with no trailing zeros.
std::string Decimal(double v, int decimals);

}  // namespace quira::platform::pdf
