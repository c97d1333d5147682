// The fonts of a document: each face is embedded as a subset of the glyphs that the pages show, under a
// font of its one-byte codes and, once those are all taken, a font of its glyphs by their ids, each with
// the widths that placed the glyphs and a map back to the characters that they stand for.
#include "pdf/pdf_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/pdf_objects.h"

namespace quira::platform::pdf {
namespace {

using Glyphs = std::map<std::uint32_t, Writer::Face::Glyph>;
// A CMap's entries: a code, and the glyph or the text that it maps to.
using CMapEntries = std::vector<std::pair<std::string, std::string>>;

const char kIdentityInfo[] = "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>";
const char kUnicodeInfo[] = "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>";

std::uint16_t Be16(const QByteArray& table, int at) {
  if (at + 2 > table.size()) return 0;
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(table[at]) << 8) |
                                    static_cast<std::uint8_t>(table[at + 1]));
}

std::int16_t SignedBe16(const QByteArray& table, int at) {
  return static_cast<std::int16_t>(Be16(table, at));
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

bool SameTable(hb_face_t* face, hb_tag_t tag, const QByteArray& table) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  const bool same = !table.isEmpty() && length == static_cast<unsigned>(table.size()) &&
                    std::memcmp(data, table.constData(), length) == 0;
  hb_blob_destroy(blob);
  return same;
}

// The face of raw in the file that it was loaded from, mapped rather than read: the faces of the family that
// fontconfig lists, the one whose header and names are raw's. Null when none is, or raw came from no file.
hb_face_t* FileFaceOf(const QRawFont& raw) {
  const QByteArray family = raw.familyName().toUtf8();
  const QByteArray head = raw.fontTable("head");
  const QByteArray names = raw.fontTable("name");
  if (family.isEmpty() || head.isEmpty() || names.isEmpty()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  hb_face_t* found = nullptr;
  for (int i = 0; fonts != nullptr && i < fonts->nfont && found == nullptr; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // The index's upper half names an instance of a variable face, which is no face of the file's own.
    if ((index >> 16) != 0) continue;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(file));
    if (blob == nullptr) continue;
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    if (SameTable(face, HB_TAG('h', 'e', 'a', 'd'), head) && SameTable(face, HB_TAG('n', 'a', 'm', 'e'), names)) {
      found = face;
    } else {
      hb_face_destroy(face);
    }
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  return found;
}

// The tables of one face as HarfBuzz asks for them, each read once and kept until the face is written: from
// the face's file where it is found, which is mapped, so that only the parts that the subsetter reads are
// in memory (a face of Chinese, Japanese and Korean has 17 MB of outlines, of which a page needs a few
// glyphs), else copied from the toolkit. The subsetter asks for a table more than once and may still read
// an earlier answer's bytes after it has let that blob go, so no blob that it was given may be freed before
// the face is.
class RawTables {
 public:
  explicit RawTables(const QRawFont& raw) : raw_(raw), file_(FileFaceOf(raw)) {}
  RawTables(const RawTables&) = delete;
  RawTables& operator=(const RawTables&) = delete;
  ~RawTables() {
    for (const auto& [tag, blob] : blobs_) hb_blob_destroy(blob);
    if (file_ != nullptr) hb_face_destroy(file_);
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
    if (file_ != nullptr) {
      hb_blob_t* table = hb_face_reference_table(file_, tag);
      if (hb_blob_get_length(table) > 0) return table;
      hb_blob_destroy(table);
      return nullptr;
    }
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
  hb_face_t* file_;
  std::map<hb_tag_t, hb_blob_t*> blobs_;
};

// A face as HarfBuzz reads it, from the toolkit's tables, which outlive it.
class HbFace {
 public:
  explicit HbFace(const QRawFont& raw)
      : tables_(raw), face_(hb_face_create_for_tables(RawTables::Reference, &tables_, nullptr)) {}
  ~HbFace() { hb_face_destroy(face_); }
  HbFace(const HbFace&) = delete;
  HbFace& operator=(const HbFace&) = delete;

  hb_face_t* get() const { return face_; }

 private:
  RawTables tables_;
  hb_face_t* face_;
};

// The text that a glyph met only in shaped text stands for, from the face's own map.
void NameShapedGlyphs(hb_face_t* original, Glyphs& glyphs) {
  bool unknown = false;
  for (const auto& [glyph, info] : glyphs) unknown = unknown || info.unicode == 0;
  if (!unknown) return;
  hb_font_t* font = hb_font_create(original);
  hb_set_t* unicodes = hb_set_create();
  hb_face_collect_unicodes(original, unicodes);
  hb_codepoint_t u = HB_SET_VALUE_INVALID;
  while (hb_set_next(unicodes, &u)) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(font, u, &glyph)) continue;
    auto it = glyphs.find(glyph);
    // A radical or a compatibility ideograph yields to the ideograph of the same glyph.
    const auto compatibility = [](char32_t c) { return (c >= 0x2E80 && c < 0x2FE0) || (c >= 0xF900 && c < 0xFB00); };
    if (it != glyphs.end() && (it->second.unicode == 0 || compatibility(it->second.unicode)) && !compatibility(u))
      it->second.unicode = u;
  }
  hb_set_destroy(unicodes);
  hb_font_destroy(font);
}

