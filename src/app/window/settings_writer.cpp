#include "app/window/settings_writer.h"

namespace quira {

SettingsWriter::SettingsWriter(const platform::SettingsStore& store, std::function<void(std::string)> failed)
    : store_(store), failed_(std::move(failed)), thread_([this] { Run(); }) {}

SettingsWriter::~SettingsWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SettingsWriter::Keep(const platform::SettingsChanges& changes) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_) pending_.emplace();
    for (const auto& [key, value] : changes) (*pending_)[key] = value;
  }
  changed_.notify_all();
}

void SettingsWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void SettingsWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stop_; });
    // The last try at what failed before, as the writer ends.
    if (!pending_ && !unwritten_.empty()) pending_.emplace();
    if (!pending_) return;
    platform::SettingsChanges changes = std::move(unwritten_);
    unwritten_.clear();
    for (auto& [key, value] : *pending_) changes[key] = std::move(value);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    const std::string failure = store_.Save(changes);
    if (!failure.empty() && failed_) failed_(failure);
    lock.lock();
    if (!failure.empty()) {
      // Under what came in meanwhile, which is later.
      const bool ending = stop_ && !pending_;
      for (auto& [key, value] : changes) unwritten_.emplace(key, std::move(value));
      if (ending) unwritten_.clear();
    }
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace quira
