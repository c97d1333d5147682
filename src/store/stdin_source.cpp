#include "store/stdin_source.h"

#include <cstdio>

#include "store/document.h"
#include "store/file_source.h"

namespace quira {

std::string StandardInputTitle(const std::tm& local, std::string_view name) {
  char stamp[32];
  if (std::strftime(stamp, sizeof stamp, "%y-%m-%d %H.%M  ", &local) == 0) stamp[0] = '\0';
  if (!name.empty()) return std::string(stamp) + "/" + std::string(name);
  return std::string(stamp) + "/dev/" + kStandardInputName;
}

std::optional<platform::Problem> LoadStandardInput(int fd, std::time_t now, int tabSize, DocumentSlot& slot,
                                                   std::string_view name) {
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) local = std::tm{};
  FileSource source(fd, StandardInputTitle(local, name));
  return LoadFileSource(source, kStandardInputName, tabSize, slot);
}

}  // namespace quira