// The face's program cut to the glyphs shown, which keep their ids, without hints and without the tables
// that only shaping, colour and bitmaps need; none when HarfBuzz cannot cut it. CFF outlines are written
// without subroutines: each glyph whole draws the same, and cutting the subroutines down to the glyphs
// kept takes the subsetter megabytes for a face of 65,535 glyphs (a page of Chinese or Japanese), more
// than anything else a job holds, and time.
class SubsetProgram {
 public:
  SubsetProgram(hb_face_t* original, const Glyphs& glyphs) {
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
      hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
      hb_set_add(glyphSet, 0);
      for (const auto& [glyph, info] : glyphs) hb_set_add(glyphSet, glyph);
      hb_subset_input_set_flags(
          input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_DESUBROUTINIZE);
      hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
      for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "mort", "kerx", "DSIG",
                              "vhea", "vmtx", "VORG", "COLR", "CPAL", "SVG ", "sbix", "CBDT", "CBLC", "EBDT", "EBLC"}) {
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
      }
      subset_ = hb_subset_or_fail(original, input);
      hb_subset_input_destroy(input);
    }
    program_ = subset_ != nullptr ? hb_face_reference_blob(subset_) : hb_blob_get_empty();
    hb_blob_t* cff = subset_ != nullptr ? hb_face_reference_table(subset_, HB_TAG('C', 'F', 'F', ' ')) : nullptr;
    cff_ = cff != nullptr && hb_blob_get_length(cff) > 0;
    if (cff != nullptr) hb_blob_destroy(cff);
  }
  ~SubsetProgram() {
    hb_blob_destroy(program_);
    if (subset_ != nullptr) hb_face_destroy(subset_);
  }
  SubsetProgram(const SubsetProgram&) = delete;
  SubsetProgram& operator=(const SubsetProgram&) = delete;

  std::string_view bytes() const {
    unsigned size = 0;
    const char* data = hb_blob_get_data(program_, &size);
    return {data, size};
  }
  // Whether the outlines are CFF (an OpenType font file) rather than TrueType's.
  bool isCff() const { return cff_; }

 private:
  hb_face_t* subset_ = nullptr;
  hb_blob_t* program_ = nullptr;
  bool cff_ = false;
};

// The face's real name: its PostScript name, else its family's without blanks, else its number's.
std::string FaceName(hb_face_t* original, const Writer::Face& face) {
  char nameBuffer[128] = {};
  unsigned nameLength = sizeof nameBuffer;
  hb_ot_name_get_utf8(original, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &nameLength, nameBuffer);
  std::string name(nameBuffer, std::strlen(nameBuffer));
  if (name.empty()) name = face.raw.familyName().remove(u' ').toStdString();
  if (name.empty()) name = "Face" + std::to_string(face.number);
  return name;
}

// The six capitals that tag the name of a subset, made from the face and the glyphs that it holds.
std::string SubsetTag(const Writer::Face& face) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
  for (const char c : face.key) mix(static_cast<unsigned char>(c));
  for (const auto& [glyph, info] : face.glyphs) mix(glyph);
  std::string tag;
  for (int k = 0; k < 6; ++k) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

// What a font descriptor tells of a face, in its own units but for the angle, from its head, hhea, OS/2
// and post tables.
struct FaceMetrics {
  double box[4] = {};  // xMin, yMin, xMax, yMax
  double ascent = 0;
  double descent = 0;
  double capHeight = 0;
  double italicAngle = 0;
  int flags = 0;
};

