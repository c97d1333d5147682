#include "printers/paper.h"

#include <paper.h>

#include <cstdlib>
#include <memory>

namespace quira::platform {
namespace {

constexpr const char* kFallbackPaper = "a4";

// libpaper wants paperinit before its look-ups and paperdone after them.
class PaperSession {
 public:
  PaperSession() { paperinit(); }
  ~PaperSession() { paperdone(); }
  PaperSession(const PaperSession&) = delete;
  PaperSession& operator=(const PaperSession&) = delete;
};

Paper ToPaper(const struct paper* info) {
  return {papername(info), paperpswidth(info), paperpsheight(info)};
}

}  // namespace

std::optional<Paper> FindPaper(std::string_view name) {
  if (name.empty()) return std::nullopt;
  PaperSession session;
  const struct paper* info = paperinfo(std::string(name).c_str());
  if (info == nullptr) return std::nullopt;
  return ToPaper(info);
}

Paper SystemPaper() {
  PaperSession session;
  const std::unique_ptr<char, decltype(&std::free)> name(systempapername(), &std::free);
  const struct paper* info = name != nullptr ? paperinfo(name.get()) : nullptr;
  if (info == nullptr) info = paperinfo(kFallbackPaper);
  return ToPaper(info);
}

std::vector<std::string> PaperNames() {
  PaperSession session;
  std::vector<std::string> names;
  for (const struct paper* info = paperfirst(); info != nullptr; info = papernext(info)) {
    names.emplace_back(papername(info));
  }
  return names;
}

}  // namespace quira::platform
