#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/report_error.h"

namespace quira {

class LineExpander;
class LineSource;

// What a title's path is split at: a file's path is a Linux path, in which a backslash is a character of a
// name like any other; a title with no '/' (the clipboard's "\clip") is split at its backslash.
inline std::string_view TitleSeparators(std::string_view title) {
  return title.find('/') == std::string_view::npos ? "\\" : "/";
}

// The loaded document: a title and every line of one text, each already expanded, with
// an index that reaches any line by its number in constant time. Built in one go and never changed
// afterwards.
//
// The text lies in pieces of kPiece bytes, and no line, its NUL included, crosses from one piece into the
// next: the text grows a piece at a time without ever copying what it holds, so a load never needs
// more memory than its text and one piece, and an entry's offset divided by kPiece names its piece.
class LineStore {
 public:
  // The most lines a document holds, and the most bytes a source may have to be loaded.
  static constexpr std::size_t kMaxLines = 16382;
  static constexpr std::int64_t kMaxSourceBytes = INT32_MAX;
  static constexpr std::size_t kPiece = 65536;

  // Loads the whole source, each line as expander makes it, taking its memory from memory. Always yields a
  // store; problem() tells what stopped the load, for whoever loads it to report.
  LineStore(LineSource& source, const LineExpander& expander,
            std::pmr::memory_resource* memory = std::pmr::new_delete_resource());
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  // The number of text lines; the title does not count.
  std::int16_t LineCount() const;
  // Entry i: 0 is the title, 1 to LineCount() the lines; null past the last entry.
  const char* Line(std::uint16_t i) const;
  // The title's text after its last path separator (see TitleSeparators); empty when it holds none.
  const char* DocumentName() const;

  // Whether line i goes on in line i + 1: the source cut it at the longest a line may be, or its tabs
  // expanded past that. The blanks that stood at the cut were trimmed from line i as every line's trailing
  // blanks are; BlanksAtCut(i) tells how many, -1 for a line that does not go on.
  bool GoesOnInNext(std::uint16_t i) const { return BlanksAtCut(i) >= 0; }
  int BlanksAtCut(std::uint16_t i) const;
  // Whether any line goes on in the next.
  bool HasCutLines() const { return !cuts_.empty(); }
  // The line of the source that line i (counted from 1) is, or begins the rest of, counted from 1: the
  // lines that go on in the next make one line of the source with it.
  int SourceLineOf(std::uint16_t i) const;
  // The lines of the source that the store holds.
  int SourceLineCount() const { return LineCount() - static_cast<int>(cuts_.size()); }
  // Whether line i (counted from 1) is a line of the source that a number stands for: the first line of
  // the source it is part of, and not the empty line that a text ending in a line break ends with.
  bool StartsNumberedLine(std::uint16_t i) const;
  // The number of the last line that StartsNumberedLine holds for; 0 when there is none.
  int NumberedLineCount() const;
  // Whether the last line is the empty one after the text's last line break.
  bool EndsWithEmptyLine() const;

  // The lines of the source, when it had more than the store could keep (Global strings full): the lines
  // kept, the one refused and the rest. 0 when the store kept them all, -1 when a stream's rest could
  // not be counted.
  std::int64_t sourceLineCount() const { return sourceLines_; }

  // The length in characters of the longest line; 0 while there is none.
  std::uint16_t maxLength() const { return maxLength_; }
  // What stopped the load or its trimming; none when the store holds every line of its source.
  const std::optional<platform::Problem>& problem() const { return problem_; }
  // 0, or the code of that failure.
  std::int16_t lastError() const { return platform::CodeOf(problem_); }

  // What the store holds, for the tests of the loading rules: the bytes of memory kept for the text and
  // for the index, the most lines the index takes, and the offset of entry i (i = LineCount() + 1 is
  // where a next line would go).
  std::size_t TextBytesHeld() const;
  std::size_t IndexBytesHeld() const;
  std::uint16_t capacity() const { return capacity_; }
  std::uint32_t EntryOffset(std::uint16_t i) const;

 private:
  using Piece = std::pmr::vector<char>;

  [[nodiscard]] bool Start(LineSource& source, std::size_t capacity);
  [[nodiscard]] bool AppendLine(const char* line, std::size_t length);
  // Appends line as one or more lines, each as much of its expansion as a line may hold.
  [[nodiscard]] bool AppendExpanded(const char* line, bool goesOn, const LineExpander& expander);
  [[nodiscard]] bool NoteCut(std::int16_t trimmedBlanks);
  // Notes that the index is full, with the lines that the source has and the most the store keeps.
  void NoteLinesFull(LineSource& source, bool refusedIsEmpty);
  void Fail(platform::Failure failure, std::string detail = {}) {
    problem_ = platform::Problem{failure, std::move(detail)};
  }
  void Trim();

  std::pmr::memory_resource* memory_;
  std::pmr::vector<Piece> pieces_;
  // Where each entry starts, counted from the start of the first piece.
  std::pmr::vector<std::uint32_t> offsets_;
  // The lines that go on in the next, ascending, with the blanks trimmed at their cut.
  struct Cut {
    std::uint16_t line;
    std::int16_t blanks;
  };
  std::pmr::vector<Cut> cuts_;
  std::uint32_t end_ = 0;  // where the next line would start
  std::uint16_t capacity_ = 0;
  std::uint16_t maxLength_ = 0;
  std::optional<platform::Problem> problem_;
  bool linesFull_ = false;
  std::int64_t sourceLines_ = 0;
};

}  // namespace quira
