#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

// The settings file's text, read and changed by the program itself: INI as QSettings writes it, so that
// a file kept by an older build reads the same, and a file kept now reads the same there. Values are
// read as text only: the forms in which QSettings keeps its own types (@Variant(...), @ByteArray(...)
// and the like) are no text of the program's and are never decoded.
namespace quira::platform {

struct SettingsText {
  SettingsValues values;
  // The lines whose setting cannot be read, in the order of the file: each is left out of values, and
  // stays in the file as it is.
  std::vector<UnreadableLine> unreadable;
};

// text's settings, each under "section/key". text is taken to be a settings file's (UTF-8, each line
// blank, a comment, a section or a "key=value"); a key given twice has its last readable value.
SettingsText ReadSettingsText(std::string_view text);

// text with changes made: a changed key's line is rewritten in its place, a key that goes loses its
// lines, a new key goes at the end of its section, or of the text in a section of its own. Every other
// line (comments, sections and keys of other programs, lines that cannot be read) stays byte for byte.
std::string EditSettingsText(std::string_view text, const SettingsChanges& changes);

// What makes before into after: the keys whose values differ, and those that are gone.
SettingsChanges ChangesBetween(const SettingsValues& before, const SettingsValues& after);

}  // namespace quira::platform
