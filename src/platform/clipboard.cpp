#include "platform/clipboard.h"

namespace quira::platform {
namespace {

Clipboard* installed = nullptr;

}  // namespace

Clipboard* SetClipboard(Clipboard* clipboard) {
  Clipboard* previous = installed;
  installed = clipboard;
  return previous;
}

Clipboard* InstalledClipboard() {
  return installed;
}

}  // namespace quira::platform
