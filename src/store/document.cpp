#include "store/document.h"

#include <new>
#include <string>

#include "platform/report_error.h"
#include "store/expand.h"
#include "store/file_source.h"

namespace quira {

void DocumentSlot::Install(std::shared_ptr<const LineStore> store) {
  // Swap first, so that the old store is destroyed when nothing points at it any more.
  std::shared_ptr<const LineStore> old = std::move(current_);
  current_ = std::move(store);
}

bool DocumentSlot::Close() {
  if (current_ == nullptr) return false;
  Install(nullptr);
  return true;
}

std::optional<platform::Problem> LoadFile(const char* path, int tabSize, DocumentSlot& slot) {
  FileSource source(path);
  return LoadFileSource(source, path, tabSize, slot);
}

std::optional<platform::Problem> LoadFileSource(FileSource& source, std::string_view name, int tabSize,
                                                DocumentSlot& slot) {
  const std::string named(name);
  if (source.failed()) return platform::Problem{platform::Failure::FileOpen, named + ": " + source.whyFailed()};
  // Refused before the current document goes: a store is never made of a source this large.
  if (source.Size() > LineStore::kMaxSourceBytes) {
    return platform::Problem{
        platform::Failure::StoreAlloc,
        named + ": " + std::to_string(source.Size()) + " bytes, too large to load (a text file of at most 2 GiB)"};
  }
  std::optional<platform::Problem> problem = LoadSource(source, tabSize, slot);
  // What was read before the failure stays, as a load cut short by a limit keeps what it read.
  if (!problem && !source.readError().empty()) {
    return platform::Problem{platform::Failure::FileOpen, named + ": " + source.readError()};
  }
  return problem;
}

std::optional<platform::Problem> LoadSource(LineSource& source, int tabSize, DocumentSlot& slot) {
  // The old document is let go before the new one loads: unless a running job still reads it, its memory
  // is free for the new one.
  slot.Install(nullptr);
  LineStore* store = new (std::nothrow) LineStore(source, TabExpander(tabSize), slot.memory());
  if (store == nullptr) return platform::Problem{platform::Failure::StoreAlloc, {}};
  std::optional<platform::Problem> problem = store->problem();
  slot.Install(std::shared_ptr<const LineStore>(store));
  return problem;
}

}  // namespace quira
