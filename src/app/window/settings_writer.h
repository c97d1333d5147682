#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/settings_store.h"

namespace quira {

// Writes the kept settings on a thread of its own, so that a slow home folder (a network's, a disk that
// is full) or another window's lock never holds up the window: Keep returns at once, and the thread
// writes the changes that it was given, those that came in between together. Each change is written
// when it is made, not at the end, so that a crash loses nothing that was written before it. A write
// that fails is reported, and its changes are made again with the next one (or as the writer ends).
class SettingsWriter {
 public:
  // failed is called on the writer's thread with why a write failed.
  SettingsWriter(const platform::SettingsStore& store, std::function<void(std::string)> failed);
  // Writes what waits, then ends the thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // changes over any that wait, a key's later value winning.
  void Keep(const platform::SettingsChanges& changes);
  // Waits until everything given to Keep has been written.
  void Flush();

 private:
  void Run();

  const platform::SettingsStore& store_;
  std::function<void(std::string)> failed_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<platform::SettingsChanges> pending_;
  // What a write that failed did not make, to be made with the next.
  platform::SettingsChanges unwritten_;
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace quira
