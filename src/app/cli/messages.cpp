#include "app/cli/messages.h"

#include <ostream>

#include "platform/text_encoding.h"

namespace quira::cli {

void CountingPresenter::Show(std::string_view text, std::string_view caption, std::string_view detail) {
  // The detail carries paths and what servers said: nothing of them may act on the terminal.
  err_ << platform::MessageLines(platform::VisibleText(text), platform::VisibleText(caption),
                                 platform::VisibleText(detail))
       << std::flush;
  ++count_;
}

int Refuse(std::ostream& err, const std::string& why) {
  err << "quira10: " << platform::VisibleText(why) << "\nTry 'quira10 --help' for more information.\n";
  return 2;
}

}  // namespace quira::cli
