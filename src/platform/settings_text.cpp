#include "platform/settings_text.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

namespace quira::platform {
namespace {

// The blanks that QSettings trims around a section's name and a key: what QByteArray::trimmed takes.
constexpr std::string_view kTrimmed = " \t\n\v\f\r";

std::string_view TrimmedOf(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kTrimmed);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kTrimmed) - start + 1);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A UTF-16 unit, as an escape gives one, in UTF-8; a surrogate alone stands for no character.
void AppendUnit(std::string& out, std::uint32_t unit) {
  unit &= 0xFFFF;
  if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

// The code points of UTF-8 text (the file has been checked to be UTF-8 before it is read).
std::vector<std::uint32_t> CodePoints(std::string_view text) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    std::uint32_t point = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

// A section's or a key's name as QSettings reads it: %XX and %UXXXX stand for a character, a backslash
// for a slash.
std::string UnescapedKey(std::string_view key) {
  std::string result;
  for (std::size_t i = 0; i < key.size();) {
    const char c = key[i];
    if (c == '\\') {
      result += '/';
      ++i;
      continue;
    }
    if (c != '%' || i + 1 == key.size()) {
      result += c;
      ++i;
      continue;
    }
    std::size_t first = i + 1;
    std::size_t digits = 2;
    if (key[first] == 'U') {
      ++first;
      digits = 4;
    }
    const bool whole = first + digits <= key.size() &&
                       std::all_of(key.begin() + static_cast<std::ptrdiff_t>(first),
                                   key.begin() + static_cast<std::ptrdiff_t>(first + digits), IsHexDigit);
    if (!whole) {
      result += '%';
      ++i;
      continue;
    }
    std::uint32_t unit = 0;
    for (std::size_t k = first; k < first + digits; ++k)
      unit = unit * 16 + static_cast<std::uint32_t>(HexValue(key[k]));
    AppendUnit(result, unit);
    i = first + digits;
  }
  return result;
}

// A name as QSettings writes it, so that it reads the same there.
std::string EscapedKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (const std::uint32_t c : CodePoints(key)) {
    if (c == '/') {
      result += '\\';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.') {
      result += static_cast<char>(c);
    } else if (c <= 0xFF) {
      result += '%';
      result += kHex[c / 16];
      result += kHex[c % 16];
    } else {
      // Past the first plane a character is two units, each written as its own.
      const auto unit = [&result](std::uint32_t u) {
        result += "%U";
        for (int shift = 12; shift >= 0; shift -= 4) result += kHex[(u >> shift) & 0xF];
      };
      if (c > 0xFFFF) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        unit(c);
      }
    }
  }
  return result;
}

void ChopTrailingBlanks(std::string& text, std::size_t limit) {
  while (text.size() > limit && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

// A value as QSettings reads it: quotes hold blanks and commas, backslashes escape, a comma outside
// quotes parts a list (given back as its items, each without its blanks, joined by commas).
std::string UnescapedValue(std::string_view text, std::vector<std::string>& items) {
  static constexpr std::pair<char, char> kEscapes[] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                                       {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
  bool list = false;
  bool inQuotes = false;
  bool quoted = false;
  std::string current;
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  std::size_t chopLimit = 0;
  bool cut = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      ++i;
      if (i >= text.size()) {
        cut = true;
        break;
      }
      const char e = text[i++];
      const auto* known = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                       [e](const std::pair<char, char>& p) { return p.first == e; });
      if (known != std::end(kEscapes)) {
        current += known->second;
      } else if (e == 'x' || (e >= '0' && e <= '7')) {
        const bool hex = e == 'x';
        std::uint32_t unit = hex ? 0 : static_cast<std::uint32_t>(e - '0');
        if (hex && (i >= text.size() || !IsHexDigit(text[i]))) {
          // "\x" and no digit stands for nothing.
          if (i >= text.size()) {
            cut = true;
            break;
          }
          chopLimit = current.size();
          continue;
        }
        while (i < text.size() && (hex ? IsHexDigit(text[i]) : (text[i] >= '0' && text[i] <= '7'))) {
          unit = hex ? unit * 16 + static_cast<std::uint32_t>(HexValue(text[i])) : unit * 8 + (text[i] - '0');
          ++i;
        }
        AppendUnit(current, unit);
      }
      // Any other escaped character stands for nothing.
      chopLimit = current.size();
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) {
        skipBlanks();
        chopLimit = current.size();
      }
    } else if (c == ',' && !inQuotes) {
      if (!quoted) ChopTrailingBlanks(current, chopLimit);
      list = true;
      items.push_back(std::move(current));
      current.clear();
      quoted = false;
      ++i;
      skipBlanks();
      chopLimit = 0;
    } else {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '\\' && text[j] != '"' && text[j] != ',') ++j;
      current.append(text.substr(i, j - i));
      i = j;
    }
  }
  if (!cut && !quoted) ChopTrailingBlanks(current, chopLimit);
  if (list) items.push_back(current);
  return current;
}

