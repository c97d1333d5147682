// The document and its pages: what a page starts with, the pieces its content goes out in, the page
// objects, and the objects that end the document. How the objects are written is in pdf_objects.cpp,
// the fonts in pdf_fonts.cpp and a page's text and paths in pdf_text.cpp.
#include "pdf/pdf_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"

namespace quira::platform::pdf {

Writer::Writer(ByteSink sink, const DocumentInfo& info, const PageGeometry& geometry)
    : sink_(std::move(sink)), info_(info), geometry_(geometry) {
  compressor_ = libdeflate_alloc_compressor(kDeflateLevel);
  compressorLevel_ = kDeflateLevel;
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
  mcid_ = 0;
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
  // What was marked ends with its page.
  CloseMark();
  wanted_ = Mark::None;
  lineStarted_ = false;
  actualText_.clear();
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
  // The page's marked sequences are found in the structure under its index.
  const std::string parents = mcid_ > 0 ? "/StructParents " + std::to_string(pages_.size() - 1) : "";
  WriteSmall(pages_.back(), "<</Type/Page/Parent 2 0 R/Contents " + contents + parents + ">>");
  pageOpen_ = false;
  // The lines go into the structure a stream's worth at a time, so that a long document keeps few.
  if (lines_.size() >= kRowObjects) WriteLines();
  return failure_;
}

int Writer::Finish() {
  if (pageOpen_) EndPage();
  // The structure first, whose lines are then let go before the faces are subset.
  const int structure = marked_ ? WriteStructure() : 0;
  std::deque<MarkedLine>().swap(lines_);
  std::vector<std::pair<std::uint64_t, std::uint32_t>>().swap(elementRuns_);
  std::vector<std::pair<std::uint32_t, int>>().swap(pageParents_);
  const std::string fonts = WriteFonts();
  WriteSmall(kResources, "<</Font<<" + fonts + ">>/ProcSet[/PDF/Text]>>");
  std::string kids;
  for (const int page : pages_) kids += std::to_string(page) + " 0 R ";
  WriteSmall(kPages, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages_.size()) + "/MediaBox[0 0 " +
                         Decimal(geometry_.widthPoints, 4) + ' ' + Decimal(geometry_.heightPoints, 4) +
                         "]/Resources 3 0 R>>");
  // The document's information, also as XMP metadata, which viewers and file managers read.
  const QDateTime when = info_.created.isValid() ? info_.created : QDateTime::currentDateTime();
  const int metadata = NewObject();
  WriteStream(metadata, Metadata(when), "/Type/Metadata/Subtype/XML", false);
  std::string catalog = "<</Type/Catalog/Pages 2 0 R/Metadata " + std::to_string(metadata) + " 0 R";
  if (marked_) {
    catalog += "/MarkInfo<</Marked true>>/StructTreeRoot " + std::to_string(structure) + " 0 R";
  }
  bool plainLanguage = !info_.language.isEmpty();
  for (const QChar c : info_.language)
    plainLanguage = plainLanguage && (c.isLetterOrNumber() || c == u'-') && c.unicode() < 0x80;
  if (plainLanguage) catalog += "/Lang(" + info_.language.toStdString() + ')';
  // A viewer shows the document's title rather than the name of its file.
  if (!info_.title.isEmpty()) catalog += "/ViewerPreferences<</DisplayDocTitle true>>";
  WriteSmall(kCatalog, catalog + ">>");
  std::string info;
  if (!info_.title.isEmpty()) info += "/Title" + TextString(info_.title);
  if (!info_.creator.isEmpty())
    info += "/Creator" + TextString(info_.creator) + "/Producer" + TextString(info_.creator);
  const std::string date = DateString(when);
  info += "/CreationDate" + date + "/ModDate" + date;
  WriteSmall(kInfo, "<<" + info + ">>");
  FlushSmall();
  WriteXref(info);
  SendBuffer();
  return failure_;
}

namespace {

// Text for XML: its markup characters as references.
std::string XmlText(const QString& text) {
  std::string out;
  for (const char c : text.toStdString()) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // XML takes no control characters but the blanks.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
    }
  }
  return out;
}

// A number padded with blanks on the left to width characters, so that alike rows differ only in their
// digits.
void AppendPadded(std::string& out, std::uint64_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out += digits;
}

std::size_t DigitsOf(std::uint64_t value) {
  return std::to_string(value).size();
}

}  // namespace

std::string Writer::Metadata(const QDateTime& when) const {
  const QString date = when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate);
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
      "<dc:format>application/pdf</dc:format>\n";
  if (!info_.title.isEmpty()) {
    xmp += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(info_.title) +
           "</rdf:li></rdf:Alt></dc:title>\n";
  }
  if (!info_.language.isEmpty()) {
    xmp += "<dc:language><rdf:Bag><rdf:li>" + XmlText(info_.language) + "</rdf:li></rdf:Bag></dc:language>\n";
  }
  if (!info_.creator.isEmpty()) {
    xmp += "<xmp:CreatorTool>" + XmlText(info_.creator) + "</xmp:CreatorTool>\n<pdf:Producer>" +
           XmlText(info_.creator) + "</pdf:Producer>\n";
  }
  const std::string stamp = XmlText(date);
  xmp += "<xmp:CreateDate>" + stamp + "</xmp:CreateDate>\n<xmp:ModifyDate>" + stamp +
         "</xmp:ModifyDate>\n<xmp:MetadataDate>" + stamp +
         "</xmp:MetadataDate>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"r\"?>";
  return xmp;
}

