/*
 * Passes settings from the callers to one thread through a single slot, pending_, which mutex_
 * guards together with the two flags. The condition changed_ serves both sides: it wakes Run for
 * new values or the stop, and Flush when a write has ended.
 */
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

void SettingsWriter::Keep(platform::SettingsValues values) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_ = std::move(values);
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
    // Values that wait go before the stop: the thread returns only once the slot is empty, so the
    // destructor loses none.
    if (!pending_) return;
    const platform::SettingsValues values = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    // Keep can fill the slot again during a slow save, while writing_ holds Flush back although
    // pending_ is already empty.
    lock.unlock();
    const std::string failure = store_.Save(values);
    if (!failure.empty() && failed_) failed_(failure);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace quira
