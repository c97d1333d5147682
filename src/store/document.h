#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string_view>

#include "platform/report_error.h"
#include "store/line_store.h"

namespace quira {

class FileSource;
class LineSource;

// Where the current document is kept: null when none is loaded. Whoever still reads a document (a running
// print job) holds a reference of its own, so that replacing or closing the current one never destroys a
// store under a reader.
class DocumentSlot {
 public:
  // The stores made for this slot take their memory from memory; tests hand in one that refuses.
  explicit DocumentSlot(std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) : memory_(memory) {}

  std::shared_ptr<const LineStore> current() const { return current_; }
  // Makes store the current document; whatever was current until then is let go.
  void Install(std::shared_ptr<const LineStore> store);
  // Lets the current document go. Returns whether there was one (the window then repaints).
  bool Close();
  std::pmr::memory_resource* memory() const { return memory_; }

 private:
  std::pmr::memory_resource* memory_;
  std::shared_ptr<const LineStore> current_;
};

// Makes the text file at path the current document of slot, its tabs expanded to tabSize columns. Gives
// none when it loaded in full; else the problem for the caller to report: File open when it cannot be
// opened (the current document then stays), or the new store's problem.
std::optional<platform::Problem> LoadFile(const char* path, int tabSize, DocumentSlot& slot);

// LoadFile of a source made already; name stands for it in the problem's detail.
std::optional<platform::Problem> LoadFileSource(FileSource& source, std::string_view name, int tabSize,
                                                DocumentSlot& slot);

// Makes the text of source the current document of slot, as LoadFile does once its file is open. Gives
// none when it loaded in full, GlobalAlloc when no store could be made, or the new store's problem.
std::optional<platform::Problem> LoadSource(LineSource& source, int tabSize, DocumentSlot& slot);

}  // namespace quira
