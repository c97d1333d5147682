// The Layout dialog's field readers and the form's read-back: whatever is typed reads into the field's
// range, what a field shows reads back as the value shown, and a form shown from what it read reads back
// the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/layout_fields.h"
#include "app/layout_form.h"
#include "fit/page_metrics.h"
#include "fuzz_support.h"

namespace {

using namespace quira;

struct Range {
  int minimum;
  int maximum;
};

// The ranges of the dialog's fields, and one wider.
constexpr Range kRanges[] = {{0, 8}, {6, 98}, {1, 6}, {1, 60}, {1, 12}, {0, 24}, {0, 80}};

// What ShowRealText writes: digits without a leading zero, a point and three decimals, or 0.000.
bool IsShownReal(std::string_view text) {
  if (text == "0.000") return true;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos || text.size() != point + 4 || (point > 0 && text[0] == '0')) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != point && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

void CheckField(const std::string& text) {
  for (const Range& range : kRanges) {
    const double real = ReadRealText(text, range.minimum, range.maximum);
    QUIRA_CHECK(real >= range.minimum && real <= range.maximum, "a real entry reads into its range");
    const std::string shown = ShowRealText(real);
    QUIRA_CHECK(IsShownReal(shown), "a value shows with three decimals");
    QUIRA_CHECK(shown.size() <= 19, "what a field shows is read back whole");
    const double again = ReadRealText(shown, range.minimum, range.maximum);
    QUIRA_CHECK(std::fabs(again - real) <= 0.0005 + 1e-9, "a shown value reads back as the value shown");
    QUIRA_CHECK(ShowRealText(again) == shown, "what is read back shows the same");

    const std::int16_t whole = ReadIntText(text, range.minimum, range.maximum);
    QUIRA_CHECK(whole >= range.minimum && whole <= range.maximum, "a count reads into its range");
    QUIRA_CHECK(ReadIntText(std::to_string(whole), range.minimum, range.maximum) == whole, "a count reads back");
  }
}

bool Within(std::int16_t value, std::int16_t low, std::int16_t high) {
  return value >= low && value <= high;
}

void CheckInRange(const LayoutSettings& s, std::int16_t lpy) {
  QUIRA_CHECK(
      Within(s.tabSize, 1, 60) && Within(s.columns, 1, 6) && Within(s.leadSpaces, 1, 12) && Within(s.padChars, 0, 24),
      "the counts are in their ranges");
  QUIRA_CHECK(Within(s.rightMargin, 0, InchesToDu(8, lpy)) && Within(s.topMargin, 0, InchesToDu(8, lpy)),
              "the margins are 0 to 8 inches");
  QUIRA_CHECK(Within(s.titleHeight, PointsToDu(6, lpy), PointsToDu(98, lpy)) &&
                  Within(s.minCharHeight, PointsToDu(6, lpy), PointsToDu(98, lpy)),
              "the heights are 6 to 98 points");
  QUIRA_CHECK(Within(s.printTitle, 0, 1) && Within(s.proportionalTabs, 0, 1), "the check boxes are 0 or 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint16_t rawResolution = in.Word();
  const std::uint8_t flags = in.Byte();
  LayoutForm form;
  std::string* fields[] = {&form.columns,  &form.tabSize,   &form.rightMargin, &form.leadSpaces,
                           &form.padChars, &form.minPoints, &form.topMargin,   &form.titlePoints};
  for (std::string* field : fields) {
    *field = in.Line();
    CheckField(*field);
  }
  form.proportionalTabsChecked = (flags & 1) != 0;
  form.printTitleChecked = (flags & 2) != 0;

  // Any resolution at all reads without fault; the printers' resolutions read into range.
  const auto anyResolution = static_cast<std::int16_t>(rawResolution);
  (void)ShowLayout(ReadLayout(form, anyResolution), anyResolution);
  const auto lpy = static_cast<std::int16_t>(1 + rawResolution % 2400);
  const LayoutSettings read = ReadLayout(form, lpy);
  CheckInRange(read, lpy);

  // OK in a form shown from the settings changes nothing once the lengths are whole thousandths of an
  // inch as shown; at 1000 dpi and more a thousandth is more than half a dot, and the first showing may
  // move a margin by one dot.
  const LayoutSettings shownOnce = ReadLayout(ShowLayout(read, lpy), lpy);
  const LayoutSettings shownTwice = ReadLayout(ShowLayout(shownOnce, lpy), lpy);
  QUIRA_CHECK(shownOnce == shownTwice, "a form shown from what it read reads back the same");
  if (lpy < 1000) {
    QUIRA_CHECK(read == shownOnce, "below 1000 dpi the form reads back what it shows");
  } else {
    QUIRA_CHECK(
        std::abs(read.rightMargin - shownOnce.rightMargin) <= 1 && std::abs(read.topMargin - shownOnce.topMargin) <= 1,
        "a margin moves by a dot at most");
    LayoutSettings others = shownOnce;
    others.rightMargin = read.rightMargin;
    others.topMargin = read.topMargin;
    QUIRA_CHECK(read == others, "everything but the margins reads back what it shows");
  }
  return 0;
}