// The name of the form when text is in one of QSettings' forms of its own types, "@Name(...)".
std::optional<std::string> QtForm(std::string_view text) {
  if (text.size() < 3 || text[0] != '@') return std::nullopt;
  std::size_t i = 1;
  while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'))) ++i;
  if (i == 1 || i >= text.size() || text[i] != '(') return std::nullopt;
  return std::string(text.substr(1, std::min<std::size_t>(i - 1, 20)));
}

// A value as the program keeps it: what starts with "@" is written "@@", for QSettings reads an "@" as
// the start of a form of its own.
std::string PlainText(std::string text) {
  if (text.size() >= 2 && text[0] == '@' && text[1] == '@') text.erase(0, 1);
  return text;
}

// A value as QSettings writes a text, so that it reads the same there.
std::string EscapedValue(const std::string& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string text = !value.empty() && value.front() == '@' ? "@" + value : value;
  std::string result;
  bool quotes = false;
  bool escapeHexDigit = false;
  for (const char c : text) {
    if (c == ';' || c == ',' || c == '=') quotes = true;
    if (escapeHexDigit && IsHexDigit(c)) {
      result += "\\x";
      result += kHex[(c >> 4) & 0xF];
      result += kHex[c & 0xF];
      continue;
    }
    escapeHexDigit = false;
    switch (c) {
      case '\0':
        result += "\\0";
        escapeHexDigit = true;
        break;
      case '\a':
        result += "\\a";
        break;
      case '\b':
        result += "\\b";
        break;
      case '\f':
        result += "\\f";
        break;
      case '\n':
        result += "\\n";
        break;
      case '\r':
        result += "\\r";
        break;
      case '\t':
        result += "\\t";
        break;
      case '\v':
        result += "\\v";
        break;
      case '"':
      case '\\':
        result += '\\';
        result += c;
        break;
      default:
        if (static_cast<unsigned char>(c) <= 0x1F) {
          result += "\\x";
          if (c >= 0x10) result += kHex[(c >> 4) & 0xF];
          result += kHex[c & 0xF];
          escapeHexDigit = true;
        } else {
          result += c;
        }
    }
  }
  if (quotes || (!result.empty() && (result.front() == ' ' || result.back() == ' '))) result = '"' + result + '"';
  return result;
}

enum class LineKind { Other, Section, Key, Unreadable };

// A line of the text, between its line ends (a line feed, a carriage return, or both, as QSettings
// takes them), and what it holds.
struct Line {
  std::size_t start = 0;
  std::size_t end = 0;
  int number = 0;
  LineKind kind = LineKind::Other;
  // A section's name, or a key's whole name, "section/key".
  std::string name;
  // Where the key ends: its "=".
  std::size_t equals = 0;
  std::string value;
  std::string why;
  // An unreadable line that QSettings would read on into the next: nothing is written after it.
  bool runsOn = false;
  // The section's name for a key, "" before the first section and in [General].
  std::string section;
};

