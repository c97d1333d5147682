#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/driver.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/profile.h"

namespace quira::platform {

// Installs services of the platform layer for as long as it lives, and then puts back what each one
// replaced, the last installed first. Every face of the program and every test installs through one.
class PlatformScope {
 public:
  PlatformScope() = default;
  ~PlatformScope();
  PlatformScope(const PlatformScope&) = delete;
  PlatformScope& operator=(const PlatformScope&) = delete;

  PlatformScope& Presenter(MessagePresenter* presenter);
  PlatformScope& Fonts(FontSystem* fonts);
  PlatformScope& FontDialog(FontChooser* chooser);
  PlatformScope& ClipboardOf(Clipboard* clipboard);
  // Registers driver under name; nullptr takes the name away for the scope's life.
  PlatformScope& Driver(std::string_view name, platform::Driver* driver);
  PlatformScope& SetupDialog(DriverSetupDialog* dialog);
  PlatformScope& DefaultDevice(DefaultDeviceProvider provider);

 private:
  std::vector<std::function<void()>> restore_;
};

}  // namespace quira::platform
