#include "app/command_line.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "platform/message_box.h"
#include "print/text_renderer.h"
#include "store/document.h"
#include "version.h"

namespace quira {
namespace {

constexpr std::string_view kUsage =
    "Usage: quira10 --list FILE\n"
    "Prints plain text so that it fits a chosen number of pages.\n"
    "\n"
    "  --list FILE    show what the window would show for FILE: its title, its\n"
    "                 name, its longest line and its number of lines\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Errors are written to standard error as the program's message boxes word them.\n"
    "Exit status: 0 on success, 1 when an error was reported, 2 for a usage error.\n";

enum class Mode { None, List, Help, Version };

struct Options {
  Mode mode = Mode::None;
  std::vector<std::string> files;
};

struct UsageError {
  std::string message;
};

// Messages go to err as the message box would word them, and are counted for the exit status.
class CountingPresenter final : public platform::MessagePresenter {
 public:
  explicit CountingPresenter(std::ostream& err) : err_(err), previous_(platform::SetMessagePresenter(this)) {}
  ~CountingPresenter() override { platform::SetMessagePresenter(previous_); }
  CountingPresenter(const CountingPresenter&) = delete;
  CountingPresenter& operator=(const CountingPresenter&) = delete;

  void Show(std::string_view text, std::string_view caption) override {
    err_ << caption << ": " << text << '\n' << std::flush;
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::ostream& err_;
  MessagePresenter* previous_;
  int count_ = 0;
};

void SetMode(Options& options, Mode mode, std::string_view option) {
  if (options.mode != Mode::None && options.mode != mode) {
    throw UsageError{std::string(option) + " cannot be combined with another mode"};
  }
  options.mode = mode;
}

Options Parse(const std::vector<std::string>& args) {
  Options options;
  bool onlyFiles = false;
  for (const std::string& arg : args) {
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--list") {
      SetMode(options, Mode::List, arg);
    } else if (arg == "--help" || arg == "-h") {
      SetMode(options, Mode::Help, arg);
    } else if (arg == "--version") {
      SetMode(options, Mode::Version, arg);
    } else {
      throw UsageError{"unknown option '" + arg + "'"};
    }
  }
  if (options.mode == Mode::None) throw UsageError{"no mode given"};
  if (options.mode == Mode::List && options.files.size() != 1) {
    throw UsageError{"--list takes exactly one FILE"};
  }
  if ((options.mode == Mode::Help || options.mode == Mode::Version) && !options.files.empty()) {
    throw UsageError{"unexpected argument '" + options.files.front() + "'"};
  }
  return options;
}

// Paths handed to the loader are absolute, as the file dialog gives them; a leading "./" adds nothing.
std::string AbsolutePath(const std::string& path) {
  std::string_view rest = path;
  while (rest.size() > 2 && rest.substr(0, 2) == "./") rest.remove_prefix(2);
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(rest), error);
  return error ? path : absolute.string();
}

void ListDocument(const LineStore& store, std::ostream& out) {
  const char* title = store.Line(0);
  out << (title != nullptr ? title : "") << '\n';
  out << store.DocumentName() << '\n';
  out << store.maxLength() << " Maxlen\n";
  out << store.LineCount() << " Lines\n";
}

int List(const Options& options, std::ostream& out, const CountingPresenter& presenter) {
  TextRenderer renderer;
  const std::string path = AbsolutePath(options.files.front());
  LoadFile(path.c_str(), renderer);
  if (std::shared_ptr<const LineStore> document = CurrentDocument()) ListDocument(*document, out);
  CloseDocument();
  return presenter.count() > 0 ? 1 : 0;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = Parse(args);
  } catch (const UsageError& error) {
    err << "quira10: " << error.message << "\nTry 'quira10 --help' for more information.\n";
    return 2;
  }
  CountingPresenter presenter(err);
  switch (options.mode) {
    case Mode::Help:
      out << kUsage;
      return 0;
    case Mode::Version:
      out << "quira10 (Quira 10) " << QUIRA_VERSION << '\n';
      return 0;
    case Mode::List:
      return List(options, out, presenter);
    case Mode::None:
      break;
  }
  return 2;
}

}  // namespace quira