FaceMetrics MetricsOf(const QRawFont& raw) {
  const QByteArray head = raw.fontTable("head");
  const QByteArray hhea = raw.fontTable("hhea");
  const QByteArray os2 = raw.fontTable("OS/2");
  const QByteArray post = raw.fontTable("post");
  FaceMetrics m;
  for (int k = 0; k < 4; ++k) m.box[k] = SignedBe16(head, 36 + 2 * k);
  m.ascent = SignedBe16(hhea, 4);
  m.descent = SignedBe16(hhea, 6);
  if (m.ascent == 0 && m.descent == 0 && os2.size() >= 72) {
    m.ascent = SignedBe16(os2, 68);
    m.descent = SignedBe16(os2, 70);
  }
  m.capHeight = os2.size() >= 90 && Be16(os2, 0) >= 2 ? SignedBe16(os2, 88) : m.ascent;
  m.italicAngle = post.size() >= 8 ? SignedBe16(post, 4) + Be16(post, 6) / 65536.0 : 0;
  const bool fixedPitch = post.size() >= 16 && (Be16(post, 12) != 0 || Be16(post, 14) != 0);
  m.flags = 4 | (fixedPitch ? 1 : 0) | (m.italicAngle != 0 ? 64 : 0);
  return m;
}

// The font descriptor, in thousandths of the em (scale of them to a unit of the face); fontFile names
// the embedded program, when there is one.
std::string DescriptorOf(const std::string& baseFont, const FaceMetrics& m, double scale, const std::string& fontFile) {
  return "<</Type/FontDescriptor/FontName/" + baseFont + "/Flags " + std::to_string(m.flags) + "/FontBBox[" +
         Decimal(m.box[0] * scale, 3) + ' ' + Decimal(m.box[1] * scale, 3) + ' ' + Decimal(m.box[2] * scale, 3) + ' ' +
         Decimal(m.box[3] * scale, 3) + "]/ItalicAngle " + Decimal(m.italicAngle, 3) + "/Ascent " +
         Decimal(m.ascent * scale, 3) + "/Descent " + Decimal(m.descent * scale, 3) + "/CapHeight " +
         Decimal(m.capHeight * scale, 3) + "/StemV 80" + fontFile + ">>";
}

