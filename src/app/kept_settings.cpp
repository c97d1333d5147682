#include "app/kept_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "fit/page_metrics.h"
#include "platform/blanks.h"
#include "platform/fonts.h"
#include "platform/settings_text.h"
#include "platform/text_encoding.h"
#include "print/printer_info.h"

namespace quira {
namespace {

// A layout field's key in the settings file.
std::string KeyOf(const LayoutField& field) {
  return std::string("layout/") + field.name;
}

// The match is exact: "True" or "yes" gives nothing, and ReadLayoutKeys then drops the whole
// layout.
std::optional<bool> ReadBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

// The pointer leads into values and holds as long as that entry does. Null means that the key is
// absent, which is not the same as a key with empty text.
const std::string* Find(const platform::SettingsValues& values, const std::string& key) {
  const auto it = values.find(key);
  return it != values.end() ? &it->second : nullptr;
}

// Reads the field's key into edits; false when the key is there and holds no check box's value.
bool ReadLayoutKey(const platform::SettingsValues& values, const LayoutField& field, LayoutEdits& edits) {
  const std::string* value = Find(values, KeyOf(field));
  if (value == nullptr) return false;
  if (field.textEdit != nullptr) {
    edits.*field.textEdit = *value;
    return true;
  }
  edits.*field.checkEdit = ReadBool(*value);
  return (edits.*field.checkEdit).has_value();
}

// Each field is read on its own: a key that is missing, or holds no value of its field, leaves that
// field at its default, and the others are used (a file of an older build lacks the later fields, a file
// a person edited may lack any).
LayoutEdits ReadLayoutKeys(const platform::SettingsValues& values) {
  LayoutEdits edits;
  for (const LayoutField& field : kLayoutFields) ReadLayoutKey(values, field, edits);
  return edits;
}

FaceChoice ReadFace(const platform::SettingsValues& values, const std::string& group) {
  FaceChoice choice;
  const std::string* face = Find(values, group + "/face");
  const std::string* style = Find(values, group + "/style");
  // The face decides: a style without a face is dropped with it.
  if (face == nullptr || face->empty() || face->size() > platform::kFaceNameLength) return {};
  choice.face = *face;
  if (style != nullptr) {
    const std::optional<platform::FaceStyle> named = platform::StyleNamed(*style);
    // An unknown style drops the face as well, rather than keeping the face in another style.
    if (!named) return {};
    choice.style = platform::StyleName(*named);
  }
  return choice;
}

// A part of a device entry that the entry's split gives back as it is.
bool EntryPart(const std::string& part, std::size_t longest, std::string_view delimiters) {
  // The delimiters are a set of characters, not a sequence: ", " refuses a part with a comma or a
  // blank anywhere, while "," lets blanks through.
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
  // The size test refuses a bare "/" along with the empty string.
  return path.size() > 1 && path.front() == '/' && path.find('\0') == std::string::npos &&
         platform::IsValidUtf8(path.data(), path.size());
}

// A length or a height with the digits that make it exact again at 1200 dots an inch and below.
std::string Exact(double value) {
  // to_chars writes a '.' in every locale, as ReadRealText expects. For example, 100 dots at 1200
  // an inch become 0.083333, which is 99.9996 dots again, where three decimals would give 99.6.
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, static_cast<std::size_t>(result.ptr - text));
}

// A style alone is not written, since ReadFace would drop it without its face.
void PutFace(platform::SettingsValues& values, const std::string& group, const FaceChoice& choice) {
  if (!choice.face) return;
  values[group + "/face"] = *choice.face;
  if (choice.style) values[group + "/style"] = *choice.style;
}

// A face in option replaces the kept pair whole. With a kept bold face, a new face without a style
// comes out with no style set, not bold; italic given alone turns the kept face italic.
FaceChoice MergedFace(const FaceChoice& option, const FaceChoice& kept) {
  if (option.face) return option;
  FaceChoice merged = kept;
  if (option.style) merged.style = option.style;
  return merged;
}

// What counts is whether option is set, not its value: a false from --no-title or an empty text
// still replaces the kept field.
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
  // recent/1 is read last and so ends in front. With 1 = /a, 2 = /b and 3 = /a, the list grows as
  // /a, then /b /a, then /a /b: a path given twice keeps its lower number. The unsigned i stops at
  // 1 and is never tested below 0.
  for (std::size_t i = kMaxRecentFiles; i >= 1; --i) {
    const std::string* file = Find(values, "recent/" + std::to_string(i));
    if (file != nullptr && AbsolutePath(*file)) AddRecentFile(files, *file);
  }
  kept.recentFiles = std::move(files);
  return kept;
}

