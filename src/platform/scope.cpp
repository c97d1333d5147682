/*
 * Swaps services in and remembers how to swap them back. Each method installs its argument, keeps
 * what the setter returned as the previous one in a closure on restore_, and returns the scope so
 * that calls can be chained. The destructor runs the closures, so nested scopes must end in the
 * reverse order of their making.
 */
#include "platform/scope.h"

#include <string>

namespace quira::platform {

PlatformScope::~PlatformScope() {
  // Backwards, because installing A and then B in one scope records the original and then A:
  // undoing B brings A back, and undoing A the original.
  for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
}

PlatformScope& PlatformScope::Presenter(MessagePresenter* presenter) {
  MessagePresenter* previous = SetMessagePresenter(presenter);
  restore_.emplace_back([previous] { SetMessagePresenter(previous); });
  return *this;
}

PlatformScope& PlatformScope::Fonts(FontSystem* fonts) {
  FontSystem* previous = SetFontSystem(fonts);
  restore_.emplace_back([previous] { SetFontSystem(previous); });
  return *this;
}

PlatformScope& PlatformScope::FontDialog(FontChooser* chooser) {
  FontChooser* previous = SetFontChooser(chooser);
  restore_.emplace_back([previous] { SetFontChooser(previous); });
  return *this;
}

PlatformScope& PlatformScope::ClipboardOf(Clipboard* clipboard) {
  Clipboard* previous = SetClipboard(clipboard);
  restore_.emplace_back([previous] { SetClipboard(previous); });
  return *this;
}

PlatformScope& PlatformScope::Driver(std::string_view name, platform::Driver* driver) {
  platform::Driver* previous = RegisterDriver(name, driver);
  // The closure holds its own copy of name, since the characters behind the view may be gone when
  // the scope ends.
  restore_.emplace_back([name = std::string(name), previous] { RegisterDriver(name, previous); });
  return *this;
}

PlatformScope& PlatformScope::SetupDialog(DriverSetupDialog* dialog) {
  DriverSetupDialog* previous = SetDriverSetupDialog(dialog);
  restore_.emplace_back([previous] { SetDriverSetupDialog(previous); });
  return *this;
}

PlatformScope& PlatformScope::DefaultDevice(DefaultDeviceProvider provider) {
  DefaultDeviceProvider previous = SetDefaultDeviceProvider(std::move(provider));
  restore_.emplace_back([previous = std::move(previous)]() mutable { SetDefaultDeviceProvider(std::move(previous)); });
  return *this;
}

}  // namespace quira::platform