// Widths as the advances that placed the glyphs, in runs of consecutive glyphs.
std::string WidthsOf(const Glyphs& glyphs) {
  std::string widths = "[";
  std::uint32_t expected = 0;
  bool open = false;
  for (const auto& [glyph, info] : glyphs) {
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
  return widths;
}

// The CID font of the face's glyphs by their ids, which both of its fonts show.
std::string CidFontOf(const std::string& baseFont, bool isCff, int descriptor, const std::string& widths) {
  return std::string("<</Type/Font/Subtype/") + (isCff ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" + baseFont +
         kIdentityInfo + "/FontDescriptor " + std::to_string(descriptor) + " 0 R" +
         (isCff ? "" : "/CIDToGIDMap/Identity") + "/W" + widths + ">>";
}

// A CMap of type from the codes of space to what entries give them, in blocks of a hundred of kind.
std::string CMapOf(const std::string& name, const std::string& info, int type, const char* space, const char* kind,
                   const CMapEntries& entries) {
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
}

// A character as a ToUnicode map gives it: UTF-16BE in hexadecimal, in angle brackets.
std::string UnicodeOf(char32_t u) {
  std::string text = "<";
  AppendUtf16Hex(text, u);
  return text + '>';
}

// The one-byte codes of a face: the glyph of each code, and the text of each code whose glyph's is known.
void CodeEntries(const Writer::Face& face, CMapEntries& cids, CMapEntries& texts) {
  for (unsigned code = 0; code < face.coded.size(); ++code) {
    if (!face.taken[code]) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", code);
    const std::uint32_t glyph = face.coded[code];
    cids.emplace_back(hex, ' ' + std::to_string(glyph));
    const auto it = face.glyphs.find(glyph);
    if (it != face.glyphs.end() && it->second.unicode != 0) texts.emplace_back(hex, UnicodeOf(it->second.unicode));
  }
}

// The text of each glyph by its id, two bytes, where it is known.
CMapEntries GlyphTexts(const Glyphs& glyphs) {
  CMapEntries texts;
  for (const auto& [glyph, info] : glyphs) {
    if (info.unicode == 0) continue;
    char hex[16];
    std::snprintf(hex, sizeof hex, "<%04X>", glyph);
    texts.emplace_back(hex, UnicodeOf(info.unicode));
  }
  return texts;
}

}  // namespace

Writer::Face::Glyph& Writer::Face::FirstMet(std::uint32_t glyph, double width) {
  if (glyph >= byId.size()) byId.resize(glyph + 1, nullptr);
  Glyph& met = glyphs[glyph];
  met.width = Parsed(Decimal(width, 6));
  byId[glyph] = &met;
  return met;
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

std::string Writer::WriteFonts() {
  std::string fonts;
  for (const auto& face : faces_) {
    if (face->glyphs.empty()) continue;
    WriteFace(*face);
    if (face->object != 0) fonts += "/F" + std::to_string(face->number) + ' ' + std::to_string(face->object) + " 0 R";
    if (face->wideObject != 0)
      fonts += "/F" + std::to_string(face->number) + "w " + std::to_string(face->wideObject) + " 0 R";
  }
  return fonts;
}

void Writer::WriteFace(Face& face) {
  const HbFace original(face.raw);
  const unsigned upem = std::max(1u, hb_face_get_upem(original.get()));
  const double scale = 1000.0 / upem;
  NameShapedGlyphs(original.get(), face.glyphs);
  const SubsetProgram program(original.get(), face.glyphs);

  // The face's real name, tagged as a subset by the glyphs it holds.
  const std::string tag = SubsetTag(face);
  const std::string baseFont = PdfName(tag + '+' + FaceName(original.get(), face));
  const FaceMetrics metrics = MetricsOf(face.raw);

  const int cidFont = NewObject();
  const int descriptor = NewObject();
  const int file = NewObject();
  const std::string_view bytes = program.bytes();
  std::string fontFile;
  if (!bytes.empty()) {
    WriteStream(file, bytes, program.isCff() ? "/Subtype/OpenType" : "/Length1 " + std::to_string(bytes.size()));
    fontFile = (program.isCff() ? "/FontFile3 " : "/FontFile2 ") + std::to_string(file) + " 0 R";
  }
  WriteSmall(descriptor, DescriptorOf(baseFont, metrics, scale, fontFile));
  WriteSmall(cidFont, CidFontOf(baseFont, program.isCff(), descriptor, WidthsOf(face.glyphs)));
  if (face.usedNarrow) face.object = WriteCodedFont(face, tag, baseFont, cidFont);
  if (face.wide) face.wideObject = WriteIdentityFont(face, baseFont, cidFont);
}

int Writer::WriteCodedFont(const Face& face, const std::string& tag, const std::string& baseFont, int cidFont) {
  // The one-byte codes: an encoding from each code to its glyph's id, and the text of each code.
  const int type0 = NewObject();
  const int encoding = NewObject();
  const int toUnicode = NewObject();
  CMapEntries cids;
  CMapEntries texts;
  CodeEntries(face, cids, texts);
  const std::string encodingName = tag + "-Codes";
  WriteStream(encoding, CMapOf(encodingName, kIdentityInfo, 1, "<00><FF>", "cidchar", cids),
              "/Type/CMap/CMapName/" + encodingName + kIdentityInfo);
  WriteStream(toUnicode, CMapOf("Adobe-Identity-UCS", kUnicodeInfo, 2, "<00><FF>", "bfchar", texts), "");
  WriteSmall(type0, "<</Type/Font/Subtype/Type0/BaseFont/" + baseFont + "/Encoding " + std::to_string(encoding) +
                        " 0 R/DescendantFonts[" + std::to_string(cidFont) + " 0 R]/ToUnicode " +
                        std::to_string(toUnicode) + " 0 R>>");
  return type0;
}

int Writer::WriteIdentityFont(const Face& face, const std::string& baseFont, int cidFont) {
  // The glyphs by their ids, two bytes each.
  const int type0 = NewObject();
  const int toUnicode = NewObject();
  WriteStream(toUnicode,
              CMapOf("Adobe-Identity-UCS", kUnicodeInfo, 2, "<0000><FFFF>", "bfchar", GlyphTexts(face.glyphs)), "");
  WriteSmall(type0, "<</Type/Font/Subtype/Type0/BaseFont/" + baseFont + "/Encoding/Identity-H/DescendantFonts[" +
                        std::to_string(cidFont) + " 0 R]/ToUnicode " + std::to_string(toUnicode) + " 0 R>>");
  return type0;
}

}  // namespace quira::platform::pdf
