/*
 * Answers from the desktop clipboard's current contents on each call, keeping no state between
 * calls.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quira::platform {

bool QtClipboard::HasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

std::optional<std::string> QtClipboard::TakeText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Tested here again because another program may change the clipboard after HasText; no text
  // gives nullopt, not an empty block.
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return ClipboardBlock(data->text().toStdString());
}

}  // namespace quira::platform
