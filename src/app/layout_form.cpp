#include "app/layout_form.h"

#include "app/layout_fields.h"
#include "fit/page_metrics.h"

namespace quira {

bool LayoutEdits::empty() const {
  for (const LayoutField& field : kLayoutFields) {
    if (field.textEdit != nullptr ? (this->*field.textEdit).has_value() : (this->*field.checkEdit).has_value()) {
      return false;
    }
  }
  return true;
}

LayoutForm ShowLayout(const LayoutSettings& settings, std::int16_t logPixelsY, std::string (*showReal)(double)) {
  LayoutForm form;
  for (const LayoutField& field : kLayoutFields) {
    const std::int16_t value = settings.*field.setting;
    switch (field.unit) {
      case LayoutUnit::Inches:
        form.*field.text = showReal(DuToInches(value, logPixelsY));
        break;
      case LayoutUnit::Points:
        form.*field.text = showReal(DuToPoints(value, logPixelsY));
        break;
      case LayoutUnit::Count:
        // The counts go in as unsigned numbers, as the dialog sets them.
        form.*field.text = std::to_string(static_cast<std::uint16_t>(value));
        break;
      case LayoutUnit::Check:
        form.*field.checked = value != 0;
        break;
    }
  }
  return form;
}

LayoutEdits EditsOf(const LayoutForm& form) {
  LayoutEdits edits;
  for (const LayoutField& field : kLayoutFields) {
    if (field.textEdit != nullptr) {
      edits.*field.textEdit = form.*field.text;
    } else {
      edits.*field.checkEdit = form.*field.checked;
    }
  }
  return edits;
}

LayoutSettings ReadLayout(const LayoutForm& form, std::int16_t logPixelsY) {
  LayoutSettings settings;
  for (const LayoutField& field : kLayoutFields) {
    std::int16_t& value = settings.*field.setting;
    switch (field.unit) {
      case LayoutUnit::Inches:
        value = InchesToDu(ReadRealText(form.*field.text, field.minimum, field.maximum), logPixelsY);
        break;
      case LayoutUnit::Points:
        value = PointsToDu(ReadRealText(form.*field.text, field.minimum, field.maximum), logPixelsY);
        break;
      case LayoutUnit::Count:
        value = ReadIntText(form.*field.text, field.minimum, field.maximum);
        break;
      case LayoutUnit::Check:
        value = form.*field.checked ? 1 : 0;
        break;
    }
  }
  return settings;
}

LayoutSettings EditLayout(const LayoutSettings& settings, const LayoutEdits& edits, std::int16_t logPixelsY) {
  LayoutForm form = ShowLayout(settings, logPixelsY);
  for (const LayoutField& field : kLayoutFields) {
    if (field.textEdit != nullptr) {
      if (const std::optional<std::string>& edit = edits.*field.textEdit) form.*field.text = *edit;
    } else if (const std::optional<bool>& edit = edits.*field.checkEdit) {
      form.*field.checked = *edit;
    }
  }
  return ReadLayout(form, logPixelsY);
}

}  // namespace quira
