// The settings file's own reading and writing: any bytes read as the file, then changed as a window
// changes it, against the rules: values are text (a value in one of Qt's own forms is a line that cannot
// be read, never decoded), a write makes exactly its changes and keeps every line that cannot be read,
// and the same write again changes nothing more.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/settings_store.h"
#include "platform/settings_text.h"

namespace {

using namespace quira;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::SettingsText read = platform::ReadSettingsText(text);
  for (const platform::UnreadableLine& line : read.unreadable) {
    QUIRA_CHECK(line.number >= 1 && !line.why.empty(), "an unreadable line has a number and a reason");
  }

  // Every third key goes, every third takes another value; new keys come in a section of the program's,
  // one of them a text that looks like a form of Qt's, one of them the input's own first bytes.
  platform::SettingsChanges changes;
  std::size_t i = 0;
  for (const auto& [key, value] : read.values) {
    if (i % 3 == 0) changes[key] = std::nullopt;
    if (i % 3 == 1) changes[key] = "@" + value + ", \t;=\"\\";
    ++i;
  }
  changes["recent/1"] = "@Variant(\\0\\0\\0\\x7f)";
  changes["body-font/face"] = text.substr(0, 64);
  changes["layout/columns"] = std::nullopt;

  const std::string written = platform::EditSettingsText(text, changes);
  platform::SettingsValues expected = read.values;
  for (const auto& [key, value] : changes) {
    if (value) {
      expected[key] = *value;
    } else {
      expected.erase(key);
    }
  }
  const platform::SettingsText again = platform::ReadSettingsText(written);
  QUIRA_CHECK(again.values == expected, "a write makes its changes and no others");
  QUIRA_CHECK(again.unreadable.size() == read.unreadable.size(), "the lines that cannot be read stay");
  QUIRA_CHECK(platform::EditSettingsText(written, changes) == written, "the same write again changes nothing");
  QUIRA_CHECK(platform::EditSettingsText(text, {}) == text, "no change leaves every byte");
  return 0;
}
