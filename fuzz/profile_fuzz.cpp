// The profile reader: a profile of any bytes, asked for every key of every section it names, against a
// plain model of the reading rules that reads each line whole.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/profile.h"
#include "platform/text_encoding.h"

namespace {

using namespace quira;
using platform::kMaxProfileLine;

// An input that starts with this byte is a template: the first two bytes 0x01 in it stand each for 70000
// copies of the byte after it, so that the fuzzer reaches lines longer than the reader keeps.
constexpr std::uint8_t kTemplate = 0xFF;
constexpr std::size_t kRepeat = 70000;
constexpr int kMaxRepeats = 2;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A line as the reader keeps it: blanks ahead of it and after its first '=' are not kept, nor anything
// past kMaxProfileLine of the rest; cut tells that more than blanks was left out.
std::pair<std::string, bool> Kept(std::string_view line) {
  std::string kept;
  bool cut = false;
  line = line.substr(std::min(line.size(), line.find_first_not_of(" \t\r")));
  const std::size_t equals = line.starts_with('[') ? std::string_view::npos : line.find('=');
  if (equals != std::string_view::npos) {
    std::string_view after = line.substr(equals + 1);
    after.remove_prefix(std::min(after.size(), after.find_first_not_of(" \t\r")));
    kept = std::string(line.substr(0, equals + 1)) + std::string(after);
  } else {
    kept = line;
  }
  if (kept.size() > kMaxProfileLine) {
    cut = Trim(std::string_view(kept).substr(kMaxProfileLine)).size() > 0;
    kept.resize(kMaxProfileLine);
  }
  return {kept, cut};
}

struct ModelAnswer {
  std::optional<std::string> value;
  bool tooLong = false;
};

// The profile's lines as the reader keeps them, worked out once for every question.
using KeptLines = std::vector<std::pair<std::string, bool>>;

KeptLines KeepLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  KeptLines lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(Kept(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// The profile's rules on whole lines: a byte-order mark at the start skipped; blank and comment lines
// skipped; only the first section and the first key of a name count, compared without regard to case;
// the value trimmed and unquoted.
ModelAnswer Model(const KeptLines& lines, std::string_view section, std::string_view key) {
  bool inSection = false;
  for (const auto& [kept, cut] : lines) {
    const std::string_view line = Trim(kept);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      if (inSection) return {};
      const bool whole = close != std::string_view::npos || !cut;
      const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      inSection = whole && platform::EqualsIgnoringCase(name, section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !platform::EqualsIgnoringCase(Trim(line.substr(0, equals)), key)) continue;
    if (cut) return {std::nullopt, true};
    std::string_view value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return {std::string(value), false};
  }
  return {};
}

std::string Expand(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || data[0] != kTemplate) return std::string(reinterpret_cast<const char*>(data), size);
  std::string text;
  int repeats = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0x01 && i + 1 < size && repeats++ < kMaxRepeats) {
      text.append(kRepeat, static_cast<char>(data[++i]));
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  return text;
}

// The section and key names that the text holds, a few of each, and the device entry.
std::vector<std::pair<std::string, std::string>> Questions(std::string_view text) {
  std::set<std::string> sections = {"windows"};
  std::set<std::string> keys = {"device"};
  while (!text.empty() && sections.size() < 3 && keys.size() < 3) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end).substr(0, 256));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('[')) {
      sections.emplace(Trim(line.substr(1, line.find(']') == std::string_view::npos ? line.npos : line.find(']') - 1)));
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      keys.emplace(Trim(line.substr(0, equals)));
    }
  }
  std::vector<std::pair<std::string, std::string>> questions;
  for (const std::string& section : sections) {
    for (const std::string& key : keys) questions.emplace_back(section, key);
  }
  return questions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile& file = *new fuzz::MemoryFile;
  static const platform::Profile& profile = *new platform::Profile(platform::Profile::Named(file.path()));
  const std::string text = Expand(data, size);
  file.Hold(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const KeptLines lines = KeepLines(text);
  for (const auto& [section, key] : Questions(text)) {
    const platform::ProfileString read = profile.Read(section, key);
    const ModelAnswer model = Model(lines, section, key);
    if (model.tooLong) {
      QUIRA_CHECK(
          !read.value && read.failure == file.path() + ": " + key + "= of [" + section + "] is too long to read",
          "a value cut where the reader stops is too long to read");
      continue;
    }
    QUIRA_CHECK(read.failure.empty(), "a readable profile reads");
    QUIRA_CHECK(read.value == model.value, "the value is the rules' value");
    QUIRA_CHECK(profile.Get(section, key, "\x01") == model.value.value_or("\x01"),
                "Get gives the value or the fallback");
  }
  return 0;
}
