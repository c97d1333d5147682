#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quira::platform {

std::string ClipboardBlock(const std::string& text) {
  std::string block;
  block.reserve(text.size() + text.size() / 16 + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') block.push_back('\r');
    block.push_back(c);
  }
  return block;
}

bool QtClipboard::HasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

std::optional<std::string> QtClipboard::TakeText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return ClipboardBlock(data->text().toStdString());
}

}  // namespace quira::platform
