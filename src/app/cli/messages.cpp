#include "app/cli/messages.h"

#include <ostream>

#include "platform/text_encoding.h"

namespace quira::cli {

void CountingPresenter::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  // The detail carries paths and what servers said: nothing of them may act on the terminal.
  // As a command line tool says what went wrong: its name first, then the message as the window shows it,
  // and the reason set in below it. The caption is the window's; here the name says whose message it is.
  static_cast<void>(caption);
  err_ << "quira10: " << platform::VisibleText(text) << '\n';
  if (!detail.empty()) err_ << "  " << platform::VisibleText(detail) << '\n';
  err_ << std::flush;
  ++count_;
}

int Refuse(std::ostream& err, const std::string& why) {
  err << "quira10: " << platform::VisibleText(why) << "\nTry 'quira10 --help' for more information.\n";
  return 2;
}

}  // namespace quira::cli
