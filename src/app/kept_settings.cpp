#include "app/kept_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "fit/page_metrics.h"
#include "platform/blanks.h"
#include "platform/fonts.h"
#include "platform/text_encoding.h"
#include "print/printer_info.h"

namespace quira {
namespace {

// The keys of the settings file, by group.
constexpr const char* kLayoutKeys[] = {
    "layout/columns",     "layout/tab-size",  "layout/right-margin", "layout/top-margin",   "layout/proportional-tabs",
    "layout/lead-spaces", "layout/pad-chars", "layout/min-points",   "layout/title-points", "layout/title"};

// The layout's fields in the order of kLayoutKeys; the two check boxes apart.
std::optional<std::string>* TextField(LayoutEdits& edits, std::size_t index) {
  std::optional<std::string>* fields[] = {
      &edits.columns,    &edits.tabSize,  &edits.rightMargin, &edits.topMargin,   nullptr,
      &edits.leadSpaces, &edits.padChars, &edits.minPoints,   &edits.titlePoints, nullptr};
  return fields[index];
}

std::optional<bool>* CheckField(LayoutEdits& edits, std::size_t index) {
  if (index == 4) return &edits.proportionalTabs;
  if (index == 9) return &edits.printTitle;
  return nullptr;
}

std::optional<bool> ReadBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

const std::string* Find(const platform::SettingsValues& values, const std::string& key) {
  const auto it = values.find(key);
  return it != values.end() ? &it->second : nullptr;
}

// The check boxes that came after the ten fields: a file kept before them holds none, and they take
// their defaults there.
struct LaterCheck {
  const char* key;
  std::optional<bool> LayoutEdits::*field;
};
constexpr LaterCheck kLaterChecks[] = {{"layout/wrap", &LayoutEdits::wrapLines},
                                       {"layout/form-feeds", &LayoutEdits::formFeeds}};

// The ten fields are kept whole: read together, or none when one of them cannot be read, so that no half
// of an old layout mixes with the defaults.
LayoutEdits ReadTenLayoutKeys(const platform::SettingsValues& values) {
  LayoutEdits edits;
  for (std::size_t i = 0; i < std::size(kLayoutKeys); ++i) {
    const std::string* value = Find(values, kLayoutKeys[i]);
    if (value == nullptr) return {};
    if (std::optional<bool>* check = CheckField(edits, i)) {
      *check = ReadBool(*value);
      if (!*check) return {};
    } else {
      *TextField(edits, i) = *value;
    }
  }
  return edits;
}

LayoutEdits ReadLayoutKeys(const platform::SettingsValues& values) {
  LayoutEdits edits = ReadTenLayoutKeys(values);
  for (const LaterCheck& check : kLaterChecks) {
    if (const std::string* value = Find(values, check.key)) edits.*check.field = ReadBool(*value);
  }
  return edits;
}

FaceChoice ReadFace(const platform::SettingsValues& values, const std::string& group) {
  FaceChoice choice;
  const std::string* face = Find(values, group + "/face");
  const std::string* style = Find(values, group + "/style");
  if (face == nullptr || face->empty() || face->size() > platform::kFaceNameLength) return {};
  choice.face = *face;
  if (style != nullptr) {
    const std::optional<platform::FaceStyle> named = platform::StyleNamed(*style);
    if (!named) return {};
    choice.style = platform::StyleName(*named);
  }
  return choice;
}

// A part of a device entry that the entry's split gives back as it is.
bool EntryPart(const std::string& part, std::size_t longest, std::string_view delimiters) {
  return !part.empty() && part.size() <= longest && part.find_first_of(delimiters) == std::string::npos &&
         part.find('\0') == std::string::npos;
}

std::optional<platform::PrinterChoice> ReadPrinter(const platform::SettingsValues& values) {
  const std::string* device = Find(values, "printer/device");
  const std::string* driver = Find(values, "printer/driver");
  const std::string* port = Find(values, "printer/port");
  if (device == nullptr || driver == nullptr || port == nullptr) return std::nullopt;
  // The device's blanks are its own; the driver and the port end at a blank or a comma.
  if (!EntryPart(*device, PrinterInfo::kMaxDeviceName, ",") || device->find_first_not_of(' ') == std::string::npos ||
      !EntryPart(*driver, PrinterInfo::kMaxDriverName, ", ") || !EntryPart(*port, PrinterInfo::kMaxPortName, ", ")) {
    return std::nullopt;
  }
  platform::PrinterChoice printer;
  printer.printer = {*device, *driver, *port};
  const std::string* paper = Find(values, "printer/paper");
  const std::string* orientation = Find(values, "printer/orientation");
  const std::string* resolution = Find(values, "printer/resolution");
  if (paper == nullptr || orientation == nullptr || resolution == nullptr) return printer;
  // The driver tells whether it takes the paper and the resolution; only what is no paper, no
  // orientation and no resolution at all is dropped here.
  const std::optional<int> dpi = platform::WholeNumber(*resolution);
  if (paper->empty() || (*orientation != "portrait" && *orientation != "landscape") || !dpi || *dpi <= 0 ||
      *dpi > 32767) {
    return printer;
  }
  platform::PrinterMode mode;
  mode.paper = *paper;
  mode.orientation = *orientation == "landscape" ? platform::Orientation::Landscape : platform::Orientation::Portrait;
  mode.resolution = *dpi;
  if (const std::string* folder = Find(values, "printer/folder")) mode.folder = *folder;
  printer.mode = mode;
  return printer;
}

// The settings file holds UTF-8 text: a path of other bytes is not kept.
bool AbsolutePath(const std::string& path) {
  return path.size() > 1 && path.front() == '/' && path.find('\0') == std::string::npos &&
         platform::IsValidUtf8(path.data(), path.size());
}

// A length or a height with the digits that make it exact again at 1200 dots an inch and below.
std::string Exact(double value) {
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, static_cast<std::size_t>(result.ptr - text));
}

void PutFace(platform::SettingsValues& values, const std::string& group, const FaceChoice& choice) {
  if (!choice.face) return;
  values[group + "/face"] = *choice.face;
  if (choice.style) values[group + "/style"] = *choice.style;
}

FaceChoice MergedFace(const FaceChoice& option, const FaceChoice& kept) {
  if (option.face) return option;
  FaceChoice merged = kept;
  if (option.style) merged.style = option.style;
  return merged;
}

template <typename T>
void Prefer(std::optional<T>& field, const std::optional<T>& option) {
  if (option) field = option;
}

}  // namespace

