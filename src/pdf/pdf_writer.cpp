// The document and its pages: what a page starts with, the pieces its content goes out in, the page
// objects, and the objects that end the document. How the objects are written is in pdf_objects.cpp,
// the fonts in pdf_fonts.cpp and a page's text and paths in pdf_text.cpp.
#include "pdf/pdf_writer.h"

#include <libdeflate.h>

#include <utility>

#include "pdf/pdf_fonts.h"
#include "pdf/pdf_objects.h"

namespace quira::platform::pdf {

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

int Writer::Finish() {
  if (pageOpen_) EndPage();
  const std::string fonts = WriteFonts();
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
  WriteXref(info);
  SendBuffer();
  return failure_;
}

}  // namespace quira::platform::pdf
