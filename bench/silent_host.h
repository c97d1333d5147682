#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/print_job.h"

namespace quira {

// A print job's host that shows nothing, so that only the job is timed. It
// keeps what the last job wrote (a file's path), for the benchmark to remove.
class SilentHost final : public PrintJobHost {
 public:
  bool ShowAbortDialog(std::string_view, std::string_view, CancelToken&) override { return true; }
  void CloseAbortDialog() override {}
  void DisableParent() override {}
  void EnableParent() override {}
  void PageStarting(std::int16_t, std::int16_t) override {}
  void DocumentEnded(std::string_view output) override { last = output; }
  std::string last;
};

}  // namespace quira
