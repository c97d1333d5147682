#pragma once

#include <optional>
#include <string>

// The user's own folders, as the desktop names them.
namespace quira::platform {

// $HOME when it is set and not empty, else the home that the password database gives the user; none
// when neither gives one.
std::optional<std::string> HomeFolder();

// $XDG_CONFIG_HOME when it is set and not empty, else .config in the home folder; none without either.
std::optional<std::string> ConfigFolder();

// The documents folder that the desktop's user-dirs.dirs (in the configuration folder) names with
// XDG_DOCUMENTS_DIR, "$HOME/..." or an absolute path; else Documents in the home folder. None when
// there is no home to put it in.
std::optional<std::string> DocumentsFolder();

}  // namespace quira::platform
