#include "pdf/pdf_writer.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>
#include <libdeflate.h>

#include <QByteArray>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace quira::platform::pdf {
namespace {

constexpr double kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// A page's content goes out in streams of about this size: a PDF page may take its content as an array
// of streams, read as one.
constexpr std::size_t kContentPiece = 64 * 1024;
// Bytes gathered before they go to the sink.
constexpr std::size_t kOutChunk = 64 * 1024;
// Small objects gathered into one object stream.
constexpr std::size_t kSmallObjects = 200;
constexpr std::size_t kSmallBytes = 64 * 1024;
constexpr int kDeflateLevel = 6;
constexpr std::size_t kShortestDeflated = 512;

// How far from its place a viewer may set a glyph, in points: word boxes are read at a thousandth of a
// point.
constexpr double kPlaceTolerancePoints = 0.0008;

// The fixed objects of every document.
constexpr int kCatalog = 1;
constexpr int kPages = 2;
constexpr int kResources = 3;
constexpr int kInfo = 4;

std::uint16_t Be16(const QByteArray& table, int at) {
  if (at + 2 > table.size()) return 0;
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(table[at]) << 8) |
                                    static_cast<std::uint8_t>(table[at + 1]));
}

std::int16_t SignedBe16(const QByteArray& table, int at) {
  return static_cast<std::int16_t>(Be16(table, at));
}

// A PDF name's characters: the regular ones, the rest as #XX.
std::string PdfName(const std::string& name) {
  std::string out;
  for (const unsigned char c : name) {
    const bool regular = c > 0x20 && c < 0x7F && std::strchr("#()<>[]{}/%", c) == nullptr;
    if (regular) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "#%02X", c);
      out += buf;
    }
  }
  return out;
}

// A text string as UTF-16BE with its byte order mark, in hexadecimal.
std::string TextString(const QString& text) {
  std::string out = "<FEFF";
  char buf[8];
  for (const QChar c : text) {
    std::snprintf(buf, sizeof buf, "%04X", c.unicode());
    out += buf;
  }
  out += '>';
  return out;
}

std::string DateString(const QDateTime& when) {
  const QDateTime local = when.isValid() ? when : QDateTime::currentDateTime();
  const int offset = local.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "(D:%s%c%02d'%02d')",
                local.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1().constData(), offset < 0 ? '-' : '+',
                minutes / 60, minutes % 60);
  return buf;
}

void AppendUtf16Hex(std::string& out, char32_t u) {
  char buf[16];
  if (u < 0x10000) {
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(u));
  } else {
    const char32_t v = u - 0x10000;
    std::snprintf(buf, sizeof buf, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                  static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
  }
  out += buf;
}

// The tables of one face as HarfBuzz asks for them, each read from the toolkit once and kept until the
// face is written. The subsetter asks for a table more than once and may still read an earlier answer's
// bytes after it has let that blob go, so no blob that it was given may be freed before the face is.
class RawTables {
 public:
  explicit RawTables(const QRawFont& raw) : raw_(raw) {}
  RawTables(const RawTables&) = delete;
  RawTables& operator=(const RawTables&) = delete;
  ~RawTables() {
    for (const auto& [tag, blob] : blobs_) hb_blob_destroy(blob);
  }

  static hb_blob_t* Reference(hb_face_t*, hb_tag_t tag, void* user) {
    return static_cast<RawTables*>(user)->Table(tag);
  }

 private:
  hb_blob_t* Table(hb_tag_t tag) {
    auto it = blobs_.find(tag);
    if (it == blobs_.end()) it = blobs_.emplace(tag, Read(tag)).first;
    return it->second != nullptr ? hb_blob_reference(it->second) : nullptr;
  }

  hb_blob_t* Read(hb_tag_t tag) const {
    const char name[4] = {static_cast<char>(tag >> 24 & 0xFF), static_cast<char>(tag >> 16 & 0xFF),
                          static_cast<char>(tag >> 8 & 0xFF), static_cast<char>(tag & 0xFF)};
    // The toolkit's copy of the table is the blob's: a face's outlines are the largest thing a job holds,
    // and are not copied twice.
    auto* table = new QByteArray(raw_.fontTable(QByteArray(name, 4).constData()));
    if (table->isEmpty()) {
      delete table;
      return nullptr;
    }
    return hb_blob_create(table->constData(), static_cast<unsigned>(table->size()), HB_MEMORY_MODE_READONLY, table,
                          [](void* held) { delete static_cast<QByteArray*>(held); });
  }

  const QRawFont& raw_;
  std::map<hb_tag_t, hb_blob_t*> blobs_;
};

double Parsed(const std::string& written) {
  return std::strtod(written.c_str(), nullptr);
}

}  // namespace

