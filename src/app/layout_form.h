#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fit/layout_settings.h"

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

  bool empty() const;
};

// The form filled from settings, lengths shown at the printer's vertical resolution.
LayoutForm ShowLayout(const LayoutSettings& settings, std::int16_t logPixelsY);

// Every setting read back from the form, each forced into its range, as OK does.
LayoutSettings ReadLayout(const LayoutForm& form, std::int16_t logPixelsY);

// The form shown from settings, changed by edits, and read back: what OK after those edits stores.
LayoutSettings EditLayout(const LayoutSettings& settings, const LayoutEdits& edits, std::int16_t logPixelsY);

}  // namespace quira
