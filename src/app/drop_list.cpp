/*
 * Words a batch's place for display, counting from 1 where current_ counts from 0.
 */
#include "app/drop_list.h"

#include "print/print_job.h"

namespace quira {

std::string DropList::PositionText() const {
  return BatchPosition(current_ + 1, count());
}

}  // namespace quira