std::string FixedPlace(std::int64_t v) {
  static_assert(kPlaceSteps == 4096, "a step is 244140625 trillionths");
  // Written digit by digit: a page writes one or two of these a line, and a general conversion took a
  // tenth of the time of a page of a character a line.
  char buf[40];
  char* end = buf + sizeof buf;
  char* at = end;
  const bool negative = v < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::uint64_t fraction = (magnitude % kPlaceSteps) * 244140625;  // trillionths
  std::uint64_t whole = magnitude / kPlaceSteps;
  if (fraction != 0) {
    int digits = 12;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    for (; digits > 0; --digits) {
      *--at = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative) *--at = '-';
  return std::string(at, end);
}

std::string Decimal(double v, int decimals) {
  char buf[64];
  // Most numbers of a page are small and of few digits: they are rounded as integers, which takes a
  // tenth of the time of a general conversion.
  if (decimals >= 0 && decimals <= 6 && std::abs(v) < 1e9) {
    const double scaled = std::nearbyint(v * kPowersOfTen[decimals]);
    std::int64_t n = static_cast<std::int64_t>(scaled);
    char* end = buf + sizeof buf;
    char* at = end;
    const bool negative = n < 0;
    if (negative) n = -n;
    int digits = 0;
    bool significant = false;
    do {
      const char digit = static_cast<char>('0' + n % 10);
      n /= 10;
      if (digits < decimals) {
        if (digit != '0' || significant) {
          *--at = digit;
          significant = true;
        }
        if (++digits == decimals && significant) *--at = '.';
        continue;
      }
      *--at = digit;
      ++digits;
    } while (n != 0 || digits <= decimals);
    if (negative && !(at + 1 == end && *at == '0')) *--at = '-';
    return std::string(at, end);
  }
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string out(buf, result.ptr);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

struct Writer::Face {
  QRawFont raw;
  std::string key;
  int number = 0;  // its resource name is /F<number>
  int object = 0;  // its font object, once written
  std::uint32_t blank = 0;
  struct Glyph {
    double width = 0;  // as written in /W
    char32_t unicode = 0;
    int code = -1;  // its one-byte code, or -1 while it has none
  };
  std::map<std::uint32_t, Glyph> glyphs;
  // The glyphs met so far by their ids, for a lookup a glyph that costs no search.
  std::vector<Glyph*> byId;

  // The first glyphs of a face are shown by codes of one byte, through a font of the face with an
  // encoding of its own: most texts need far fewer than 256 glyphs of a face, and a string of one byte a
  // glyph is half as long to make, to deflate and to store. Once the codes are all taken, the text that
  // follows shows the face's glyphs by their ids, two bytes each, through a second font of the same face.
  std::vector<std::uint32_t> coded;  // coded[code]: its glyph
  std::array<bool, 256> taken{};
  bool wide = false;
  bool usedNarrow = false;
  int wideObject = 0;

  // Gives glyph a code, the character's own where it is free and needs no escape in a string.
  bool Code(Glyph& met, std::uint32_t glyph, char32_t unicode) {
    if (met.code >= 0) return true;
    const auto usable = [this](unsigned c) {
      return !taken[c] && c != '(' && c != ')' && c != '\\' && c != '\r' && c != '\n';
    };
    unsigned chosen = 256;
    if (unicode >= 0x20 && unicode < 0x7F && usable(static_cast<unsigned>(unicode))) {
      chosen = static_cast<unsigned>(unicode);
    } else {
      for (unsigned k = 0; k < 256 && chosen == 256; ++k) {
        const unsigned c = (k + 0x80) & 0xFF;  // the codes above ASCII first, which no character of it takes
        if (usable(c)) chosen = c;
      }
    }
    if (chosen == 256) return false;
    taken[chosen] = true;
    met.code = static_cast<int>(chosen);
    if (coded.size() <= chosen) coded.resize(chosen + 1, 0);
    coded[chosen] = glyph;
    return true;
  }

  // Asked for each glyph shown, twice: kept to a look-up in place.
  [[gnu::always_inline]] Glyph& Met(std::uint32_t glyph, double width) {
    if (glyph < byId.size()) {
      if (Glyph* met = byId[glyph]) return *met;
    }
    return FirstMet(glyph, width);
  }

  [[gnu::noinline]] Glyph& FirstMet(std::uint32_t glyph, double width) {
    if (glyph >= byId.size()) byId.resize(glyph + 1, nullptr);
    Glyph& met = glyphs[glyph];
    met.width = Parsed(Decimal(width, 6));
    byId[glyph] = &met;
    return met;
  }
};

// Deflates one piece at a time on a thread of its own, so that deflating a piece of a page's content and
// making the next piece take the time of the longer of the two rather than of both.
class Writer::Deflater {
 public:
  explicit Deflater(libdeflate_compressor* compressor) : compressor_(compressor), thread_([this] { Run(); }) {}
  ~Deflater() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Starts deflating data; what was started before must have been taken.
  void Start(std::string data) {
    {
      const std::lock_guard lock(mutex_);
      input_ = std::move(data);
      busy_ = true;
    }
    changed_.notify_all();
  }

  // Waits for what was started last: the bytes to write, and whether they are deflated (they are not
  // when deflating does not make them shorter). The piece's buffer comes back in spare, to make the
  // next piece in.
  std::string Take(bool& deflated, std::string& spare) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    deflated = deflated_;
    if (deflated_) {
      spare = std::move(input_);
      spare.clear();
      return std::move(output_);
    }
    return std::move(input_);
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || busy_; });
      if (stopping_) return;
      lock.unlock();
      output_.resize(libdeflate_zlib_compress_bound(compressor_, input_.size()));
      const std::size_t size =
          libdeflate_zlib_compress(compressor_, input_.data(), input_.size(), output_.data(), output_.size());
      output_.resize(size);
      lock.lock();
      deflated_ = size != 0 && size < input_.size();
      busy_ = false;
      changed_.notify_all();
    }
  }

  libdeflate_compressor* compressor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string input_;
  std::string output_;
  bool deflated_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

