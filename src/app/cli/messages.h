#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace quira::cli {

// Messages go to err as the message box would word them, and are counted for the exit status.
class CountingPresenter final : public platform::MessagePresenter {
 public:
  explicit CountingPresenter(std::ostream& err) : err_(err) {}

  void Show(std::string_view text, std::string_view caption, std::string_view detail) override;
  int count() const { return count_; }

 private:
  std::ostream& err_;
  int count_ = 0;
};

// A usage error: why, with what a terminal would act on made visible, and where help is; 2, its status.
int Refuse(std::ostream& err, const std::string& why);

}  // namespace quira::cli
