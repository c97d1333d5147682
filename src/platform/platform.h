#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/driver.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/report_error.h"
#include "platform/settings_store.h"

namespace quira::platform {

// The services that the program reaches beneath its logic: the printers' drivers by name, the fonts, the
// clipboard, where messages go, the dialogs of the desktop and the profile. Whoever starts a face of the
// program (main, a benchmark, a test) makes one, points it at services that outlive it, and hands it down;
// nothing else holds a service. A service left null is absent: without fonts every measure is zero,
// without a clipboard there is never text to paste, without a chooser or a setup dialog none is shown,
// without a profile there are no entries, and
// without a settings store nothing is kept.
class Platform {
 public:
  Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Where messages go; standard error while none is set.
  MessagePresenter& presenter() const { return presenter_ != nullptr ? *presenter_ : standardError_; }
  // Makes presenter (not owned; null for standard error) the one; returns the one before.
  MessagePresenter* set_presenter(MessagePresenter* presenter) { return std::exchange(presenter_, presenter); }

  FontSystem* fonts = nullptr;
  FontChooser* fontChooser = nullptr;
  Clipboard* clipboard = nullptr;
  DriverSetupDialog* setupDialog = nullptr;
  const Profile* profile = nullptr;
  // Where the user's choices are kept from one run to the next; null keeps none and reads none.
  const SettingsStore* settings = nullptr;
  // Answers the default device entry when the profile has none.
  DefaultDeviceProvider defaultDevice;

  // Makes driver (not owned) the one of name, matched without regard to case, in place of any before.
  void AddDriver(std::string_view name, PrinterDriver& driver);
  // Takes name's driver away.
  void RemoveDriver(std::string_view name);
  // The driver of that name, matched without regard to case; null when there is none.
  [[nodiscard]] PrinterDriver* FindDriver(std::string_view name) const;

  // Shows text with caption, and detail under it.
  void Show(std::string_view text, std::string_view caption, std::string_view detail = {}) const {
    presenter().Show(text, caption, detail);
  }
  // Reports failure as the program reports every failure (see platform::Report) and returns its code.
  std::int16_t Report(Failure failure, std::string_view detail = {}) const {
    return platform::Report(presenter(), failure, detail);
  }
  std::int16_t Report(const Problem& problem) const { return platform::Report(presenter(), problem); }
  // Reports problem when there is one; returns its code, 0 when there is none.
  std::int16_t ReportIf(const std::optional<Problem>& problem) const { return problem ? Report(*problem) : 0; }

  // The profile's value of key in section, as Profile::Read reads it; the device entry of [windows],
  // when the profile lacks it, from the default-device provider.
  [[nodiscard]] ProfileString ReadProfile(std::string_view section, std::string_view key) const;
  // The profile's file, for messages that name it; empty when there is none.
  [[nodiscard]] std::string_view ProfilePath() const {
    return profile != nullptr ? std::string_view(profile->path()) : std::string_view();
  }

 private:
  MessagePresenter* presenter_ = nullptr;
  mutable StandardErrorPresenter standardError_;
  std::vector<std::pair<std::string, PrinterDriver*>> drivers_;
};

// Makes presenter the platform's for as long as it lives, and puts back the one before: a face that
// counts or words its messages its own way, on a platform that it was handed.
class PresenterFor {
 public:
  PresenterFor(Platform& platform, MessagePresenter& presenter)
      : platform_(platform), previous_(platform.set_presenter(&presenter)) {}
  ~PresenterFor() { platform_.set_presenter(previous_); }
  PresenterFor(const PresenterFor&) = delete;
  PresenterFor& operator=(const PresenterFor&) = delete;

 private:
  Platform& platform_;
  MessagePresenter* previous_;
};

}  // namespace quira::platform
