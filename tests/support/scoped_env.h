/*
 * Changes environment variables and undoes the changes on destruction, from a map that Set and
 * Unset fill with each variable's earlier value before touching it.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quira::testing {

// Sets and unsets environment variables for its lifetime, restoring what they were.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    // Only the first change saves, so setting a name twice still restores the value from before
    // both.
    if (saved_.count(name) != 0) return;
    const char* value = std::getenv(name.c_str());
    // nullopt records that the variable was unset, which differs from being set to an empty
    // string.
    saved_[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }

  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace quira::testing