Writer::Writer(ByteSink sink, const DocumentInfo& info, const PageGeometry& geometry)
    : sink_(std::move(sink)), info_(info), geometry_(geometry) {
  compressor_ = libdeflate_alloc_compressor(kDeflateLevel);
  objects_.resize(kInfo + 1);
  buffer_.reserve(kOutChunk + 1024);
  content_.reserve(kContentPiece + 4096);
  // The comment of bytes above 127 tells a transfer program that the file is binary.
  Out("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

Writer::~Writer() {
  deflater_.reset();
  libdeflate_free_compressor(static_cast<libdeflate_compressor*>(compressor_));
}

int Writer::NewObject() {
  objects_.emplace_back();
  return static_cast<int>(objects_.size() - 1);
}

void Writer::Out(std::string_view bytes) {
  offset_ += bytes.size();
  if (dropping_ || failure_ != 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kOutChunk) SendBuffer();
}

void Writer::SendBuffer() {
  if (dropping_ || failure_ != 0 || buffer_.empty()) {
    buffer_.clear();
    return;
  }
  const int result = sink_(buffer_.data(), buffer_.size());
  if (result < 0) failure_ = result;
  buffer_.clear();
}

void Writer::Drop() {
  dropping_ = true;
  buffer_.clear();
  content_.clear();
}

void Writer::WriteStream(int id, std::string_view data, const std::string& extra, bool deflate) {
  std::string compressed;
  // Deflating starts by clearing tables of a few hundred kilobytes, which costs far more than a stream
  // of a few hundred bytes gains: the pages of a text of one character a line spent half their time so.
  if (data.size() < kShortestDeflated) deflate = false;
  if (deflate) {
    WritePending();
    auto* compressor = static_cast<libdeflate_compressor*>(compressor_);
    compressed.resize(libdeflate_zlib_compress_bound(compressor, data.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor, data.data(), data.size(), compressed.data(), compressed.size());
    compressed.resize(size);
    // A stream too short to gain from deflating is written as it is.
    if (size == 0 || size >= data.size()) {
      deflate = false;
    } else {
      data = compressed;
    }
  }
  WriteStreamBytes(id, data, extra, deflate);
}

void Writer::WriteStreamBytes(int id, std::string_view data, const std::string& extra, bool deflate) {
  objects_[id] = {1, offset_, 0};
  std::string head = std::to_string(id) + " 0 obj\n<<" + extra + (deflate ? "/Filter/FlateDecode" : "") + "/Length " +
                     std::to_string(data.size()) + ">>stream\n";
  Out(head);
  Out(data);
  Out("\nendstream\nendobj\n");
}

void Writer::DeflateAside(int id, std::string data, std::string extra) {
  // The stream before is written once deflated, and this one deflated while what follows is made.
  WritePending();
  if (!deflater_) deflater_ = std::make_unique<Deflater>(static_cast<libdeflate_compressor*>(compressor_));
  deflater_->Start(std::move(data));
  pendingId_ = id;
  pendingExtra_ = std::move(extra);
}

void Writer::WritePending() {
  if (pendingId_ == 0) return;
  bool deflated = false;
  std::string spare;
  const std::string bytes = deflater_->Take(deflated, spare);
  WriteStreamBytes(pendingId_, bytes, pendingExtra_, deflated);
  pendingId_ = 0;
  if (content_.empty() && spare.capacity() > content_.capacity()) std::swap(content_, spare);
}

void Writer::WriteSmall(int id, std::string text) {
  smallBytes_ += text.size();
  small_.emplace_back(id, std::move(text));
  if (small_.size() >= kSmallObjects || smallBytes_ >= kSmallBytes) FlushSmall();
}

void Writer::FlushSmall() {
  if (small_.empty()) return;
  const int id = NewObject();
  std::string header;
  std::string body;
  for (std::uint32_t i = 0; i < small_.size(); ++i) {
    header += std::to_string(small_[i].first) + ' ' + std::to_string(body.size()) + ' ';
    body += small_[i].second;
    body += '\n';
    objects_[small_[i].first] = {2, static_cast<std::uint64_t>(id), i};
  }
  const std::string extra =
      "/Type/ObjStm/N " + std::to_string(small_.size()) + "/First " + std::to_string(header.size());
  if (dropping_ || header.size() + body.size() < kShortestDeflated) {
    WriteStream(id, header + body, extra);
  } else {
    DeflateAside(id, header + body, extra);
  }
  small_.clear();
  smallBytes_ = 0;
}

int Writer::FaceOf(const QRawFont& raw) {
  if (!raw.isValid()) return -1;
  const QByteArray head = raw.fontTable("head");
  if (head.size() < 54) return -1;
  std::string key = (raw.familyName() + u'\n' + raw.styleName() + u'\n' + QString::number(raw.weight()) + u'\n' +
                     QString::number(static_cast<int>(raw.style())) + u'\n')
                        .toStdString();
  key.append(head.constData(), static_cast<std::size_t>(head.size()));
  if (auto it = faceKeys_.find(key); it != faceKeys_.end()) return it->second;
  auto face = std::make_unique<Face>();
  face->raw = raw;
  face->key = key;
  face->number = static_cast<int>(faces_.size()) + 1;
  const QList<quint32> blank = raw.glyphIndexesForString(QStringLiteral(" "));
  face->blank = blank.isEmpty() ? 0 : blank.front();
  faces_.push_back(std::move(face));
  const int index = static_cast<int>(faces_.size()) - 1;
  faceKeys_.emplace(std::move(key), index);
  return index;
}

std::uint32_t Writer::BlankOf(int face) const {
  return faces_[static_cast<std::size_t>(face)]->blank;
}

void Writer::BeginPage() {
  if (pageOpen_) return;
  pageOpen_ = true;
  pages_.push_back(NewObject());
  content_.clear();
  contentIds_.clear();
  inText_ = false;
  textFace_ = -1;
  textEmbolden_ = 0;
  lineX_ = 0;
  lineY_ = 0;
  leading_ = 0;
  lineSlanted_ = false;
  if (pageStart_.empty()) {
    // Device units to points, y upwards from the origin; the clip keeps the page inside the printable
    // area. Every page starts alike.
    const PageGeometry& g = geometry_;
    pageStart_ = "q " + Decimal(g.pointsPerUnit, 9) + " 0 0 " + Decimal(g.pointsPerUnit, 9) + ' ' +
                 Decimal(g.originX, 6) + ' ' + Decimal(g.heightPoints - g.originY, 6) + " cm\n0 " +
                 Decimal(-g.clipHeight, 6) + ' ' + Decimal(g.clipWidth, 6) + ' ' + Decimal(g.clipHeight, 6) +
                 " re W n\n";
  }
  content_ += pageStart_;
}

void Writer::EnsurePage() {
  if (!pageOpen_) BeginPage();
}

void Writer::EndText() {
  if (!inText_) return;
  content_ += "ET\n";
  inText_ = false;
}

namespace {

void AppendCode(std::string& s, std::uint32_t glyph) {
  for (const char c : {static_cast<char>(glyph >> 8 & 0xFF), static_cast<char>(glyph & 0xFF)}) {
    switch (c) {
      case '(':
      case ')':
      case '\\':
        s += '\\';
        s += c;
        break;
      case '\r':
        s += "\\r";
        break;
      case '\n':
        s += "\\n";
        break;
      default:
        s += c;
    }
  }
}

}  // namespace

double Writer::PlaceTolerance() const {
  return kPlaceTolerancePoints / geometry_.pointsPerUnit * kPlaceSteps;
}

const std::string& Writer::AdjustText(double value) {
  for (const auto& [written, text] : adjusts_) {
    if (written == value) return text;
  }
  newerAdjust_ = (newerAdjust_ + 1) % std::size(adjusts_);
  adjusts_[newerAdjust_] = {value, ')' + Decimal(value, 6) + '('};
  return adjusts_[newerAdjust_].second;
}

const Writer::TextSize& Writer::SizeOf(double emUnits) {
  for (const TextSize& size : sizes_) {
    if (size.em == emUnits) return size;
  }
  newerSize_ = 1 - newerSize_;
  TextSize& size = sizes_[newerSize_];
  size.em = emUnits;
  size.written = Decimal(emUnits, 6);
  size.value = Parsed(size.written);
  const double unitSteps = size.value / 1000 * kPlaceSteps;
  size.adjustDecimals =
      size.value > 0 ? std::clamp(static_cast<int>(std::ceil(std::log10(4 * unitSteps / PlaceTolerance()))), 0, 6) : 0;
  return size;
}

void Writer::ShowGlyphs(int faceIndex, double emUnits, const std::vector<PlacedGlyph>& glyphs, double blankWidth,
                        double slant, double embolden) {
  if (glyphs.empty() || dropping_) return;
  EnsurePage();
  Face& face = *faces_[static_cast<std::size_t>(faceIndex)];
  if (!inText_) {
    // A text object starts at the origin, upright.
    content_ += "BT\n";
    inText_ = true;
    lineX_ = 0;
    lineY_ = 0;
    lineSlanted_ = false;
  }
  if (!face.wide) {
    for (const PlacedGlyph& g : glyphs) {
      if (!face.Code(face.Met(g.glyph, g.width), g.glyph, g.unicode)) {
        face.wide = true;
        break;
      }
    }
  }
  const bool wide = face.wide;
  face.usedNarrow = face.usedNarrow || !wide;
  const int font = faceIndex * 2 + (wide ? 1 : 0);
  const TextSize& size = SizeOf(emUnits);
  if (font != textFace_ || size.written != textSize_) {
    content_ += "/F";
    content_ += std::to_string(face.number);
    content_ += wide ? "w " : " ";
    content_ += size.written;
    content_ += " Tf\n";
    textFace_ = font;
    textSize_ = size.written;
    lastAdjust_ = 0;
  }
  if (embolden != textEmbolden_) {
    content_ += embolden > 0 ? "2 Tr " + Decimal(embolden, 4) + " w\n" : "0 Tr\n";
    textEmbolden_ = embolden;
  }
  const double sizeValue = size.value;
  if (sizeValue <= 0) return;
  // As the widths are written, so that whole blanks are the glyphs' own widths.
  blankWidth = std::nearbyint(blankWidth * 1e6) / 1e6;
  // In steps of a place: how far a glyph may be from its place.
  const double tolerance = PlaceTolerance();
  const double unitSteps = sizeValue / 1000 * kPlaceSteps;
  const int adjustDecimals = size.adjustDecimals;

  std::size_t i = 0;
  while (i < glyphs.size()) {
    const PlacedGlyph& first = glyphs[i];
    const std::int64_t x = first.x;
    const std::int64_t y = -first.y;
    bool nextLine = false;
    if (slant != 0 || lineSlanted_) {
      content_ += "1 0 " + Decimal(slant, 4) + " 1 " + FixedPlace(x) + ' ' + FixedPlace(y) + " Tm\n";
      lineSlanted_ = slant != 0;
    } else {
      const std::int64_t dx = x - lineX_;
      const std::int64_t dy = y - lineY_;
      if (dx == 0 && dy < 0 && (leading_ == 0 || -dy == leading_)) {
        if (leading_ == 0) content_ += FixedPlace(-dy) + " TL\n";
        leading_ = -dy;
        nextLine = true;
      } else {
        content_ += FixedPlace(dx);
        content_ += ' ';
        content_ += FixedPlace(dy);
        content_ += " Td\n";
      }
    }
    lineX_ = x;
    lineY_ = y;

    // The string, split where a glyph needs a nudge to its place.
    // It goes straight into the content; an array's bracket is put before it once a nudge shows that
    // it needs one.
    const std::size_t start = content_.size();
    std::string& shown = content_;
    shown += '(';
    bool adjusted = false;
    double viewer = static_cast<double>(x);
    std::size_t j = i;
    for (; j < glyphs.size(); ++j) {
      const PlacedGlyph& g = glyphs[j];
      if (g.y != first.y) break;
      Face::Glyph& met = face.Met(g.glyph, g.width);
      if (met.unicode == 0) met.unicode = g.unicode;
      if (j > i) {
        const double off = viewer - static_cast<double>(g.x);
        if (std::abs(off) > tolerance) {
          // The nudge that the last one was, where it does, else the widths of the blanks that the gap
          // is, else the one that puts the glyph in its place: the gaps of a face's blanks then read
          // alike, and deflate well. It is rounded as it is written, so that the viewer's place is
          // followed exactly.
          double value = lastAdjust_;
          if (value == 0 || std::abs(off - value * unitSteps) > tolerance) {
            const double blanks = blankWidth > 0 ? std::round(-off / unitSteps / blankWidth) : 0;
            if (blanks >= 1 && std::abs(off + blanks * blankWidth * unitSteps) <= tolerance) {
              value = -blanks * blankWidth;
            } else {
              const double scale = kPowersOfTen[adjustDecimals];
              value = std::round(off / unitSteps * scale) / scale;
            }
          }
          if (value != 0) {
            shown += AdjustText(value);
            viewer -= value * unitSteps;
            lastAdjust_ = value;
            adjusted = true;
          }
        }
      }
      if (wide) {
        AppendCode(shown, g.glyph);
      } else {
        shown += static_cast<char>(met.code);
      }
      viewer += met.width * unitSteps;
    }
    shown += ')';
    if (adjusted) {
      content_.insert(start, nextLine ? "T*[" : "[");
      content_ += "]TJ\n";
    } else {
      content_ += nextLine ? "'\n" : "Tj\n";
    }
    i = j;
  }
  if (content_.size() >= kContentPiece) FlushContent(false);
}

void Writer::FillPath(const QPainterPath& path) {
  if (path.isEmpty() || dropping_) return;
  EnsurePage();
  EndText();
  std::string& s = content_;
  auto point = [&](double px, double py) { s += Decimal(px, 4) + ' ' + Decimal(-py, 4) + ' '; };
  for (int k = 0; k < path.elementCount(); ++k) {
    const QPainterPath::Element e = path.elementAt(k);
    if (e.isMoveTo()) {
      if (k > 0) s += "h ";
      point(e.x, e.y);
      s += "m\n";
    } else if (e.isLineTo()) {
      point(e.x, e.y);
      s += "l\n";
    } else if (e.isCurveTo() && k + 2 < path.elementCount()) {
      const QPainterPath::Element c2 = path.elementAt(k + 1);
      const QPainterPath::Element end = path.elementAt(k + 2);
      point(e.x, e.y);
      point(c2.x, c2.y);
      point(end.x, end.y);
      s += "c\n";
      k += 2;
    }
  }
  s += path.fillRule() == Qt::OddEvenFill ? "h f*\n" : "h f\n";
  if (content_.size() >= kContentPiece) FlushContent(false);
}

void Writer::StrokeLine(double x0, double y0, double x1, double y1, double width, const double rgb[3]) {
  if (dropping_) return;
  EnsurePage();
  EndText();
  content_ += "q " + Decimal(rgb[0], 4) + ' ' + Decimal(rgb[1], 4) + ' ' + Decimal(rgb[2], 4) + " RG " +
              Decimal(width, 4) + " w " + Decimal(x0, 4) + ' ' + Decimal(-y0, 4) + " m " + Decimal(x1, 4) + ' ' +
              Decimal(-y1, 4) + " l S Q\n";
}

void Writer::Frame(double left, double top, double right, double bottom, double width, const double rgb[3], bool fill) {
  if (dropping_) return;
  EnsurePage();
  EndText();
  content_ += "q " + Decimal(rgb[0], 4) + ' ' + Decimal(rgb[1], 4) + ' ' + Decimal(rgb[2], 4) + " RG " +
              (fill ? "1 g " : "") + Decimal(width, 4) + " w " + Decimal(left, 4) + ' ' + Decimal(-bottom, 4) + ' ' +
              Decimal(right - left, 4) + ' ' + Decimal(bottom - top, 4) + (fill ? " re B Q\n" : " re S Q\n");
}

void Writer::FlushContent(bool pageEnds) {
  if (content_.empty() && !pageEnds) return;
  const int id = NewObject();
  contentIds_.push_back(id);
  if (content_.size() < kShortestDeflated || dropping_) {
    WriteStream(id, content_, "");
    content_.clear();
  } else {
    std::string piece;
    piece.reserve(kContentPiece + 4096);
    std::swap(piece, content_);
    DeflateAside(id, std::move(piece), "");
  }
  // A piece ends between operators; the text object and the state go on in the next piece.
  (void)pageEnds;
}

int Writer::EndPage() {
  if (!pageOpen_) return failure_;
  EndText();
  content_ += "Q\n";
  FlushContent(true);
  std::string contents;
  if (contentIds_.size() == 1) {
    contents = std::to_string(contentIds_.front()) + " 0 R";
  } else {
    contents = "[";
    for (const int id : contentIds_) contents += std::to_string(id) + " 0 R ";
    contents += ']';
  }
  WriteSmall(pages_.back(), "<</Type/Page/Parent 2 0 R/Contents " + contents + ">>");
  pageOpen_ = false;
  return failure_;
}

void Writer::WriteFace(Face& face) {
  RawTables tables(face.raw);
  hb_face_t* original = hb_face_create_for_tables(RawTables::Reference, &tables, nullptr);
  const unsigned upem = std::max(1u, hb_face_get_upem(original));
  const double scale = 1000.0 / upem;

  // The text that a glyph met only in shaped text stands for, from the face's own map.
  bool unknown = false;
  for (const auto& [glyph, info] : face.glyphs) unknown = unknown || info.unicode == 0;
  if (unknown) {
    hb_font_t* font = hb_font_create(original);
    hb_set_t* unicodes = hb_set_create();
    hb_face_collect_unicodes(original, unicodes);
    hb_codepoint_t u = HB_SET_VALUE_INVALID;
    while (hb_set_next(unicodes, &u)) {
      hb_codepoint_t glyph = 0;
      if (!hb_font_get_nominal_glyph(font, u, &glyph)) continue;
      auto it = face.glyphs.find(glyph);
      // A radical or a compatibility ideograph yields to the ideograph of the same glyph.
      const auto compatibility = [](char32_t c) { return (c >= 0x2E80 && c < 0x2FE0) || (c >= 0xF900 && c < 0xFB00); };
      if (it != face.glyphs.end() && (it->second.unicode == 0 || compatibility(it->second.unicode)) &&
          !compatibility(u))
        it->second.unicode = u;
    }
    hb_set_destroy(unicodes);
    hb_font_destroy(font);
  }

  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_face_t* subset = nullptr;
  if (input != nullptr) {
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    hb_set_add(glyphSet, 0);
    for (const auto& [glyph, info] : face.glyphs) hb_set_add(glyphSet, glyph);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "mort", "kerx", "DSIG",
                            "vhea", "vmtx", "VORG", "COLR", "CPAL", "SVG ", "sbix", "CBDT", "CBLC", "EBDT", "EBLC"}) {
      hb_set_add(dropped, hb_tag_from_string(tag, 4));
    }
    subset = hb_subset_or_fail(original, input);
    hb_subset_input_destroy(input);
  }
  hb_blob_t* program = subset != nullptr ? hb_face_reference_blob(subset) : hb_blob_get_empty();
  unsigned programSize = 0;
  const char* programData = hb_blob_get_data(program, &programSize);
  hb_blob_t* cff = subset != nullptr ? hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' ')) : nullptr;
  const bool isCff = cff != nullptr && hb_blob_get_length(cff) > 0;
  if (cff != nullptr) hb_blob_destroy(cff);

  // The face's real name, tagged as a subset by the glyphs it holds.
  char nameBuffer[128] = {};
  unsigned nameLength = sizeof nameBuffer;
  hb_ot_name_get_utf8(original, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &nameLength, nameBuffer);
  std::string name(nameBuffer, std::strlen(nameBuffer));
  if (name.empty()) name = face.raw.familyName().remove(u' ').toStdString();
  if (name.empty()) name = "Face" + std::to_string(face.number);
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
  for (const char c : face.key) mix(static_cast<unsigned char>(c));
  for (const auto& [glyph, info] : face.glyphs) mix(glyph);
  std::string tag;
  for (int k = 0; k < 6; ++k) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  const std::string baseFont = PdfName(tag + '+' + name);

  const QByteArray head = face.raw.fontTable("head");
  const QByteArray hhea = face.raw.fontTable("hhea");
  const QByteArray os2 = face.raw.fontTable("OS/2");
  const QByteArray post = face.raw.fontTable("post");
  double ascent = SignedBe16(hhea, 4);
  double descent = SignedBe16(hhea, 6);
  if (ascent == 0 && descent == 0 && os2.size() >= 72) {
    ascent = SignedBe16(os2, 68);
    descent = SignedBe16(os2, 70);
  }
  const double capHeight = os2.size() >= 90 && Be16(os2, 0) >= 2 ? SignedBe16(os2, 88) : ascent;
  const double italicAngle = post.size() >= 8 ? SignedBe16(post, 4) + Be16(post, 6) / 65536.0 : 0;
  const bool fixedPitch = post.size() >= 16 && (Be16(post, 12) != 0 || Be16(post, 14) != 0);
  const int flags = 4 | (fixedPitch ? 1 : 0) | (italicAngle != 0 ? 64 : 0);

  const int cidFont = NewObject();
  const int descriptor = NewObject();
  const int file = NewObject();

  if (programSize > 0) {
    WriteStream(file, std::string_view(programData, programSize),
                isCff ? "/Subtype/OpenType" : "/Length1 " + std::to_string(programSize));
  }
  hb_blob_destroy(program);

  WriteSmall(
      descriptor,
      "<</Type/FontDescriptor/FontName/" + baseFont + "/Flags " + std::to_string(flags) + "/FontBBox[" +
          Decimal(SignedBe16(head, 36) * scale, 3) + ' ' + Decimal(SignedBe16(head, 38) * scale, 3) + ' ' +
          Decimal(SignedBe16(head, 40) * scale, 3) + ' ' + Decimal(SignedBe16(head, 42) * scale, 3) + "]/ItalicAngle " +
          Decimal(italicAngle, 3) + "/Ascent " + Decimal(ascent * scale, 3) + "/Descent " +
          Decimal(descent * scale, 3) + "/CapHeight " + Decimal(capHeight * scale, 3) + "/StemV 80" +
          (programSize > 0 ? (isCff ? "/FontFile3 " : "/FontFile2 ") + std::to_string(file) + " 0 R" : std::string()) +
          ">>");

  // Widths as the advances that placed the glyphs, in runs of consecutive glyphs.
  std::string widths = "[";
  std::uint32_t expected = 0;
  bool open = false;
  for (const auto& [glyph, info] : face.glyphs) {
    if (!open || glyph != expected) {
      if (open) widths += ']';
      widths += std::to_string(glyph) + '[';
      open = true;
    } else {
      widths += ' ';
    }
    widths += Decimal(info.width, 6);
    expected = glyph + 1;
  }
  if (open) widths += ']';
  widths += ']';
  WriteSmall(cidFont,
             std::string("<</Type/Font/Subtype/") + (isCff ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" +
                 baseFont + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
                 std::to_string(descriptor) + " 0 R" + (isCff ? "" : "/CIDToGIDMap/Identity") + "/W" + widths + ">>");

  const std::string systemInfo = "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>";
  const auto cmapOf = [](const std::string& name, const std::string& info, int type, const char* space,
                         const char* kind, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n" + info + "def\n/CMapName/" +
                       name + " def\n/CMapType " + std::to_string(type) + " def\n1 begincodespacerange\n" + space +
                       "\nendcodespacerange\n";
    for (std::size_t k = 0; k < entries.size(); k += 100) {
      const std::size_t n = std::min<std::size_t>(100, entries.size() - k);
      cmap += std::to_string(n) + " begin" + kind + '\n';
      for (std::size_t m = k; m < k + n; ++m) cmap += entries[m].first + entries[m].second + '\n';
      cmap += std::string("end") + kind + '\n';
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    return cmap;
  };
  const auto unicodeOf = [](char32_t u) {
    std::string text = "<";
    AppendUtf16Hex(text, u);
    return text + '>';
  };
  const std::string unicodeInfo = "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>";

  if (face.usedNarrow) {
    // The one-byte codes: an encoding from each code to its glyph's id, and the text of each code.
    const int type0 = NewObject();
    const int encoding = NewObject();
    const int toUnicode = NewObject();
    std::vector<std::pair<std::string, std::string>> cids;
    std::vector<std::pair<std::string, std::string>> texts;
    for (unsigned code = 0; code < face.coded.size(); ++code) {
      if (!face.taken[code]) continue;
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", code);
      const std::uint32_t glyph = face.coded[code];
      cids.emplace_back(hex, ' ' + std::to_string(glyph));
      const auto it = face.glyphs.find(glyph);
      if (it != face.glyphs.end() && it->second.unicode != 0) texts.emplace_back(hex, unicodeOf(it->second.unicode));
    }
    const std::string encodingName = tag + "-Codes";
    WriteStream(encoding, cmapOf(encodingName, systemInfo, 1, "<00><FF>", "cidchar", cids),
                "/Type/CMap/CMapName/" + encodingName + systemInfo);
    WriteStream(toUnicode, cmapOf("Adobe-Identity-UCS", unicodeInfo, 2, "<00><FF>", "bfchar", texts), "");
    WriteSmall(type0, "<</Type/Font/Subtype/Type0/BaseFont/" + baseFont + "/Encoding " + std::to_string(encoding) +
                          " 0 R/DescendantFonts[" + std::to_string(cidFont) + " 0 R]/ToUnicode " +
                          std::to_string(toUnicode) + " 0 R>>");
    face.object = type0;
  }
  if (face.wide) {
    // The glyphs by their ids, two bytes each.
    const int type0 = NewObject();
    const int toUnicode = NewObject();
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [glyph, info] : face.glyphs) {
      if (info.unicode == 0) continue;
      char hex[16];
      std::snprintf(hex, sizeof hex, "<%04X>", glyph);
      texts.emplace_back(hex, unicodeOf(info.unicode));
    }
    WriteStream(toUnicode, cmapOf("Adobe-Identity-UCS", unicodeInfo, 2, "<0000><FFFF>", "bfchar", texts), "");
    WriteSmall(type0, "<</Type/Font/Subtype/Type0/BaseFont/" + baseFont + "/Encoding/Identity-H/DescendantFonts[" +
                          std::to_string(cidFont) + " 0 R]/ToUnicode " + std::to_string(toUnicode) + " 0 R>>");
    face.wideObject = type0;
  }

  if (subset != nullptr) hb_face_destroy(subset);
  hb_face_destroy(original);
}

