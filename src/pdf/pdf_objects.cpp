// The numbers and objects of a document: numbers, names and strings as PDF writes them, objects and streams
// (deflated, some on a thread of their own), the object streams that gather the small objects, and the
// cross-reference stream that ends the document.
#include "pdf/pdf_objects.h"

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quira::platform::pdf {

// An object's index in its object stream is two bytes of the cross-reference stream's entry.
static_assert(kRowObjects <= 0xFFFF && kSmallObjects <= 0xFFFF);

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

Writer::Deflater::Deflater() : thread_([this] { Run(); }) {}

Writer::Deflater::~Deflater() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Writer::Deflater::Start(std::string data, libdeflate_compressor* compressor) {
  {
    const std::lock_guard lock(mutex_);
    input_ = std::move(data);
    compressor_ = compressor;
    busy_ = true;
  }
  changed_.notify_all();
}

std::string Writer::Deflater::Take(bool& deflated, std::string& spare) {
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

void Writer::Deflater::Run() {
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

libdeflate_compressor* Writer::CompressorAt(int level) {
  // One compressor at a time: a page's and a row stream's levels take tables of the same size, which
  // are cleared at each stream anyway, and are asked for a few times a document.
  if (level != compressorLevel_) {
    libdeflate_free_compressor(static_cast<libdeflate_compressor*>(compressor_));
    compressor_ = libdeflate_alloc_compressor(level);
    compressorLevel_ = level;
  }
  return static_cast<libdeflate_compressor*>(compressor_);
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
    auto* compressor = CompressorAt(kDeflateLevel);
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
  objects_[id] = {.offset = static_cast<std::uint32_t>(offset_), .index = 0, .type = 1};
  std::string head = std::to_string(id) + " 0 obj\n<<" + extra + (deflate ? "/Filter/FlateDecode" : "") + "/Length " +
                     std::to_string(data.size()) + ">>stream\n";
  Out(head);
  Out(data);
  Out("\nendstream\nendobj\n");
}

void Writer::DeflateAside(int id, std::string data, std::string extra) {
  // The stream before is written once deflated, and this one deflated while what follows is made.
  WritePending();
  if (!deflater_) deflater_ = std::make_unique<Deflater>();
  deflater_->Start(std::move(data), CompressorAt(kDeflateLevel));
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
    objects_[small_[i].first] = {
        .offset = static_cast<std::uint32_t>(id), .index = static_cast<std::uint16_t>(i), .type = 2};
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

void Writer::WriteRowStream(int id, std::string data, std::size_t columns, const std::string& extra) {
  // Each row as the PNG filter "Up" gives it: its type, then each byte less the one above it. The rows
  // take the data's place, the last first, so that the rows above are still there to be taken from.
  data.append((columns - data.size() % columns) % columns, ' ');
  const std::size_t count = data.size() / columns;
  data.resize(count * (columns + 1));
  std::string row(columns + 1, '\x02');
  for (std::size_t r = count; r-- > 0;) {
    for (std::size_t k = 0; k < columns; ++k) {
      const auto above = r > 0 ? static_cast<unsigned char>(data[(r - 1) * columns + k]) : 0;
      row[k + 1] = static_cast<char>(static_cast<unsigned char>(data[r * columns + k]) - above);
    }
    data.replace(r * (columns + 1), columns + 1, row);
  }
  WritePending();
  auto* compressor = CompressorAt(kRowDeflateLevel);
  // Rows alike deflate to a small part of their size: a buffer of the bound, as large as the rows, is
  // taken only where that part does not hold them.
  std::string compressed(data.size() / 4 + 1024, '\0');
  std::size_t size =
      libdeflate_zlib_compress(compressor, data.data(), data.size(), compressed.data(), compressed.size());
  if (size == 0) {
    compressed.assign(libdeflate_zlib_compress_bound(compressor, data.size()), '\0');
    size = libdeflate_zlib_compress(compressor, data.data(), data.size(), compressed.data(), compressed.size());
  }
  compressed.resize(size);
  WriteStreamBytes(id, compressed, extra + "/DecodeParms<</Predictor 12/Columns " + std::to_string(columns) + ">>",
                   true);
}

void Writer::WriteRows(std::vector<std::pair<int, std::string>>&& objects, std::size_t width) {
  // Each object's text is let go once it is in its stream, the second time it is asked for.
  std::vector<bool> asked(objects.size());
  WriteRows(objects.size(), width, [&objects, &asked](std::size_t k, std::string& text) {
    text += objects[k].second;
    if (asked[k]) std::string().swap(objects[k].second);
    asked[k] = true;
    return objects[k].first;
  });
  objects.clear();
}

void Writer::WriteRows(std::size_t count, std::size_t width,
                       const std::function<int(std::size_t, std::string&)>& object) {
  const auto rounded = [width](std::size_t size) { return (size + width - 1) / width * width; };
  std::vector<int> ids;
  std::vector<std::size_t> offsets;
  std::string text;
  for (std::size_t start = 0; start < count; start += kRowObjects) {
    const std::size_t end = std::min(count, start + kRowObjects);
    const int stream = NewObject();
    ids.clear();
    offsets.clear();
    std::size_t body = 0;
    int most = 0;
    for (std::size_t k = start; k < end; ++k) {
      text.clear();
      ids.push_back(object(k, text));
      offsets.push_back(body);
      body += rounded(text.size() + 1);
      most = std::max(most, ids.back());
    }
    // An object of many rows is not held twice.
    if (text.capacity() > width * 64) std::string().swap(text);
    // The header, a pair a row where a pair fits in one, its numbers lined up.
    const std::size_t idDigits = std::to_string(most).size();
    const std::size_t offsetDigits = std::to_string(body).size();
    std::string data;
    // The header, the objects and the rows' types, which the rows take at their place.
    data.reserve(((end - start) * width + body + width) / width * (width + 1) + width + 1);
    for (std::size_t k = start; k < end; ++k) {
      std::string pair = std::to_string(ids[k - start]);
      pair.insert(0, idDigits - pair.size(), ' ');
      const std::string offset = std::to_string(offsets[k - start]);
      pair += std::string(offsetDigits - offset.size() + 1, ' ') + offset;
      data += pair;
      data.append(pair.size() + 1 <= width ? width - pair.size() : 1, ' ');
      data.back() = '\n';
      objects_[ids[k - start]] = {
          .offset = static_cast<std::uint32_t>(stream), .index = static_cast<std::uint16_t>(k - start), .type = 2};
    }
    data.append((width - data.size() % width) % width, ' ');
    const std::size_t first = data.size();
    for (std::size_t k = start; k < end; ++k) {
      const std::size_t at = data.size();
      object(k, data);
      const std::size_t size = data.size() - at;
      data.append(rounded(size + 1) - size, ' ');
      data.back() = '\n';
    }
    WriteRowStream(stream, std::move(data), width,
                   "/Type/ObjStm/N " + std::to_string(end - start) + "/First " + std::to_string(first));
  }
}

void Writer::WriteXref(const std::string& info) {
  // The cross-reference stream, which lists itself, after every other object.
  WritePending();
  const int xref = NewObject();
  objects_[xref] = {.offset = static_cast<std::uint32_t>(offset_), .index = 0, .type = 1};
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
  // Each entry differs from the one above in a byte or two.
  WriteRowStream(xref, std::move(entries), 7,
                 "/Type/XRef/Size " + std::to_string(objects_.size()) + "/W[1 4 2]/Root 1 0 R/Info 4 0 R/ID[<" + id +
                     "><" + id + ">]");
  Out("startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
}

}  // namespace quira::platform::pdf
