#include "app/options.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace quira {

const char* const kUsage =
    "Usage: quira10 [FILE...] [OPTION...]\n"
    "       quira10 --list FILE [OPTION...]\n"
    "       quira10 --print [FILE...] [OPTION...]\n"
    "Prints plain text so that it fits a chosen number of pages.\n"
    "\n"
    "Without a mode the window opens, with FILE loaded when one is given; several\n"
    "FILEs are printed one after another there, as files dropped on it, once a\n"
    "question has asked whether to print them.\n"
    "\n"
    "Modes:\n"
    "  --list FILE              show what the window shows for FILE: its title, name,\n"
    "                           longest line and line count, the fonts and tab size,\n"
    "                           and the candidate layouts, the default one marked *\n"
    "  --print FILE...          print each FILE in turn with its default layout; with\n"
    "                           no FILE, open the window where a display is\n"
    "  --fonts                  list the faces that can be chosen\n"
    "  --help                   show this help and exit\n"
    "  --version                show the version and exit\n"
    "\n"
    "Options:\n"
    "  --printer DEVICE,DRIVER,PORT\n"
    "                           print on this printer instead of the profile's:\n"
    "                           'Name,PDF,/folder' writes PDF files into a folder,\n"
    "                           'Queue,CUPS,Queue' prints on a CUPS queue\n"
    "  --candidate K            print with row K of the list (1 to 5)\n"
    "  --verbose                with --list, also show the printer, its page and the\n"
    "                           body font's measure\n"
    "  --no-settings            run as if no settings were kept, and keep none\n"
    "  --body-font FACE, --title-font FACE\n"
    "                           print with this face (one that --fonts lists)\n"
    "  --body-style STYLE, --title-style STYLE\n"
    "                           regular, bold, italic or bold-italic\n"
    "\n"
    "Layout, read and limited as the Layout dialog does:\n"
    "  --columns N              text columns per page (1 to 6)\n"
    "  --tab-size N             distance between tab stops (1 to 60)\n"
    "  --right-margin INCHES    left of the first column (0 to 8)\n"
    "  --top-margin INCHES      above the text, where the title goes (0 to 8)\n"
    "  --proportional-tabs, --no-proportional-tabs\n"
    "                           keep tab-aligned columns straight in the body font\n"
    "  --lead-spaces N          blanks that mark a tab stop for proportional tabs\n"
    "                           (1 to 12)\n"
    "  --pad-chars N            characters added to the longest line (0 to 24)\n"
    "  --min-points POINTS      smallest character height of the default layout\n"
    "                           (6 to 98)\n"
    "  --title-points POINTS    height of the title font (6 to 98)\n"
    "  --title, --no-title      print the title line (date, path, page n/m)\n"
    "\n"
    "The printer comes from the [windows] device entry of $QUIRA_WININI, else of\n"
    "$XDG_CONFIG_HOME/quira10/win.ini; without one, the CUPS default printer, else\n"
    "PDF files in the documents folder. What is chosen in the window (the layout,\n"
    "the fonts, the printer, recent files) is kept in\n"
    "$XDG_CONFIG_HOME/quira10/quira10.conf and read by the window and the command\n"
    "line alike; options given here win over it.\n"
    "Errors are written to standard error as the program's message boxes word them.\n"
    "Exit status: 0 on success, 1 when an error was reported, 2 for a usage error.\n";

namespace {

void SetMode(Options& options, Mode mode, std::string_view option) {
  if (options.mode != Mode::Window && options.mode != mode) {
    throw UsageError(std::string(option) + " cannot be combined with another mode");
  }
  options.mode = mode;
}

int ParseCandidate(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 5) {
    throw UsageError("--candidate takes a row number from 1 to 5, not '" + text + "'");
  }
  return value;
}

std::string Style(const std::string& text, const char* option) {
  for (const char* style : {"regular", "bold", "italic", "bold-italic"}) {
    if (text == style) return text;
  }
  throw UsageError(std::string(option) + " takes regular, bold, italic or bold-italic, not '" + text + "'");
}

using ValueSetter = std::function<void(Options&, const std::string&)>;

