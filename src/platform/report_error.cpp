#include "platform/report_error.h"

#include <string>

#include "platform/message_box.h"

// Marks a text for the translators' tools, which find the messages here; the message box translates
// them where it shows them.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace quira::platform {
namespace {

constexpr FailureText kFailureTexts[] = {
    {Failure::NoClipboardText, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "GetClipboardData()")},
    {Failure::FileOpen, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "File open")},
    {Failure::StoreAlloc, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "GlobalAlloc failed")},
    {Failure::StoreLock, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "GlobalLock failed")},
    {Failure::StoreMoved, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "GlobalReAlloc moved")},
    {Failure::StoreLinesFull, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "Global strings full")},
    {Failure::StoreTextFull, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "Global strings overflow")},
    {Failure::PrintOutOfMemory, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "Print out of memory")},
    {Failure::PrintOutOfDisk, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "Print out of disk space")},
    {Failure::PrintUserAbort, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "Aborted in Print Manager")},
    {Failure::PrintAppAbort, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "Canceled")},
    {Failure::PrintGeneral, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "General Print")},
    {Failure::AbortDialog, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "MakeWindow(Dlg)")},
    {Failure::JobNotOpened, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "CreateDC(Printer)")},
    {Failure::PrinterUnreachable, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "CreateIC(Printer)")},
    {Failure::DeviceEntry, QT_TRANSLATE_NOOP("quira::platform::QtMessagePresenter", "GetProfileString(device=)")},
};

}  // namespace

std::span<const FailureText> FailureTexts() {
  return kFailureTexts;
}

std::string_view FailureTextOf(std::int16_t code) {
  for (const FailureText& entry : kFailureTexts) {
    if (Code(entry.failure) == code) return entry.text;
  }
  return {};
}

std::int16_t Report(MessagePresenter& presenter, Failure failure, std::string_view detail) {
  const std::int16_t code = Code(failure);
  const std::string_view text = FailureTextOf(code);
  const std::string message = std::string(text.empty() ? "?" : text) + "  (" + std::to_string(code) + ")";
  presenter.Show(message, kErrorCaption, detail);
  return code;
}

}  // namespace quira::platform
