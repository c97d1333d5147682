#include "app/drop_list.h"

namespace quira {

std::string DropList::PositionText() const {
  return "  (" + std::to_string(current_ + 1) + " of " + std::to_string(count()) + ")";
}

}  // namespace quira
