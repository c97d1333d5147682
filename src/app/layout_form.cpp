#include "app/layout_form.h"

#include "app/layout_fields.h"
#include "fit/page_metrics.h"

namespace quira {

bool LayoutEdits::empty() const {
  return !columns && !tabSize && !rightMargin && !proportionalTabs && !leadSpaces && !padChars && !minPoints &&
         !topMargin && !printTitle && !titlePoints && !wrapLines && !formFeeds;
}

LayoutForm ShowLayout(const LayoutSettings& settings, std::int16_t logPixelsY) {
  // The counts go in as unsigned numbers, as the dialog sets them.
  const auto count = [](std::int16_t value) { return std::to_string(static_cast<std::uint16_t>(value)); };
  LayoutForm form;
  form.rightMargin = ShowRealText(DuToInches(settings.rightMargin, logPixelsY));
  form.topMargin = ShowRealText(DuToInches(settings.topMargin, logPixelsY));
  form.titlePoints = ShowRealText(DuToPoints(settings.titleHeight, logPixelsY));
  form.minPoints = ShowRealText(DuToPoints(settings.minCharHeight, logPixelsY));
  form.tabSize = count(settings.tabSize);
  form.columns = count(settings.columns);
  form.leadSpaces = count(settings.leadSpaces);
  form.padChars = count(settings.padChars);
  form.proportionalTabsChecked = settings.proportionalTabs != 0;
  form.printTitleChecked = settings.printTitle != 0;
  form.wrapLinesChecked = settings.wrapLines != 0;
  form.formFeedsChecked = settings.formFeeds != 0;
  return form;
}

LayoutSettings ReadLayout(const LayoutForm& form, std::int16_t logPixelsY) {
  LayoutSettings settings;
  settings.rightMargin = InchesToDu(ReadRealText(form.rightMargin, 0, 8), logPixelsY);
  settings.topMargin = InchesToDu(ReadRealText(form.topMargin, 0, 8), logPixelsY);
  settings.titleHeight = PointsToDu(ReadRealText(form.titlePoints, 6, 98), logPixelsY);
  settings.minCharHeight = PointsToDu(ReadRealText(form.minPoints, 6, 98), logPixelsY);
  settings.tabSize = ReadIntText(form.tabSize, 1, 60);
  settings.columns = ReadIntText(form.columns, 1, 6);
  settings.leadSpaces = ReadIntText(form.leadSpaces, 1, 12);
  settings.padChars = ReadIntText(form.padChars, 0, 24);
  settings.proportionalTabs = form.proportionalTabsChecked ? 1 : 0;
  settings.printTitle = form.printTitleChecked ? 1 : 0;
  settings.wrapLines = form.wrapLinesChecked ? 1 : 0;
  settings.formFeeds = form.formFeedsChecked ? 1 : 0;
  return settings;
}

LayoutSettings EditLayout(const LayoutSettings& settings, const LayoutEdits& edits, std::int16_t logPixelsY) {
  LayoutForm form = ShowLayout(settings, logPixelsY);
  const auto apply = [](std::string& field, const std::optional<std::string>& edit) {
    if (edit) field = *edit;
  };
  apply(form.columns, edits.columns);
  apply(form.tabSize, edits.tabSize);
  apply(form.rightMargin, edits.rightMargin);
  apply(form.leadSpaces, edits.leadSpaces);
  apply(form.padChars, edits.padChars);
  apply(form.minPoints, edits.minPoints);
  apply(form.topMargin, edits.topMargin);
  apply(form.titlePoints, edits.titlePoints);
  if (edits.proportionalTabs) form.proportionalTabsChecked = *edits.proportionalTabs;
  if (edits.printTitle) form.printTitleChecked = *edits.printTitle;
  if (edits.wrapLines) form.wrapLinesChecked = *edits.wrapLines;
  if (edits.formFeeds) form.formFeedsChecked = *edits.formFeeds;
  return ReadLayout(form, logPixelsY);
}

}  // namespace quira
