// The file source and the line store: a file of any bytes, read as a text file and loaded, against a
// plain model of the reading rules, line by line; and loaded again with its tabs expanded.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fit/layout_settings.h"
#include "fuzz_support.h"
#include "platform/text_encoding.h"
#include "store/file_source.h"
#include "store/line_store.h"

namespace {

using namespace quira;
using fuzz::kPiece;

constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;

// A line that does not fit a piece of 511 bytes goes on in the next; a piece that the limit ends inside
// a UTF-8 sequence (a lead byte among its last three and a continuation byte after it) ends before that
// sequence instead. A line that fills its pieces exactly is followed by an empty one.
void AddPieces(std::string_view line, std::vector<std::string>& lines) {
  for (;;) {
    if (line.size() < kPiece) {
      lines.emplace_back(line);
      return;
    }
    std::size_t cut = kPiece;
    for (std::size_t back = 1; back <= 3; ++back) {
      const auto byte = static_cast<unsigned char>(line[kPiece - back]);
      if (platform::IsUtf8Continuation(byte)) continue;
      const bool continued =
          line.size() > kPiece && platform::IsUtf8Continuation(static_cast<unsigned char>(line[kPiece]));
      if (static_cast<std::size_t>(platform::Utf8SequenceLength(byte)) > back && continued) cut = kPiece - back;
      break;
    }
    lines.emplace_back(line.substr(0, cut));
    line.remove_prefix(cut);
  }
}

// The lines of a file by the reading rules: carriage returns dropped, the text ended at the first Ctrl-Z,
// lines ended by line feeds (so a last line feed is followed by an empty line), a NUL ending what is kept
// of its line. An empty file has no lines.
std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  if (bytes.empty()) return lines;
  std::string text;
  for (const char c : bytes) {
    if (c == kCtrlZ) break;
    if (c != kCarriageReturn) text += c;
  }
  std::string_view rest = text;
  for (;;) {
    const std::size_t end = rest.find('\n');
    AddPieces(rest.substr(0, end), lines);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  for (std::string& line : lines) line.resize(std::strlen(line.c_str()));
  return lines;
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

void CheckTitle(const LineStore& store, const std::string& path) {
  const std::string title = store.Line(0);
  QUIRA_CHECK(title.size() == 16 + path.size() && title.compare(16, std::string::npos, path) == 0,
              "the title is the time stamp and the path");
  QUIRA_CHECK(std::string(store.DocumentName()) == path.substr(path.rfind('/') + 1),
              "the document's name follows the path's last separator");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile& file = *new fuzz::MemoryFile;
  file.Hold(data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> model = ModelLines(bytes);

  {
    FileSource source(file.path().c_str());
    QUIRA_CHECK(!source.failed(), "a regular file opens");
    QUIRA_CHECK(source.Size() == static_cast<std::int64_t>(size), "the size counts every byte");
    testing::KeepLines keep;
    const LineStore store(source, keep);
    CheckTitle(store, file.path());
    fuzz::CheckStoredLines(store, model, size);
  }

  // The same file with its tabs expanded, as the program loads it.
  const TabExpander tabs(1 + (size > 0 ? data[0] % 60 : 7));
  FileSource source(file.path().c_str());
  const LineStore expanded(source, tabs);
  fuzz::CheckExpandedLoad(expanded, model.size(), size);
  std::string stored;
  for (int i = 1; i <= expanded.LineCount(); ++i) {
    const std::string line = expanded.Line(static_cast<std::uint16_t>(i));
    QUIRA_CHECK(line.size() <= kPiece, "an expanded line fits its buffer");
    QUIRA_CHECK(line.find('\t') == std::string::npos, "no tab is left");
    QUIRA_CHECK(line.empty() || line.back() != ' ', "no trailing blank is left");
    stored += WithoutBlanks(line);
  }
  // Expansion changes only blanks, and what a line cannot hold goes on in the next: nothing else is lost.
  std::string sourceText;
  for (const std::string& line : model) sourceText += WithoutBlanks(line);
  QUIRA_CHECK(expanded.lastError() == 206 ? sourceText.starts_with(stored) : sourceText == stored,
              "the expanded lines hold every character of the text, in order");
  return 0;
}
