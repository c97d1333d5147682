#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fit/layout_settings.h"

// Marks a text for the translators' tools, which find the dialog's labels here; the dialog translates
// them where it shows them.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace quira {

// The Layout dialog's fields as text, the way the dialog shows and reads them: lengths in inches or
// points, counts as whole numbers, the check boxes.
struct LayoutForm {
  std::string columns;
  std::string tabSize;
  std::string rightMargin;
  std::string leadSpaces;
  std::string padChars;
  std::string minPoints;
  std::string topMargin;
  std::string titlePoints;
  bool proportionalTabsChecked = false;
  bool printTitleChecked = false;
  bool wrapLinesChecked = false;
  bool formFeedsChecked = true;
  bool lineNumbersChecked = false;
};

// What a user changed in the form; fields left unset keep what the form showed.
struct LayoutEdits {
  std::optional<std::string> columns;
  std::optional<std::string> tabSize;
  std::optional<std::string> rightMargin;
  std::optional<bool> proportionalTabs;
  std::optional<std::string> leadSpaces;
  std::optional<std::string> padChars;
  std::optional<std::string> minPoints;
  std::optional<std::string> topMargin;
  std::optional<bool> printTitle;
  std::optional<std::string> titlePoints;
  std::optional<bool> wrapLines;
  std::optional<bool> formFeeds;
  std::optional<bool> lineNumbers;

  bool empty() const;
};

// How a field shows its setting: a length in inches or a height in points at the printer's resolution,
// a whole number, or a check box.
enum class LayoutUnit { Inches, Points, Count, Check };

// One setting of the layout, and everything that shows, reads or keeps it. A text field has text members,
// a check box check members; the others are null.
struct LayoutField {
  // The key in the settings file after "layout/", the command line's option after "--" (a check box's
  // also after "--no-"), the dialog field's object name.
  const char* name;
  LayoutUnit unit;
  // The range that an entry is forced into, in the unit shown.
  int minimum;
  int maximum;
  std::int16_t LayoutSettings::*setting;
  std::string LayoutForm::*text;
  bool LayoutForm::*checked;
  std::optional<std::string> LayoutEdits::*textEdit;
  std::optional<bool> LayoutEdits::*checkEdit;
  // The dialog's label, with its mnemonic; translated by the dialog.
  const char* label;
  // The option's argument and its help, for --help; a line break in the help starts a line of its own.
  const char* argument;
  const char* help;
  // Came after the first ten: a settings file kept before it lacks it, so it is kept and read on its own,
  // while the ten are kept and read together.
  bool later;
};

// The settings, in the order that --help lists them.
inline constexpr std::array<LayoutField, 13> kLayoutFields{{
    {"columns", LayoutUnit::Count, 1, 6, &LayoutSettings::columns, &LayoutForm::columns, nullptr, &LayoutEdits::columns,
     nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Columns on Page"), "N", "text columns per page (1 to 6)",
     false},
    {"tab-size", LayoutUnit::Count, 1, 60, &LayoutSettings::tabSize, &LayoutForm::tabSize, nullptr,
     &LayoutEdits::tabSize, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Tab Size"), "N",
     "distance between tab stops (1 to 60)", false},
    {"right-margin", LayoutUnit::Inches, 0, 8, &LayoutSettings::rightMargin, &LayoutForm::rightMargin, nullptr,
     &LayoutEdits::rightMargin, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "\" &Right Margin"), "INCHES",
     "left of the first column (0 to 8)", false},
    {"top-margin", LayoutUnit::Inches, 0, 8, &LayoutSettings::topMargin, &LayoutForm::topMargin, nullptr,
     &LayoutEdits::topMargin, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "\" Top M&argin"), "INCHES",
     "above the text, where the title goes (0 to 8)", false},
    {"proportional-tabs", LayoutUnit::Check, 0, 1, &LayoutSettings::proportionalTabs, nullptr,
     &LayoutForm::proportionalTabsChecked, nullptr, &LayoutEdits::proportionalTabs,
     QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Proportional Tabs"), nullptr,
     "keep tab-aligned columns straight in the body font", false},
    {"lead-spaces", LayoutUnit::Count, 1, 12, &LayoutSettings::leadSpaces, &LayoutForm::leadSpaces, nullptr,
     &LayoutEdits::leadSpaces, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "PT &Lead Spaces"), "N",
     "blanks that mark a tab stop for proportional tabs\n(1 to 12)", false},
    {"pad-chars", LayoutUnit::Count, 0, 24, &LayoutSettings::padChars, &LayoutForm::padChars, nullptr,
     &LayoutEdits::padChars, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Horizontal Pad Chars"), "N",
     "characters added to the longest line (0 to 24)", false},
    {"min-points", LayoutUnit::Points, 6, 98, &LayoutSettings::minCharHeight, &LayoutForm::minPoints, nullptr,
     &LayoutEdits::minPoints, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Minimum Points"), "POINTS",
     "smallest character height of the default layout\n(6 to 98)", false},
    {"title-points", LayoutUnit::Points, 6, 98, &LayoutSettings::titleHeight, &LayoutForm::titlePoints, nullptr,
     &LayoutEdits::titlePoints, nullptr, QT_TRANSLATE_NOOP("quira::LayoutDialog", "Point&s Title"), "POINTS",
     "height of the title font (6 to 98)", false},
    {"title", LayoutUnit::Check, 0, 1, &LayoutSettings::printTitle, nullptr, &LayoutForm::printTitleChecked, nullptr,
     &LayoutEdits::printTitle, QT_TRANSLATE_NOOP("quira::LayoutDialog", "Pri&nt Title"), nullptr,
     "print the title line (date, path, page n/m)", false},
    {"wrap", LayoutUnit::Check, 0, 1, &LayoutSettings::wrapLines, nullptr, &LayoutForm::wrapLinesChecked, nullptr,
     &LayoutEdits::wrapLines, QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Wrap long lines"), nullptr,
     "continue lines wider than the text's ordinary ones\non the next row, in place of smaller characters", true},
    {"form-feeds", LayoutUnit::Check, 0, 1, &LayoutSettings::formFeeds, nullptr, &LayoutForm::formFeedsChecked, nullptr,
     &LayoutEdits::formFeeds, QT_TRANSLATE_NOOP("quira::LayoutDialog", "&Form feeds start pages"), nullptr,
     "start a new page at each form feed (the default)", true},
    {"line-numbers", LayoutUnit::Check, 0, 1, &LayoutSettings::lineNumbers, nullptr, &LayoutForm::lineNumbersChecked,
     nullptr, &LayoutEdits::lineNumbers, QT_TRANSLATE_NOOP("quira::LayoutDialog", "Line n&umbers"), nullptr,
     "print each line after its number", true},
}};

// The field of that name; null when there is none.
const LayoutField* LayoutFieldNamed(std::string_view name);

// The lines of --help that the layout's options take.
std::string LayoutOptionsHelp();

}  // namespace quira
