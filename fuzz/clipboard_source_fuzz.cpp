// The clipboard source: a block of any bytes read as the clipboard's text and loaded, line by line against
// a plain model of its reading rules; and any text as the desktop gives it, made a block, against the lines
// that text has.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/clipboard.h"
#include "platform/text_encoding.h"
#include "store/clipboard_source.h"
#include "store/line_store.h"

namespace {

using namespace quira;
using fuzz::kPiece;

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// Where the first piece of a line longer than a piece ends: before a UTF-8 sequence that begins among its
// last four bytes and goes on past it (its lead byte, then continuation bytes only, one of them the first
// byte past the piece, fewer than the lead asks for in the piece); else after 511 bytes.
std::size_t PieceEnd(std::string_view line) {
  if (!platform::IsUtf8Continuation(static_cast<unsigned char>(line[kPiece]))) return kPiece;
  std::size_t last = kPiece;
  while (last > kPiece - 4 && platform::IsUtf8Continuation(static_cast<unsigned char>(line[last - 1]))) --last;
  const std::size_t lead = last - 1;
  const auto needs = static_cast<std::size_t>(platform::Utf8SequenceLength(static_cast<unsigned char>(line[lead])));
  return needs > 1 && lead + needs > kPiece ? lead : kPiece;
}

// The lines of a stretch of text between two line ends (ended is whether a carriage return ends it). A
// stretch longer than a piece comes in pieces; a line feed right after a piece's end is skipped, as after
// any line's end; a stretch that fills its last piece exactly has no empty line after it, and one that
// ends the text without a carriage return gives no empty last line.
void AddPieces(std::string_view stretch, bool ended, std::vector<std::string>& lines) {
  for (;;) {
    if (stretch.size() <= kPiece) {
      if (!stretch.empty() || ended) lines.emplace_back(stretch);
      return;
    }
    const std::size_t cut = PieceEnd(stretch);
    lines.emplace_back(stretch.substr(0, cut));
    stretch.remove_prefix(cut);
    if (stretch.front() == kLineFeed) stretch.remove_prefix(1);
  }
}

// The lines of a block: its text ends at its first NUL or with the block; carriage returns end lines,
// a line feed right after a carriage return is skipped, any other stays in its line.
std::vector<std::string> ModelBlockLines(std::string_view block) {
  std::string_view text = block.substr(0, block.find('\0'));
  std::vector<std::string> lines;
  bool first = true;
  for (;;) {
    if (!first && !text.empty() && text.front() == kLineFeed) text.remove_prefix(1);
    first = false;
    const std::size_t end = text.find(kCarriageReturn);
    AddPieces(text.substr(0, end), end != std::string_view::npos, lines);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// The lines of the desktop's text: each line ends at a line feed, a carriage return and a line feed, or a
// carriage return alone; the text ends at its first NUL; a last line end is followed by no empty line.
std::vector<std::string> ModelTextLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    AddPieces(text.substr(0, end), true, lines);
    if (end == std::string_view::npos) break;
    const bool pair = text[end] == kCarriageReturn && end + 1 < text.size() && text[end + 1] == kLineFeed;
    text.remove_prefix(end + (pair ? 2 : 1));
  }
  return lines;
}

std::vector<std::string> ReadAll(ClipboardSource& source) {
  std::vector<std::string> lines = testing::LinesOf(source);
  for (const std::string& line : lines) {
    QUIRA_CHECK(line.find('\0') == std::string::npos, "a line's length is what it stores");
  }
  return lines;
}

// The title as the C library writes the same time: asctime's fields, then two blanks and \clip.
void CheckTitle(const LineStore& store, std::time_t pasted) {
  std::tm local{};
  QUIRA_CHECK(::localtime_r(&pasted, &local) != nullptr, "the time of the paste has a local time");
  char expected[64];
  const std::size_t n = std::strftime(expected, sizeof expected, "%a %b %d %H:%M:%S %Y  \\clip", &local);
  QUIRA_CHECK(n == 31 && std::string(store.Line(0)) == expected, "the title is the time of the paste and \\clip");
  QUIRA_CHECK(std::string(store.DocumentName()) == "clip", "pasted text is named clip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader input(data, size);
  // Any moment from 1970 to 2106, so that the year has its four digits.
  std::time_t pasted = input.Word();
  pasted = pasted << 16 | input.Word();
  const std::string_view rest = input.Rest();
  // The block in memory of its own exact size, so that a read past its end is caught.
  const std::vector<char> block(rest.begin(), rest.end());

  {
    const std::vector<std::string> model = ModelBlockLines(rest);
    ClipboardSource source(block.data(), block.size(), pasted);
    QUIRA_CHECK(source.Size() == static_cast<std::int64_t>(block.size()), "the size is the block's");
    QUIRA_CHECK(ReadAll(source) == model, "the block's lines are the rules' lines");
    source.Rewind();
    testing::KeepLines keep;
    const LineStore store(source, keep);
    CheckTitle(store, pasted);
    fuzz::CheckStoredLines(store, model, block.size());
  }

  // The same bytes as the desktop's text: made a block as a paste makes it, the text's own lines come out.
  const std::string made = platform::ClipboardBlock(std::string(rest));
  ClipboardSource source(made.c_str(), made.size() + 1, pasted);
  QUIRA_CHECK(ReadAll(source) == ModelTextLines(rest), "a pasted text of n lines is n lines");
  return 0;
}
