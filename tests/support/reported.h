#pragma once

#include <cstdint>
#include <optional>

#include "platform/message_box.h"
#include "platform/report_error.h"

namespace quira::testing {

// Reports problem through presenter as the program's edge does, and gives its code; 0 when there is none.
inline std::int16_t Reported(platform::MessagePresenter& presenter, const std::optional<platform::Problem>& problem) {
  return problem ? platform::Report(presenter, *problem) : 0;
}

}  // namespace quira::testing
