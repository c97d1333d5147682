#pragma once

#include "platform/message_box.h"

namespace quira::platform {

// A message box of the desktop: the caption as its title, the message, the detail under it, one OK button
// and no icon. It has no owner, so the window stays enabled while it is up, and it returns when the
// user has closed it.
class QtMessagePresenter final : public MessagePresenter {
 public:
  void Show(std::string_view text, std::string_view caption, std::string_view detail) override;
};

}  // namespace quira::platform
