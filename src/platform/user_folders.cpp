/*
 * Finds the user's home, configuration and documents folders from the environment, the password
 * database and user-dirs.dirs. Each lookup falls back on the next: HOME before the password entry,
 * XDG_CONFIG_HOME before .config in the home folder, and a documents folder named in
 * user-dirs.dirs before Documents. Paths are only put together; whether the folders exist is not
 * checked.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace quira::platform {
namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the callers go on to their fallback.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

std::optional<std::string> PasswordHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit; 16384 bytes are used then.
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, hence
  // both tests.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  if (found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
  // pw_dir points into buffer, so the path is copied into the result before buffer goes.
  return found->pw_dir;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs, which holds shell assignments of a quoted
// "$HOME/..." or an absolute path; the last one counts. Anything else is not a folder it may name.
std::optional<std::string> UserDirsDocuments(const std::string& file, const std::optional<std::string>& home) {
  std::ifstream in(file);
  std::optional<std::string> found;
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  for (std::string line; std::getline(in, line);) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with(kKey)) continue;
    rest.remove_prefix(kKey.size());
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // A backslash is dropped and the character after it taken literally, as the shell does for
      // an escaped quote or dollar sign.
      if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
      value += rest[i];
    }
    if (value.starts_with("$HOME")) {
      // $HOME must be the whole first component: $HOMEWORK/x is passed over, while $HOME/Docs/
      // with a home of /home/me ends as /home/me/Docs. A line skipped here leaves an earlier found
      // in place.
      if (!home || (value.size() > 5 && value[5] != '/')) continue;
      value = *home + value.substr(5);
    } else if (!value.starts_with('/')) {
      continue;
    }
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    found = value;
  }
  return found;
}

}  // namespace

std::optional<std::string> HomeFolder() {
  if (std::optional<std::string> home = Environment("HOME")) return home;
  return PasswordHome();
}

std::optional<std::string> ConfigFolder() {
  if (std::optional<std::string> config = Environment("XDG_CONFIG_HOME")) return config;
  if (std::optional<std::string> home = HomeFolder()) return *home + "/.config";
  return std::nullopt;
}

std::optional<std::string> DocumentsFolder() {
  const std::optional<std::string> home = HomeFolder();
  if (const std::optional<std::string> config = ConfigFolder()) {
    // This comes before the test of home, because an absolute path in the file is usable even when
    // no home folder is known.
    if (std::optional<std::string> named = UserDirsDocuments(*config + "/user-dirs.dirs", home)) return named;
  }
  if (!home) return std::nullopt;
  return *home + "/Documents";
}

}  // namespace quira::platform
