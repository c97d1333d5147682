#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/layout_fields.h"
#include "app/layout_table.h"
#include "fit/layout_settings.h"

namespace quira {

// The form filled from settings, lengths shown at the printer's vertical resolution, each written by
// showReal (as the dialog shows them, three decimals, unless told otherwise).
LayoutForm ShowLayout(const LayoutSettings& settings, std::int16_t logPixelsY,
                      std::string (*showReal)(double) = ShowRealText);

// Every field of form as an edit.
LayoutEdits EditsOf(const LayoutForm& form);

// Every setting read back from the form, each forced into its range, as OK does.
LayoutSettings ReadLayout(const LayoutForm& form, std::int16_t logPixelsY);

// The form shown from settings, changed by edits, and read back: what OK after those edits stores.
LayoutSettings EditLayout(const LayoutSettings& settings, const LayoutEdits& edits, std::int16_t logPixelsY);

}  // namespace quira
