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

std::int16_t LoadFile(const char* path, int tabSize, DocumentSlot& slot, platform::MessagePresenter& presenter) {
  FileSource source(path);
  return LoadFileSource(source, path, tabSize, slot, presenter);
}

std::int16_t LoadFileSource(FileSource& source, std::string_view name, int tabSize, DocumentSlot& slot,
                            platform::MessagePresenter& presenter) {
  const std::string named(name);
  if (source.failed())
    return platform::Report(presenter, platform::Failure::FileOpen, named + ": " + source.whyFailed());
  // Refused before the current document goes: a store is never made of a source this large.
  if (source.Size() > LineStore::kMaxSourceBytes) {
    return platform::Report(
        presenter, platform::Failure::StoreAlloc,
        named + ": " + std::to_string(source.Size()) + " bytes, too large to load (a text file of at most 2 GiB)");
  }
  const std::int16_t code = LoadSource(source, tabSize, slot, presenter);
  // What was read before the failure stays, as a load cut short by a limit keeps what it read.
  if (code == 0 && !source.readError().empty()) {
    return platform::Report(presenter, platform::Failure::FileOpen, named + ": " + source.readError());
  }
  return code;
}

std::int16_t LoadSource(LineSource& source, int tabSize, DocumentSlot& slot, platform::MessagePresenter& presenter) {
  // No repaint while the new store loads (its failures show message boxes) may reach the old one.
  slot.Install(nullptr);
  LineStore* store = new (std::nothrow) LineStore(source, TabExpander(tabSize), presenter, slot.memory());
  if (store == nullptr) return platform::Report(presenter, platform::Failure::StoreAlloc);
  const std::int16_t code = store->lastError();
  // A load started from a message box of this one may have installed a document meanwhile; this load
  // finished last, so its store wins and the other is let go.
  slot.Install(std::shared_ptr<const LineStore>(store));
  return code;
}

}  // namespace quira
