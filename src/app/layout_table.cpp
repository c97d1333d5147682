#include "app/layout_table.h"

#include <string_view>

namespace quira {

const LayoutField* LayoutFieldNamed(std::string_view name) {
  for (const LayoutField& field : kLayoutFields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

std::string LayoutOptionsHelp() {
  // The option stands in the first 25 columns and its help from column 28; a longer option has its
  // help on the lines below it.
  constexpr std::size_t kHelpColumn = 27;
  std::string help;
  for (const LayoutField& field : kLayoutFields) {
    std::string option = std::string("  --") + field.name;
    if (field.unit == LayoutUnit::Check) {
      option += std::string(", --no-") + field.name;
    } else {
      option += std::string(" ") + field.argument;
    }
    help += option;
    if (option.size() + 2 <= kHelpColumn) {
      help.append(kHelpColumn - option.size(), ' ');
    } else {
      help += '\n';
      help.append(kHelpColumn, ' ');
    }
    for (const char* c = field.help; *c != '\0'; ++c) {
      help += *c;
      if (*c == '\n') help.append(kHelpColumn, ' ');
    }
    help += '\n';
  }
  return help;
}

}  // namespace quira