void ReadKey(std::string_view text, Line& line) {
  const std::string_view content = text.substr(line.start, line.end - line.start);
  // The line ends at a ';' outside quotes, where a comment begins; an escaped character is never one of
  // these.
  bool inQuotes = false;
  std::size_t equals = std::string_view::npos;
  std::size_t end = content.size();
  bool cut = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\\') {
      if (++i >= content.size()) cut = true;
    } else if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == '=' && !inQuotes && equals == std::string_view::npos) {
      equals = i;
    } else if (c == ';' && !inQuotes) {
      end = i;
      break;
    }
  }
  line.kind = LineKind::Unreadable;
  // What is cut short would run on into the lines after it, as QSettings reads it: a line of its own
  // is lost instead.
  line.runsOn = inQuotes || cut;
  if (inQuotes) {
    line.why = "its quotes are not closed";
    return;
  }
  if (cut) {
    line.why = "it ends in a backslash";
    return;
  }
  if (equals == std::string_view::npos || equals >= end) {
    line.why = "it is no setting";
    return;
  }
  const std::string key = UnescapedKey(TrimmedOf(content.substr(0, equals)));
  if (key.empty()) {
    line.why = "its key has no name";
    return;
  }
  line.name = line.section.empty() ? key : line.section + "/" + key;
  line.equals = line.start + equals;
  std::vector<std::string> items;
  const std::string value = UnescapedValue(content.substr(equals + 1, end - equals - 1), items);
  if (items.empty()) items.push_back(value);
  std::string joined;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (const std::optional<std::string> form = QtForm(items[k])) {
      line.why = "a value in Qt's own form, @" + *form;
      return;
    }
    if (k > 0) joined += ',';
    joined += PlainText(std::move(items[k]));
  }
  line.kind = LineKind::Key;
  line.value = std::move(joined);
}

std::vector<Line> LinesOf(std::string_view text) {
  std::vector<Line> lines;
  std::string section;
  int number = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    Line line;
    line.start = start;
    line.end = end;
    line.number = number;
    const std::string_view content = TrimmedOf(text.substr(start, end - start));
    if (!content.empty() && content.front() == '[') {
      line.kind = LineKind::Section;
      const std::size_t close = content.find(']');
      const std::string_view name =
          TrimmedOf(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      if (EqualsIgnoringAsciiCase(name, "general")) {
        section.clear();
      } else if (EqualsIgnoringAsciiCase(name, "%general")) {
        section = std::string(name.substr(1));
      } else {
        section = UnescapedKey(name);
      }
      line.name = section;
    } else if (!content.empty() && content.front() != ';' && content.front() != '#') {
      line.section = section;
      ReadKey(text, line);
    }
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    if (text[end] == '\n') ++number;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    if (text[end] == '\r' && start == end + 2) ++number;
  }
  return lines;
}

}  // namespace

SettingsText ReadSettingsText(std::string_view text) {
  SettingsText read;
  for (Line& line : LinesOf(text)) {
    if (line.kind == LineKind::Key) read.values[line.name] = std::move(line.value);
    if (line.kind == LineKind::Unreadable) read.unreadable.push_back({line.number, std::move(line.why)});
  }
  return read;
}