int Writer::Finish() {
  if (pageOpen_) EndPage();
  std::string fonts;
  for (const auto& face : faces_) {
    if (face->glyphs.empty()) continue;
    WriteFace(*face);
    if (face->object != 0) fonts += "/F" + std::to_string(face->number) + ' ' + std::to_string(face->object) + " 0 R";
    if (face->wideObject != 0)
      fonts += "/F" + std::to_string(face->number) + "w " + std::to_string(face->wideObject) + " 0 R";
  }
  WriteSmall(kResources, "<</Font<<" + fonts + ">>/ProcSet[/PDF/Text]>>");
  std::string kids;
  for (const int page : pages_) kids += std::to_string(page) + " 0 R ";
  WriteSmall(kPages, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages_.size()) + "/MediaBox[0 0 " +
                         Decimal(geometry_.widthPoints, 4) + ' ' + Decimal(geometry_.heightPoints, 4) +
                         "]/Resources 3 0 R>>");
  WriteSmall(kCatalog, "<</Type/Catalog/Pages 2 0 R>>");
  std::string info;
  if (!info_.title.isEmpty()) info += "/Title" + TextString(info_.title);
  if (!info_.creator.isEmpty())
    info += "/Creator" + TextString(info_.creator) + "/Producer" + TextString(info_.creator);
  const std::string date = DateString(info_.created);
  info += "/CreationDate" + date + "/ModDate" + date;
  WriteSmall(kInfo, "<<" + info + ">>");
  FlushSmall();

  // The cross-reference stream, which lists itself, after every other object.
  WritePending();
  const int xref = NewObject();
  objects_[xref] = {1, offset_, 0};
  std::string entries;
  entries.reserve(objects_.size() * 7);
  for (std::size_t id = 0; id < objects_.size(); ++id) {
    const Object& o = objects_[id];
    const std::uint64_t second = id == 0 ? 0 : o.offset;
    const std::uint32_t third = id == 0 ? 65535 : o.index;
    entries += static_cast<char>(o.type);
    for (int shift = 24; shift >= 0; shift -= 8) entries += static_cast<char>(second >> shift & 0xFF);
    entries += static_cast<char>(third >> 8 & 0xFF);
    entries += static_cast<char>(third & 0xFF);
  }
  std::uint64_t idHash = 1469598103934665603ull;
  for (const char c : info) idHash = (idHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  idHash ^= offset_;
  char id[40];
  std::snprintf(id, sizeof id, "%016llX%016llX", static_cast<unsigned long long>(idHash),
                static_cast<unsigned long long>(idHash * 31 + pages_.size()));
  const std::uint64_t xrefOffset = offset_;
  WriteStream(xref, entries,
              "/Type/XRef/Size " + std::to_string(objects_.size()) + "/W[1 4 2]/Root 1 0 R/Info 4 0 R/ID[<" + id +
                  "><" + id + ">]");
  Out("startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
  SendBuffer();
  return failure_;
}

}  // namespace quira::platform::pdf
