#include "platform/profile.h"

#include <cstdlib>
#include <fstream>

#include "platform/text_encoding.h"

namespace quira::platform {
namespace {

DefaultDeviceProvider& Provider() {
  static DefaultDeviceProvider provider;
  return provider;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of the first key of that name in the first section of that name, if any.
std::optional<std::string> Lookup(std::string_view section, std::string_view key) {
  std::ifstream in(ProfilePath());
  if (!in) return std::nullopt;
  bool inSection = false;
  for (std::string raw; std::getline(in, raw);) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      const std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      if (inSection) return std::nullopt;  // only the first section of a name counts
      inSection = EqualsIgnoringCase(name, section);
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !EqualsIgnoringCase(Trim(line.substr(0, equals)), key)) continue;
    std::string_view value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

}  // namespace

std::string ProfilePath() {
  if (const char* explicitPath = std::getenv("QUIRA_WININI"); explicitPath != nullptr && *explicitPath != '\0') {
    return explicitPath;
  }
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    config = std::string(home) + "/.config";
  }
  return config + "/quira10/win.ini";
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view fallback) {
  if (std::optional<std::string> value = Lookup(section, key)) return *value;
  if (EqualsIgnoringCase(section, "windows") && EqualsIgnoringCase(key, "device") && Provider()) {
    if (std::optional<std::string> device = Provider()()) return *device;
  }
  return std::string(fallback);
}

DefaultDeviceProvider SetDefaultDeviceProvider(DefaultDeviceProvider provider) {
  DefaultDeviceProvider previous = std::move(Provider());
  Provider() = std::move(provider);
  return previous;
}

}  // namespace quira::platform