std::string EditSettingsText(std::string_view text, const SettingsChanges& changes) {
  const std::vector<Line> lines = LinesOf(text);
  // The end of a line with its line end.
  const auto lineEnd = [text](const Line& line) {
    std::size_t end = line.end;
    if (end < text.size()) end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    return end;
  };
  // Each edit replaces the bytes from start to end with text; they are made from the last to the first.
  struct Edit {
    std::size_t start;
    std::size_t end;
    std::string text;
    // New lines after a line, made before an edit of the same place (an empty value at the line's end),
    // so that they come after it.
    bool after = false;
  };
  std::vector<Edit> edits;
  std::vector<bool> removed(lines.size(), false);
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> added;
  for (const auto& [key, value] : changes) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind == LineKind::Key && lines[i].name == key) found.push_back(i);
    }
    if (!value) {
      // Every line of the key goes, or an earlier one would be read in its place.
      for (const std::size_t i : found) removed[i] = true;
      continue;
    }
    if (!found.empty()) {
      // The last one is the one read: it takes the value where it stands, its key as it was written.
      const Line& line = lines[found.back()];
      edits.push_back({line.equals + 1, line.end, EscapedValue(*value)});
      continue;
    }
    const std::size_t slash = key.find('/');
    const std::string section = slash == std::string::npos ? std::string() : key.substr(0, slash);
    added[section].emplace_back(slash == std::string::npos ? key : key.substr(slash + 1), *value);
  }
  // A section that held nothing but the keys that go goes with them, blank lines and all.
  for (std::size_t h = 0; h < lines.size(); ++h) {
    if (lines[h].kind != LineKind::Section || added.count(lines[h].name) != 0) continue;
    std::size_t next = h + 1;
    bool any = false;
    bool rest = false;
    for (; next < lines.size() && lines[next].kind != LineKind::Section; ++next) {
      any = any || removed[next];
      const bool blank = lines[next].kind == LineKind::Other &&
                         TrimmedOf(text.substr(lines[next].start, lines[next].end - lines[next].start)).empty();
      rest = rest || (!removed[next] && !blank);
    }
    if (!any || rest) continue;
    for (std::size_t i = h; i < next; ++i) removed[i] = false;
    edits.push_back({lines[h].start, next < lines.size() ? lines[next].start : text.size(), {}});
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (removed[i]) edits.push_back({lines[i].start, lineEnd(lines[i]), {}});
  }
  std::string tail;
  for (const auto& [section, keys] : added) {
    std::string block;
    for (const auto& [name, value] : keys) block += "\n" + EscapedKey(name) + "=" + EscapedValue(value);
    // After the last key in the section's last header (one that cannot be read too, so that QSettings
    // reads the new line over it, unless it would read on into it), else right after the header.
    const Line* after = nullptr;
    bool inSection = section.empty();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      if (line.kind == LineKind::Section) {
        inSection = line.name == section;
        if (inSection) after = &line;
      } else if (inSection &&
                 ((line.kind == LineKind::Key && !removed[i]) || (line.kind == LineKind::Unreadable && !line.runsOn))) {
        after = &line;
      }
    }
    if (after != nullptr) {
      edits.push_back({after->end, after->end, block, true});
      continue;
    }
    const std::string escaped = EscapedKey(section);
    const std::string header = section.empty()                               ? std::string("General")
                               : EqualsIgnoringAsciiCase(escaped, "general") ? "%" + escaped
                                                                             : escaped;
    tail += "\n[" + header + "]" + block + "\n";
  }
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.start != b.start ? a.start > b.start : a.after && !b.after; });
  std::string result(text);
  for (const Edit& edit : edits) result.replace(edit.start, edit.end - edit.start, edit.text);
  if (!tail.empty()) {
    if (result.empty()) {
      tail.erase(0, 1);
    } else if (result.back() != '\n' && result.back() != '\r') {
      result += '\n';
    }
    result += tail;
  }
  return result;
}

SettingsChanges ChangesBetween(const SettingsValues& before, const SettingsValues& after) {
  SettingsChanges changes;
  for (const auto& [key, value] : after) {
    const auto it = before.find(key);
    if (it == before.end() || it->second != value) changes[key] = value;
  }
  for (const auto& [key, value] : before) {
    if (after.count(key) == 0) changes[key] = std::nullopt;
  }
  return changes;
}

}  // namespace quira::platform