KeptSettings KeptFrom(const platform::SettingsValues& values) {
  KeptSettings kept;
  kept.layout = ReadLayoutKeys(values);
  kept.titleFont = ReadFace(values, "title-font");
  kept.bodyFont = ReadFace(values, "body-font");
  kept.printer = ReadPrinter(values);
  if (const std::string* folder = Find(values, "open/folder"); folder != nullptr && AbsolutePath(*folder)) {
    kept.openFolder = *folder;
  }
  // Read from the oldest, so that each one added goes ahead of those before it.
  std::vector<std::string> files;
  for (std::size_t i = kMaxRecentFiles; i >= 1; --i) {
    const std::string* file = Find(values, "recent/" + std::to_string(i));
    if (file != nullptr && AbsolutePath(*file)) AddRecentFile(files, *file);
  }
  kept.recentFiles = std::move(files);
  return kept;
}

platform::SettingsValues ValuesOf(const KeptSettings& kept) {
  platform::SettingsValues values;
  for (const LaterCheck& check : kLaterChecks) {
    if (const std::optional<bool>& value = kept.layout.*check.field) values[check.key] = *value ? "true" : "false";
  }
  // The ten go together: a layout holds all of them or none.
  if (kept.layout.columns) {
    LayoutEdits layout = kept.layout;
    for (std::size_t i = 0; i < std::size(kLayoutKeys); ++i) {
      if (const std::optional<bool>* check = CheckField(layout, i)) {
        values[kLayoutKeys[i]] = check->value_or(false) ? "true" : "false";
      } else {
        values[kLayoutKeys[i]] = TextField(layout, i)->value_or("");
      }
    }
  }
  PutFace(values, "title-font", kept.titleFont);
  PutFace(values, "body-font", kept.bodyFont);
  const auto utf8 = [](const std::string& text) { return platform::IsValidUtf8(text.data(), text.size()); };
  if (kept.printer && utf8(kept.printer->printer.Entry())) {
    values["printer/device"] = kept.printer->printer.device;
    values["printer/driver"] = kept.printer->printer.driver;
    values["printer/port"] = kept.printer->printer.port;
    if (const std::optional<platform::PrinterMode>& mode = kept.printer->mode; mode && utf8(mode->folder)) {
      values["printer/paper"] = mode->paper;
      values["printer/orientation"] = mode->orientation == platform::Orientation::Landscape ? "landscape" : "portrait";
      values["printer/resolution"] = std::to_string(mode->resolution);
      if (!mode->folder.empty()) values["printer/folder"] = mode->folder;
    }
  }
  if (AbsolutePath(kept.openFolder)) values["open/folder"] = kept.openFolder;
  std::size_t number = 0;
  for (const std::string& file : kept.recentFiles) {
    if (number < kMaxRecentFiles && AbsolutePath(file)) values["recent/" + std::to_string(++number)] = file;
  }
  return values;
}

