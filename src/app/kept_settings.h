#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/layout_form.h"
#include "app/options.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "platform/driver.h"
#include "platform/platform.h"
#include "platform/settings_store.h"

namespace quira {

// The files that File > Open Recent offers, at most.
inline constexpr std::size_t kMaxRecentFiles = 8;

// What the user chose in one run for the next ones. Each part is kept once the user has chosen it in
// the window (Layout Page's OK, a font's OK, Setup Printer's OK, a file opened); what a run was started
// with on the command line is no choice to keep.
struct KeptSettings {
  // The fields kept, as Layout Page shows them: lengths in inches, heights in points. Layout Page's OK
  // keeps the ten it shows; a field that is not kept takes its default.
  LayoutEdits layout;
  FaceChoice titleFont;
  FaceChoice bodyFont;
  // The printer that Setup Printer chose, with the settings that its driver took there.
  std::optional<platform::PrinterChoice> printer;
  // The folder where File > Open starts.
  std::string openFolder;
  // Absolute paths, the most recent first, each once.
  std::vector<std::string> recentFiles;
};

// The settings that values hold. What cannot be read is dropped, and the rest kept: a printer without
// its device, driver and port as the profile's entry would split them, a style of no known name, a file
// that is no absolute path. The layout's fields are kept as text, to be read as Layout Page reads its
// entries (and so forced into their ranges) when a session takes them.
KeptSettings KeptFrom(const platform::SettingsValues& values);
platform::SettingsValues ValuesOf(const KeptSettings& kept);

// What to write when a run's values were before and are after: the keys that differ, each field of the
// layout on its own; a font, the printer and the recent files are each one choice, written whole, so
// that none of their keys that this run did not read (one that was dropped) stays beside the new choice.
platform::SettingsChanges KeptChanges(const platform::SettingsValues& before, const platform::SettingsValues& after);

// The ten settings as Layout Page shows them at the resolution logPixelsY, with the digits that give
// back the same settings at any resolution of a printer.
LayoutEdits KeptLayout(const LayoutSettings& settings, std::int16_t logPixelsY);
// A kept layout shown at from, shown again at to with the same dots; the fields it does not keep stay
// out, so that they take their defaults at any resolution.
LayoutEdits KeptLayoutAt(const LayoutEdits& kept, std::int16_t from, std::int16_t to);
// The face and style of font.
FaceChoice KeptFace(const FontSpec& font);

// path becomes the most recent file; the oldest past kMaxRecentFiles goes.
void AddRecentFile(std::vector<std::string>& files, const std::string& path);
void RemoveRecentFile(std::vector<std::string>& files, const std::string& path);

// options with kept's layout and faces where options give none: a field of the layout typed on the
// command line wins over the kept one, a face named there takes its own style or the regular one, and a
// style alone goes with the kept face.
Options WithKept(Options options, const KeptSettings& kept);

// What the platform's settings store holds: none without a store, and none, with why, when it cannot
// be read.
struct KeptLoad {
  KeptSettings kept;
  std::string failure;
  // The store's lines that cannot be read, left out of kept; to be said once.
  std::vector<platform::UnreadableLine> unreadable;
};
KeptLoad LoadKept(const platform::Platform& platform);

}  // namespace quira