const std::map<std::string, ValueSetter, std::less<>>& ValueOptions() {
  static const std::map<std::string, ValueSetter, std::less<>> options = {
      {"--printer", [](Options& o, const std::string& v) { o.printer = v; }},
      {"--body-font", [](Options& o, const std::string& v) { o.bodyFont.face = v; }},
      {"--title-font", [](Options& o, const std::string& v) { o.titleFont.face = v; }},
      {"--body-style", [](Options& o, const std::string& v) { o.bodyFont.style = Style(v, "--body-style"); }},
      {"--title-style", [](Options& o, const std::string& v) { o.titleFont.style = Style(v, "--title-style"); }},
      {"--candidate", [](Options& o, const std::string& v) { o.candidate = ParseCandidate(v); }},
      {"--columns", [](Options& o, const std::string& v) { o.layout.columns = v; }},
      {"--tab-size", [](Options& o, const std::string& v) { o.layout.tabSize = v; }},
      {"--right-margin", [](Options& o, const std::string& v) { o.layout.rightMargin = v; }},
      {"--top-margin", [](Options& o, const std::string& v) { o.layout.topMargin = v; }},
      {"--lead-spaces", [](Options& o, const std::string& v) { o.layout.leadSpaces = v; }},
      {"--pad-chars", [](Options& o, const std::string& v) { o.layout.padChars = v; }},
      {"--min-points", [](Options& o, const std::string& v) { o.layout.minPoints = v; }},
      {"--title-points", [](Options& o, const std::string& v) { o.layout.titlePoints = v; }},
  };
  return options;
}

using FlagSetter = std::function<void(Options&)>;

const std::map<std::string, FlagSetter, std::less<>>& FlagOptions() {
  static const std::map<std::string, FlagSetter, std::less<>> options = {
      {"--list", [](Options& o) { SetMode(o, Mode::List, "--list"); }},
      {"--print", [](Options& o) { SetMode(o, Mode::Print, "--print"); }},
      {"--help", [](Options& o) { SetMode(o, Mode::Help, "--help"); }},
      {"-h", [](Options& o) { SetMode(o, Mode::Help, "-h"); }},
      {"--version", [](Options& o) { SetMode(o, Mode::Version, "--version"); }},
      {"--verbose", [](Options& o) { o.verbose = true; }},
      {"--no-settings", [](Options& o) { o.noSettings = true; }},
      {"--fonts", [](Options& o) { SetMode(o, Mode::Fonts, "--fonts"); }},
      {"--proportional-tabs", [](Options& o) { o.layout.proportionalTabs = true; }},
      {"--no-proportional-tabs", [](Options& o) { o.layout.proportionalTabs = false; }},
      {"--title", [](Options& o) { o.layout.printTitle = true; }},
      {"--no-title", [](Options& o) { o.layout.printTitle = false; }},
  };
  return options;
}

void CheckCombination(Options& options, bool canShowWindow) {
  switch (options.mode) {
    case Mode::Window:
      if (options.candidate) throw UsageError("--candidate goes with --print");
      if (options.verbose) throw UsageError("--verbose goes with --list");
      break;
    case Mode::List:
      if (options.files.size() != 1) throw UsageError("--list takes exactly one FILE");
      if (options.candidate) throw UsageError("--candidate goes with --print");
      break;
    case Mode::Print:
      if (options.files.empty()) {
        // Only --print alone stands for the window: a row to print with has no file to go with there.
        if (!canShowWindow || options.candidate || options.verbose) {
          throw UsageError("--print takes at least one FILE");
        }
        options.mode = Mode::Window;
      }
      if (options.verbose) throw UsageError("--verbose goes with --list");
      break;
    case Mode::Fonts:
    case Mode::Help:
    case Mode::Version:
      if (!options.files.empty()) throw UsageError("unexpected argument '" + options.files.front() + "'");
      break;
  }
}

}  // namespace

bool CanShowWindow(const std::function<const char*(const char*)>& variable) {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = variable(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

Options ParseOptions(const std::vector<std::string>& args, bool canShowWindow) {
  Options options;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
      if (equals != std::string::npos) throw UsageError(name + " takes no value");
      flag->second(options);
      continue;
    }
    auto value = ValueOptions().find(name);
    if (value == ValueOptions().end()) throw UsageError("unknown option '" + arg + "'");
    if (equals != std::string::npos) {
      value->second(options, arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      value->second(options, args[++i]);
    } else {
      throw UsageError(name + " needs a value");
    }
  }
  CheckCombination(options, canShowWindow);
  return options;
}

}  // namespace quira
