// The kept settings' reader: keys and values of any bytes (as a settings file of a person's editing may
// hold them) read into the kept settings, against the rules: what is kept is what was there, a second
// reading of what would be written keeps all of it, a printer kept is one the entry's split gives back,
// a layout kept reads into Layout Page's ranges.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "app/kept_settings.h"
#include "app/layout_form.h"
#include "app/layout_table.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "platform/settings_store.h"
#include "platform/text_encoding.h"
#include "print/printer_info.h"

namespace {

using namespace quira;

// One "key=value" a line; a line without '=' is a key of no value.
platform::SettingsValues Values(const std::string& text) {
  platform::SettingsValues values;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = line.find('=');
    values[line.substr(0, equals)] = equals == std::string::npos ? std::string() : line.substr(equals + 1);
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Quiet quiet;
  static platform::Platform& fuzzPlatform = []() -> platform::Platform& {
    static platform::Platform made;
    made.set_presenter(&quiet);
    return made;
  }();

  const platform::SettingsValues values = Values(std::string(reinterpret_cast<const char*>(data), size));
  const KeptSettings kept = KeptFrom(values);
  const platform::SettingsValues written = ValuesOf(kept);
  QUIRA_CHECK(ValuesOf(KeptFrom(written)) == written, "what is written reads back whole");

  for (const auto& [key, value] : written) {
    QUIRA_CHECK(platform::IsValidUtf8(value.data(), value.size()) || key.rfind("layout/", 0) == 0 ||
                    key.rfind("body-font/", 0) == 0 || key.rfind("title-font/", 0) == 0 ||
                    key.rfind("printer/", 0) == 0,
                "paths are written as UTF-8");
    const bool renumbered = key.rfind("recent/", 0) == 0;
    // A check box of the layout is written true or false, whichever of its forms it was read from ("1", "0").
    const std::string& writtenKey = key;
    const bool checkBox =
        std::any_of(kLayoutFields.begin(), kLayoutFields.end(), [&writtenKey](const LayoutField& field) {
          return field.unit == LayoutUnit::Check && writtenKey == "layout/" + std::string(field.name);
        });
    const bool styleName = key.size() > 6 && key.compare(key.size() - 6, 6, "/style") == 0;
    // A number is written as a number: "0600" as 600.
    if (key == "printer/resolution") {
      QUIRA_CHECK(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos, "a resolution");
      continue;
    }
    if (renumbered || checkBox || styleName) continue;
    const auto it = values.find(key);
    QUIRA_CHECK(it != values.end() && it->second == value, "a value kept is the value that was there");
  }

  std::set<std::string> files(kept.recentFiles.begin(), kept.recentFiles.end());
  QUIRA_CHECK(kept.recentFiles.size() <= kMaxRecentFiles, "at most eight recent files");
  QUIRA_CHECK(files.size() == kept.recentFiles.size(), "each recent file once");
  for (const std::string& file : kept.recentFiles) {
    QUIRA_CHECK(!file.empty() && file.front() == '/', "recent files are absolute paths");
  }

  if (kept.printer) {
    const platform::PrinterName& name = kept.printer->printer;
    const int shown = quiet.shown;
    PrinterInfo printer(fuzzPlatform, [entry = name.Entry()] { return entry; });
    QUIRA_CHECK(quiet.shown == shown, "a kept printer's entry is never a broken one");
    QUIRA_CHECK(printer.deviceName == name.device && printer.driverName == name.driver && printer.portName == name.port,
                "the entry splits into the kept names");
  }

  if (!kept.layout.empty()) {
    for (const std::int16_t dpi : {150, 1200}) {
      const LayoutSettings settings = EditLayout(LayoutSettings{}, kept.layout, dpi);
      QUIRA_CHECK(settings.columns >= 1 && settings.columns <= 6, "columns in range");
      QUIRA_CHECK(settings.tabSize >= 1 && settings.tabSize <= 60, "tab size in range");
      QUIRA_CHECK(settings.rightMargin >= 0 && settings.rightMargin <= 8 * dpi, "right margin in range");
      QUIRA_CHECK(settings.topMargin >= 0 && settings.topMargin <= 8 * dpi, "top margin in range");
      QUIRA_CHECK(settings.padChars >= 0 && settings.padChars <= 24, "pad characters in range");
      QUIRA_CHECK(settings.leadSpaces >= 1 && settings.leadSpaces <= 12, "lead spaces in range");
    }
  }
  return 0;
}