LayoutEdits KeptLayout(const LayoutSettings& settings, std::int16_t logPixelsY) {
  const LayoutForm form = ShowLayout(settings, logPixelsY);
  LayoutEdits edits;
  edits.columns = form.columns;
  edits.tabSize = form.tabSize;
  edits.leadSpaces = form.leadSpaces;
  edits.padChars = form.padChars;
  edits.rightMargin = Exact(DuToInches(settings.rightMargin, logPixelsY));
  edits.topMargin = Exact(DuToInches(settings.topMargin, logPixelsY));
  edits.minPoints = Exact(DuToPoints(settings.minCharHeight, logPixelsY));
  edits.titlePoints = Exact(DuToPoints(settings.titleHeight, logPixelsY));
  edits.proportionalTabs = form.proportionalTabsChecked;
  edits.printTitle = form.printTitleChecked;
  edits.wrapLines = form.wrapLinesChecked;
  edits.formFeeds = form.formFeedsChecked;
  return edits;
}

FaceChoice KeptFace(const FontSpec& font) {
  FaceChoice choice;
  choice.face = std::string(font.fontRequest.face);
  choice.style = platform::StyleName(platform::StyleOf(font.fontRequest));
  return choice;
}

void AddRecentFile(std::vector<std::string>& files, const std::string& path) {
  RemoveRecentFile(files, path);
  files.insert(files.begin(), path);
  if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
}

void RemoveRecentFile(std::vector<std::string>& files, const std::string& path) {
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

Options WithKept(Options options, const KeptSettings& kept) {
  LayoutEdits layout = kept.layout;
  const LayoutEdits& typed = options.layout;
  Prefer(layout.columns, typed.columns);
  Prefer(layout.tabSize, typed.tabSize);
  Prefer(layout.rightMargin, typed.rightMargin);
  Prefer(layout.proportionalTabs, typed.proportionalTabs);
  Prefer(layout.leadSpaces, typed.leadSpaces);
  Prefer(layout.padChars, typed.padChars);
  Prefer(layout.minPoints, typed.minPoints);
  Prefer(layout.topMargin, typed.topMargin);
  Prefer(layout.printTitle, typed.printTitle);
  Prefer(layout.titlePoints, typed.titlePoints);
  Prefer(layout.wrapLines, typed.wrapLines);
  Prefer(layout.formFeeds, typed.formFeeds);
  options.layout = layout;
  options.titleFont = MergedFace(options.titleFont, kept.titleFont);
  options.bodyFont = MergedFace(options.bodyFont, kept.bodyFont);
  return options;
}

KeptLoad LoadKept(const platform::Platform& platform) {
  KeptLoad load;
  if (platform.settings == nullptr) return load;
  platform::SettingsRead read = platform.settings->Load();
  load.failure = std::move(read.failure);
  if (load.failure.empty()) load.kept = KeptFrom(read.values);
  return load;
}

}  // namespace quira