platform::SettingsValues ValuesOf(const KeptSettings& kept) {
  platform::SettingsValues values;
  const auto put = [&values](const LayoutField& field, const LayoutEdits& layout) {
    if (field.textEdit != nullptr) {
      values[KeyOf(field)] = *(layout.*field.textEdit);
    } else {
      values[KeyOf(field)] = *(layout.*field.checkEdit) ? "true" : "false";
    }
  };
  // A field is kept when it is set: Layout Page's OK sets the ten, a file read sets what it held.
  for (const LayoutField& field : kLayoutFields) {
    const bool set = field.textEdit != nullptr ? (kept.layout.*field.textEdit).has_value()
                                               : (kept.layout.*field.checkEdit).has_value();
    if (set) put(field, kept.layout);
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

platform::SettingsChanges KeptChanges(const platform::SettingsValues& before, const platform::SettingsValues& after) {
  platform::SettingsChanges changes = platform::ChangesBetween(before, after);
  std::vector<std::string> choices[] = {{"title-font/face", "title-font/style"},
                                        {"body-font/face", "body-font/style"},
                                        {"printer/device", "printer/driver", "printer/port", "printer/paper",
                                         "printer/orientation", "printer/resolution", "printer/folder"},
                                        {"open/folder"},
                                        {}};
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) choices[4].push_back("recent/" + std::to_string(i));
  for (const std::vector<std::string>& keys : choices) {
    const bool changed =
        std::any_of(keys.begin(), keys.end(), [&changes](const std::string& key) { return changes.count(key) != 0; });
    if (!changed) continue;
    for (const std::string& key : keys) {
      if (after.count(key) == 0) changes[key] = std::nullopt;
    }
  }
  return changes;
}

LayoutEdits KeptLayout(const LayoutSettings& settings, std::int16_t logPixelsY) {
  return EditsOf(ShowLayout(settings, logPixelsY, Exact));
}

LayoutEdits KeptLayoutAt(const LayoutEdits& kept, std::int16_t from, std::int16_t to) {
  LayoutEdits shown = KeptLayout(EditLayout(LayoutSettings{}, kept, from), to);
  for (const LayoutField& field : kLayoutFields) {
    if (field.textEdit != nullptr && !(kept.*field.textEdit)) (shown.*field.textEdit).reset();
    if (field.checkEdit != nullptr && !(kept.*field.checkEdit)) (shown.*field.checkEdit).reset();
  }
  return shown;
}

FaceChoice KeptFace(const FontSpec& font) {
  FaceChoice choice;
  choice.face = std::string(font.fontRequest.face);
  choice.style = platform::StyleName(platform::StyleOf(font.fontRequest));
  return choice;
}

// Removing path first makes a file opened again move to the front instead of appearing twice. path
// must not refer to an element of files, since the removal shifts those strings.
void AddRecentFile(std::vector<std::string>& files, const std::string& path) {
  RemoveRecentFile(files, path);
  files.insert(files.begin(), path);
  if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
}

// Paths are compared as text, so two spellings of one file are two entries. A path that is not
// listed changes nothing.
void RemoveRecentFile(std::vector<std::string>& files, const std::string& path) {
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

Options WithKept(Options options, const KeptSettings& kept) {
  LayoutEdits layout = kept.layout;
  const LayoutEdits& typed = options.layout;
  for (const LayoutField& field : kLayoutFields) {
    if (field.textEdit != nullptr) {
      Prefer(layout.*field.textEdit, typed.*field.textEdit);
    } else {
      Prefer(layout.*field.checkEdit, typed.*field.checkEdit);
    }
  }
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
  load.unreadable = std::move(read.unreadable);
  if (load.failure.empty()) load.kept = KeptFrom(read.values);
  return load;
}

}  // namespace quira