void Writer::WriteLines() {
  if (lines_.empty()) return;
  // The lines, a paragraph each, in the order they were drawn (column by column, page by page), and the
  // parent arrays of their pages, by which a page's marked sequences lead back to their lines. The lines
  // are alike but for their page and marked sequences: rows of one width.
  if (document_ == 0) document_ = NewObject();
  const auto first = static_cast<std::uint64_t>(objects_.size());
  for (std::size_t k = 0; k < lines_.size(); ++k) NewObject();
  elementRuns_.emplace_back(first, static_cast<std::uint32_t>(lines_.size()));
  std::vector<std::pair<std::uint32_t, int>> arrays;
  for (const MarkedLine& line : lines_) {
    if (arrays.empty() || arrays.back().first != line.page) arrays.emplace_back(line.page, NewObject());
  }
  std::uint32_t mostMcid = 0;
  for (const MarkedLine& line : lines_) mostMcid = std::max(mostMcid, line.mcid + line.count);
  const std::size_t idDigits = DigitsOf(objects_.size());
  const std::size_t mcidDigits = DigitsOf(mostMcid);
  const std::string parent = "<</S/P/P " + std::to_string(document_) + " 0 R/Pg ";
  // A line's text, made again each time it is asked for rather than held.
  const auto element = [&](std::size_t k, std::string& text) {
    const MarkedLine& line = lines_[k];
    text += parent;
    AppendPadded(text, static_cast<std::uint64_t>(pages_[line.page]), idDigits);
    text += " 0 R/K";
    if (line.count == 1) {
      text += ' ';
      AppendPadded(text, line.mcid, mcidDigits);
    } else {
      text += '[';
      for (std::uint32_t m = 0; m < line.count; ++m) text += std::to_string(line.mcid + m) + ' ';
      text += ']';
    }
    text += ">>";
    return static_cast<int>(first + k);
  };
  std::size_t width = 0;
  std::string text;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    text.clear();
    element(k, text);
    width = std::max(width, text.size() + 1);
  }
  WriteRows(lines_.size(), width, element);
  std::vector<std::pair<int, std::string>> objects;

  // A page's parent array: a reference a row, its line's for each of its marked sequences.
  const std::size_t refWidth = idDigits + 5;
  std::size_t k = 0;
  for (const auto& [page, id] : arrays) {
    std::string text = "[";
    text.append(refWidth - 1, ' ');
    for (; k < lines_.size() && lines_[k].page == page; ++k) {
      for (std::uint32_t m = 0; m < lines_[k].count; ++m) {
        text += '\n';
        AppendPadded(text, first + k, idDigits);
        text += " 0 R";
      }
    }
    text += ']';
    objects.emplace_back(id, std::move(text));
    pageParents_.emplace_back(page, id);
  }
  WriteRows(std::move(objects), refWidth);
  lines_.clear();
}

int Writer::WriteStructure() {
  WriteLines();
  // A document that marked only the page's own drawing has a Document with no children.
  if (document_ == 0) document_ = NewObject();
  const int root = NewObject();
  const int parentTree = NewObject();
  const std::size_t idDigits = DigitsOf(objects_.size());

  // The document's children, a reference a row.
  const std::size_t refWidth = idDigits + 5;
  std::string kids = "<</S/Document/P " + std::to_string(root) + " 0 R/K[";
  kids.append((refWidth - kids.size() % refWidth) % refWidth, ' ');
  std::size_t count = 0;
  for (const auto& run : elementRuns_) count += run.second;
  kids.reserve(kids.size() + (count + 1) * refWidth);
  for (const auto& [first, lines] : elementRuns_) {
    for (std::uint32_t k = 0; k < lines; ++k) {
      kids += '\n';
      AppendPadded(kids, first + k, idDigits);
      kids += " 0 R";
    }
  }
  kids += "]>>";
  std::vector<std::pair<int, std::string>> one;
  one.emplace_back(document_, std::move(kids));
  WriteRows(std::move(one), refWidth);
  one.clear();

  // The parent tree: each page's index and its parent array, a pair a row.
  const std::size_t pairWidth = 2 * idDigits + 6;
  std::string parents = "<</Nums[";
  parents.append((pairWidth - parents.size() % pairWidth) % pairWidth, ' ');
  for (const auto& [page, array] : pageParents_) {
    parents += '\n';
    AppendPadded(parents, page, idDigits);
    parents += ' ';
    AppendPadded(parents, static_cast<std::uint64_t>(array), idDigits);
    parents += " 0 R";
  }
  parents += "]>>";
  one.emplace_back(parentTree, std::move(parents));
  WriteRows(std::move(one), pairWidth);
  WriteSmall(root, "<</Type/StructTreeRoot/K " + std::to_string(document_) + " 0 R/ParentTree " +
                       std::to_string(parentTree) + " 0 R/ParentTreeNextKey " + std::to_string(pages_.size()) + ">>");
  return root;
}

}  // namespace quira::platform::pdf
