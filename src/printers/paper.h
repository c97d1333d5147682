#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Paper sizes as the system names them, through libpaper.
namespace quira::platform {

struct Paper {
  std::string name;  // libpaper's own spelling, such as "a4" or "letter"
  double widthPoints = 0;
  double heightPoints = 0;
};

// The system's default paper: PAPERSIZE, else the papersize file (PAPERCONF, else /etc/papersize).
// A4 when neither names a paper that libpaper knows.
Paper SystemPaper();

// The paper of that name, matched without regard to case; none when libpaper does not know it.
std::optional<Paper> FindPaper(std::string_view name);

// Every paper that libpaper knows, in its own order.
std::vector<std::string> PaperNames();

}  // namespace quira::platform
