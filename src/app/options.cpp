#include "app/options.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

#include "platform/blanks.h"
#include "print/page_ranges.h"

namespace quira {

namespace {

const char* const kUsageStart =
    "Usage: quira10 [FILE...] [OPTION...]\n"
    "       quira10 --list [FILE] [OPTION...]\n"
    "       quira10 --print [FILE...] [OPTION...]\n"
    "       quira10 --preview-png PAGE OUT.png FILE [OPTION...] [--dpi N]\n"
    "Prints plain text so that it fits a chosen number of pages.\n"
    "\n"
    "Without a mode the window opens, with FILE loaded when one is given; several\n"
    "FILEs are printed one after another there, as files dropped on it, once a\n"
    "question has asked whether to print them.\n"
    "With --list or --print, a FILE of - is standard input, and so is no FILE when\n"
    "standard input is a pipe or a file: cmd | quira10 --print\n"
    "\n"
    "Modes:\n"
    "  --list FILE              show what the window shows for FILE: its title, name,\n"
    "                           longest line and line count, the fonts and tab size,\n"
    "                           and the candidate layouts, the default one marked *\n"
    "  --print FILE...          print each FILE in turn with its default layout; with\n"
    "                           no FILE and no text piped in, open the window where a\n"
    "                           display is\n"
    "  --preview-png PAGE OUT.png FILE\n"
    "                           draw page PAGE of FILE as the preview shows it, with\n"
    "                           the default layout (or --candidate K), into OUT.png\n"
    "  --fonts                  list the faces that can be chosen\n"
    "  --help                   show this help and exit\n"
    "  --version                show the version and exit\n"
    "\n"
    "The printer and its page:\n"
    "  --printer DEVICE,DRIVER,PORT\n"
    "                           print on this printer instead of the profile's:\n"
    "                           'Name,PDF,/folder' writes PDF files into a folder,\n"
    "                           'Queue,CUPS,Queue' prints on a CUPS queue\n"
    "  -d QUEUE, -P QUEUE       print on this CUPS destination, as lp and lpr do\n"
    "  -o FILE, --output FILE   with --print, write the PDF to exactly FILE (- for\n"
    "                           standard output); a folder takes several FILEs\n"
    "  -o NAME=VALUE            with --print, a job option as lp takes it\n"
    "                           (sides=two-sided-long-edge, media=A4, number-up=2,\n"
    "                           ...); a FILE with '=' in its name: -o ./NAME=...\n"
    "  --paper NAME             print on this paper of the printer (A4, Letter, ...)\n"
    "  --landscape, --portrait  turn the page\n"
    "\n"
    "The job, with --print:\n"
    "  -n N, --copies N         print N copies\n"
    "  --sides one|long|short   one side, or both turning on the long or short edge\n"
    "  --page-range LIST        print only these pages, such as 1-3,7 or 5-\n"
    "  -q, --quiet              write neither the finished file's path nor progress\n"
    "\n"
    "The layout and the listing:\n"
    "  --candidate K            print with row K of the list (1 to 5)\n"
    "  --dpi N                  with --preview-png, the image's resolution in dots\n"
    "                           per inch (10 to 600, default 96)\n"
    "  --fit-pages N            the layout that puts the text on N pages, in place\n"
    "                           of the list's rows (never larger than row 1)\n"
    "  --format plain|tsv|json  with --list, the listing as shown, or with a name\n"
    "                           for every field, for scripts\n"
    "  --verbose                with --list, also show the printer, its page and the\n"
    "                           body font's measure\n"
    "  --no-settings            run as if no settings were kept, and keep none\n"
    "  --title-text TEXT        print TEXT in the title line in place of the file's\n"
    "                           path; it names a document read from standard input\n"
    "  --body-font FACE, --title-font FACE\n"
    "                           print with this face (one that --fonts lists)\n"
    "  --body-style STYLE, --title-style STYLE\n"
    "                           regular, bold, italic or bold-italic\n"
    "\n"
    "Layout, read and limited as the Layout dialog does:\n";

const char* const kUsageEnd =
    "\n"
    "The printer comes from the [windows] device entry of $QUIRA_WININI, else of\n"
    "$XDG_CONFIG_HOME/quira10/win.ini; without one, the CUPS default printer, else\n"
    "PDF files in the documents folder. What is chosen in the window (the layout,\n"
    "the fonts, the printer, recent files) is kept in\n"
    "$XDG_CONFIG_HOME/quira10/quira10.conf and read by the window and the command\n"
    "line alike; options given here win over it.\n"
    "Errors are written to standard error as the program's message boxes word them.\n"
    "Exit status: 0 on success, 1 when an error was reported, 2 for a usage error,\n"
    "130 after Ctrl-C and 143 after SIGTERM (128 and the signal's number).\n"
    "\n"
    "Report bugs to: <https://github.com/quira10/quira10/issues>\n"
    "Quira 10 home page: <https://github.com/quira10/quira10>\n";

}  // namespace

const std::string kUsage = kUsageStart + LayoutOptionsHelp() + kUsageEnd;

namespace {

// Mode::Window stands for no mode chosen yet, so the first mode option replaces it. The same mode
// may be given again, as in -h --help; a different one is refused, and the message names the later
// option.
void SetMode(Options& options, Mode mode, std::string_view option) {
  if (options.mode != Mode::Window && options.mode != mode) {
    throw UsageError(std::string(option) + " cannot be combined with another mode");
  }
  options.mode = mode;
}

// A row outside the list is refused, not forced into range as the layout's numbers are.
int ParseCandidate(const std::string& text) {
  const std::optional<int> value = platform::WholeNumber(text);
  if (!value || *value < 1 || *value > 5) {
    throw UsageError("--candidate takes a row number from 1 to 5, not '" + text + "'");
  }
  return *value;
}

// As the options name them, and as lp's -o sides= does.
platform::Sides ParseSides(const std::string& text) {
  // The whole text has to match in lower case, so "Long" is refused.
  static const std::map<std::string, platform::Sides, std::less<>> sides = {
      {"one", platform::Sides::OneSided},
      {"long", platform::Sides::TwoSidedLongEdge},
      {"short", platform::Sides::TwoSidedShortEdge},
      {"one-sided", platform::Sides::OneSided},
      {"two-sided-long-edge", platform::Sides::TwoSidedLongEdge},
      {"two-sided-short-edge", platform::Sides::TwoSidedShortEdge},
  };
  if (auto it = sides.find(text); it != sides.end()) return it->second;
  throw UsageError("--sides takes one, long or short, not '" + text + "'");
}

// Parsed here so that a bad list is refused before any file is opened, then kept as text in the
// one form that Canonical gives.
std::string ParsePageRanges(const std::string& text) {
  const std::optional<PageRanges> ranges = PageRanges::Parse(text);
  if (!ranges)
    throw UsageError("--page-range takes pages and ranges such as 1-3,7 (counted from 1), not '" + text + "'");
  return ranges->Canonical();
}

ListFormat ParseFormat(const std::string& text) {
  if (text == "plain") return ListFormat::Plain;
  if (text == "tsv") return ListFormat::Tsv;
  if (text == "json") return ListFormat::Json;
  throw UsageError("--format takes plain, tsv or json, not '" + text + "'");
}

// Serves both -d and -P, which fill the same field. Naming the same queue twice is accepted, as in
// -d Office -P Office; a different second name is refused rather than replacing the first.
void SetQueue(Options& options, const std::string& queue, const char* option) {
  if (options.queue && *options.queue != queue) throw UsageError(std::string(option) + " names a second destination");
  if (queue.empty()) throw UsageError(std::string(option) + " needs a destination's name");
  options.queue = queue;
}

// Gives the text back unchanged once it is one of the four names. The face itself gets no such
// check while the arguments are read.
std::string Style(const std::string& text, const char* option) {
  for (const char* style : {"regular", "bold", "italic", "bold-italic"}) {
    if (text == style) return text;
  }
  throw UsageError(std::string(option) + " takes regular, bold, italic or bold-italic, not '" + text + "'");
}

// Both ends of the range are allowed. what goes into the message between the option and the range:
// "--dpi takes dots per inch from 10 to 600, not '5'".
int ParseNumber(const std::string& text, const char* option, int low, int high, const char* what) {
  const std::optional<int> value = platform::WholeNumber(text);
  if (!value || *value < low || *value > high) {
    throw UsageError(std::string(option) + " takes " + what + " from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not '" + text + "'");
  }
  return *value;
}

// The job options that -o names as lp does, NAME=VALUE; any other -o is the output file.
constexpr std::string_view kJobOptionNames[] = {"sides",
                                                "media",
                                                "page-ranges",
                                                "orientation-requested",
                                                "copies",
                                                "collate",
                                                "number-up",
                                                "number-up-layout",
                                                "print-quality",
                                                "print-color-mode",
                                                "output-bin",
                                                "job-sheets",
                                                "page-border",
                                                "fit-to-page",
                                                "job-priority",
                                                "job-hold-until",
                                                "outputorder",
                                                "page-set",
                                                "mirror",
                                                "print-scaling",
                                                "media-source",
                                                "media-type",
                                                "printer-resolution"};

// -o as lp takes it: a job option NAME=VALUE (those that the program's own options name go where those
// put them), else the file to write; a file whose name has an '=' is written as -o ./NAME=... or with
// --output.
void OutputOrJobOption(Options& o, const std::string& v) {
  // cp and a shell's redirection refuse the empty name too: it names no file, not a default one.
  if (v.empty()) throw UsageError("-o takes a FILE or NAME=VALUE, not ''");
  const std::size_t equals = v.find('=');
  const std::string name = v.substr(0, equals);
  if (equals == std::string::npos ||
      std::find(std::begin(kJobOptionNames), std::end(kJobOptionNames), name) == std::end(kJobOptionNames)) {
    o.job.outputFile = v;
    return;
  }
  const std::string value = v.substr(equals + 1);
  const std::string option = "-o " + name;
  if (name == "sides") {
    o.job.sides = ParseSides(value);
  } else if (name == "page-ranges") {
    o.job.pageRanges = ParsePageRanges(value);
  } else if (name == "media") {
    o.paper = value;
  } else if (name == "orientation-requested") {
    if (value != "3" && value != "4")
      throw UsageError(option + " takes 3 (portrait) or 4 (landscape), not '" + value + "'");
    o.orientation = value == "4" ? platform::Orientation::Landscape : platform::Orientation::Portrait;
  } else if (name == "copies") {
    o.job.copies = ParseNumber(value, option.c_str(), 1, 9999, "a number of copies");
    o.job.copiesGiven = true;
  } else if (name == "collate") {
    if (value != "true" && value != "false") throw UsageError(option + " takes true or false, not '" + value + "'");
    o.job.collate = value == "true";
  } else {
    o.job.printerOptions.emplace_back(name, value);
  }
}

// A title is one line of text: what a terminal or a page would act on has no place in it.
std::string ParseTitleText(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) throw UsageError("--title-text takes text without control characters");
  }
  return text;
}

using ValueSetter = std::function<void(Options&, const std::string&)>;

const std::map<std::string, ValueSetter, std::less<>>& ValueOptions() {
  static const std::map<std::string, ValueSetter, std::less<>> options = [] {
    std::map<std::string, ValueSetter, std::less<>> options = {
        {"--printer", [](Options& o, const std::string& v) { o.printer = v; }},
        {"--body-font", [](Options& o, const std::string& v) { o.bodyFont.face = v; }},
        {"--title-font", [](Options& o, const std::string& v) { o.titleFont.face = v; }},
        {"--body-style", [](Options& o, const std::string& v) { o.bodyFont.style = Style(v, "--body-style"); }},
        {"--title-style", [](Options& o, const std::string& v) { o.titleFont.style = Style(v, "--title-style"); }},
        {"--candidate", [](Options& o, const std::string& v) { o.candidate = ParseCandidate(v); }},
        {"--dpi",
         [](Options& o, const std::string& v) {
           o.preview.dpi = ParseNumber(v, "--dpi", 10, 600, "dots per inch");
           o.dpiGiven = true;
         }},
        {"-d", [](Options& o, const std::string& v) { SetQueue(o, v, "-d"); }},
        {"-P", [](Options& o, const std::string& v) { SetQueue(o, v, "-P"); }},
        {"-n",
         [](Options& o, const std::string& v) {
           o.job.copies = ParseNumber(v, "-n", 1, 9999, "a number of copies");
           o.job.copiesGiven = true;
         }},
        {"--copies",
         [](Options& o, const std::string& v) {
           o.job.copies = ParseNumber(v, "--copies", 1, 9999, "a number of copies");
           o.job.copiesGiven = true;
         }},
        {"--sides", [](Options& o, const std::string& v) { o.job.sides = ParseSides(v); }},
        {"--page-range", [](Options& o, const std::string& v) { o.job.pageRanges = ParsePageRanges(v); }},
        {"--paper", [](Options& o, const std::string& v) { o.paper = v; }},
        {"-o", [](Options& o, const std::string& v) { OutputOrJobOption(o, v); }},
        {"--output",
         [](Options& o, const std::string& v) {
           if (v.empty()) throw UsageError("--output takes a FILE, not ''");
           o.job.outputFile = v;
         }},
        {"--fit-pages",
         [](Options& o, const std::string& v) {
           o.fitPages = ParseNumber(v, "--fit-pages", 1, 9999, "a number of pages");
         }},
        {"--format", [](Options& o, const std::string& v) { o.format = ParseFormat(v); }},
        {"--title-text", [](Options& o, const std::string& v) { o.titleText = ParseTitleText(v); }},
    };
    // The layout's fields take their text as typed, to be read as Layout Page reads its entries.
    for (const LayoutField& field : kLayoutFields) {
      if (field.textEdit == nullptr) continue;
      options[std::string("--") + field.name] = [&field](Options& o, const std::string& v) {
        o.layout.*field.textEdit = v;
      };
    }
    return options;
  }();
  return options;
}

using FlagSetter = std::function<void(Options&)>;

const std::map<std::string, FlagSetter, std::less<>>& FlagOptions() {
  static const std::map<std::string, FlagSetter, std::less<>> options = [] {
    std::map<std::string, FlagSetter, std::less<>> options = {
        {"--list", [](Options& o) { SetMode(o, Mode::List, "--list"); }},
        {"--print", [](Options& o) { SetMode(o, Mode::Print, "--print"); }},
        {"--help", [](Options& o) { SetMode(o, Mode::Help, "--help"); }},
        {"-h", [](Options& o) { SetMode(o, Mode::Help, "-h"); }},
        {"--version", [](Options& o) { SetMode(o, Mode::Version, "--version"); }},
        {"--verbose", [](Options& o) { o.verbose = true; }},
        {"--no-settings", [](Options& o) { o.noSettings = true; }},
        {"--fonts", [](Options& o) { SetMode(o, Mode::Fonts, "--fonts"); }},
        {"--landscape", [](Options& o) { o.orientation = platform::Orientation::Landscape; }},
        {"--portrait", [](Options& o) { o.orientation = platform::Orientation::Portrait; }},
        {"-q", [](Options& o) { o.quiet = true; }},
        {"--quiet", [](Options& o) { o.quiet = true; }},
    };
    // A check box of the layout is ticked by its name and cleared by its name after no-.
    for (const LayoutField& field : kLayoutFields) {
      if (field.checkEdit == nullptr) continue;
      options[std::string("--") + field.name] = [&field](Options& o) { o.layout.*field.checkEdit = true; };
      options[std::string("--no-") + field.name] = [&field](Options& o) { o.layout.*field.checkEdit = false; };
    }
    return options;
  }();
  return options;
}

// Whether anything of a job is asked for, which the window has no file to give.
bool AsksForAJob(const Options& options) {
  // The job is compared with a default one, so an option given its default value does not count.
  // --printer and the layout options are not asked about: --print with only those can still open
  // the window.
  return options.job != platform::JobOptions{} || options.quiet || options.queue || options.paper ||
         options.orientation || options.fitPages;
}

// What only printing takes, and what only a listing takes, each named by its option.
void CheckPrintingOptions(const Options& options) {
  const bool printing = options.mode == Mode::Print;
  const bool listing = options.mode == Mode::List;
  const platform::JobOptions none;
  const auto refuse = [](const char* option, const char* mode) {
    throw UsageError(std::string(option) + " goes with " + mode);
  };
  if (!printing) {
    if (options.job.copies != none.copies) refuse("--copies", "--print");
    if (options.job.sides != none.sides) refuse("--sides", "--print");
    if (options.job.pageRanges != none.pageRanges) refuse("--page-range", "--print");
    if (options.job.outputFile != none.outputFile) refuse("-o", "--print");
    if (!options.job.printerOptions.empty()) {
      refuse(("-o " + options.job.printerOptions.front().first).c_str(), "--print");
    }
    if (options.quiet) refuse("--quiet", "--print");
  }
  // A page drawn as the preview draws it takes the printer's page and layout as a listing does.
  if (!printing && !listing && options.mode != Mode::PreviewPng) {
    if (options.queue) refuse("-d", "--list or --print");
    if (options.paper) refuse("--paper", "--list or --print");
    if (options.orientation)
      refuse(*options.orientation == platform::Orientation::Landscape ? "--landscape" : "--portrait",
             "--list or --print");
    if (options.fitPages) refuse("--fit-pages", "--list or --print");
  }
  if (!listing && options.format != ListFormat::Plain) refuse("--format", "--list");
  if (options.fitPages && options.candidate) throw UsageError("--fit-pages cannot be combined with --candidate");
  if (options.queue && options.printer) throw UsageError("-d cannot be combined with --printer");
  if (!options.job.outputFile.empty()) {
    if (options.printer) throw UsageError("-o cannot be combined with --printer");
    if (options.queue) throw UsageError("-o cannot be combined with -d");
  }
}

// Standard input is read once: a second - would find it at its end.
void CheckStandardInput(Options& options, bool inputIsText) {
  // The marker is known by its text alone, so a - after -- still means standard input; a file of
  // that name has to be written as ./-.
  int named = 0;
  for (const std::string& file : options.files) named += file == kStandardInput ? 1 : 0;
  if (named > 1) throw UsageError("- (standard input) can be given once");
  if (named > 0 && options.mode != Mode::List && options.mode != Mode::Print) {
    throw UsageError("- (standard input) goes with --list or --print");
  }
  // Piped text is used only when no FILE is named. Adding it here, ahead of the checks on the
  // number of files, lets --list find its one file and keeps a --print with text piped in from
  // opening the window.
  if (options.files.empty() && inputIsText && (options.mode == Mode::List || options.mode == Mode::Print)) {
    options.files.push_back(kStandardInput);
  }
}

// One output file holds one document; a folder takes a file for each.
void CheckOutputFile(const Options& options) {
  const std::string& output = options.job.outputFile;
  // With one file or none there is nothing to share the output, and -o may name a file or a
  // folder.
  if (output.empty() || options.files.size() < 2) return;
  // With an error code is_directory does not throw: a path that does not exist or cannot be
  // examined counts as no folder, so the folder has to be there already.
  std::error_code error;
  if (output == kStandardInput || !std::filesystem::is_directory(output, error)) {
    throw UsageError("-o " + output + " takes one FILE; for several, -o names a folder");
  }
}

// The order matters. Standard input comes first because it can add a file that the switch counts,
// and the switch comes before CheckPrintingOptions because it can change the mode.
void CheckCombination(Options& options, bool canShowWindow, bool inputIsText) {
  CheckStandardInput(options, inputIsText);
  if (options.dpiGiven && options.mode != Mode::PreviewPng) throw UsageError("--dpi goes with --preview-png");
  switch (options.mode) {
    case Mode::PreviewPng:
      // Standard input has been refused for this mode already, so the one file is a named one.
      if (options.files.size() != 1) throw UsageError("--preview-png takes exactly one FILE");
      if (options.verbose) throw UsageError("--verbose goes with --list");
      break;
    case Mode::Window:
      // The window takes any number of files, so only the options that need another mode are
      // refused here.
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
        if (!canShowWindow || options.candidate || options.verbose || AsksForAJob(options)) {
          throw UsageError("--print takes at least one FILE");
        }
        // The Window case above is not run for this new mode, but the condition just passed has
        // already excluded --candidate and --verbose, the two options it refuses.
        options.mode = Mode::Window;
      }
      if (options.verbose) throw UsageError("--verbose goes with --list");
      break;
    case Mode::Fonts:
    case Mode::Help:
    case Mode::Version:
      // Names only the first of the files; options that these modes do not use, such as those of
      // the layout, pass without a message.
      if (!options.files.empty()) throw UsageError("unexpected argument '" + options.files.front() + "'");
      break;
  }
  CheckPrintingOptions(options);
  CheckOutputFile(options);
}

}  // namespace

// Looks only at the environment and opens no connection, so a DISPLAY that leads nowhere still
// counts. QT_QPA_PLATFORM is included because Qt can be given a platform there that needs no
// display server, such as offscreen. The lookup is passed in, and a variable set to empty text
// counts as unset.
bool CanShowWindow(const std::function<const char*(const char*)>& variable) {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = variable(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Judges by the kind of stream, not by what is in it: an empty file or a pipe without data counts
// too. A terminal and /dev/null are character devices and do not, so --print typed at a terminal
// does not wait for input.
bool IsTextStream(int fd) {
  struct stat status {};
  // A descriptor that is closed cannot be examined and counts as no text.
  if (::fstat(fd, &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISREG(status.st_mode);
}

namespace {

// The long option that name stands for, as getopt_long finds it: the option itself, else the one option
// that name is the start of; an abbreviation that starts several is refused with them named.
std::string LongOption(const std::string& name) {
  std::vector<std::string> matches;
  const auto consider = [&](const std::string& option) {
    if (option == name) {
      matches = {option};
      return true;
    }
    if (option.starts_with(name) && option.starts_with("--")) matches.push_back(option);
    return false;
  };
  for (const std::string& option : {std::string("--preview-png")}) {
    if (consider(option)) return option;
  }
  for (const auto& [option, set] : FlagOptions()) {
    if (consider(option)) return option;
  }
  for (const auto& [option, set] : ValueOptions()) {
    if (consider(option)) return option;
  }
  if (matches.size() == 1) return matches.front();
  if (matches.empty()) throw UsageError("unknown option '" + name + "'");
  std::string possible;
  for (const std::string& option : matches) possible += " " + option;
  throw UsageError("option '" + name + "' is ambiguous; possibilities:" + possible);
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args, bool canShowWindow, bool inputIsText) {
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
    // Short options may stand together, as -qn 2: each flag in turn, until one that takes a value, which
    // takes the rest of the word (lp's -dQUEUE and -n2) or else the next argument.
    if (arg[1] != '-') {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const std::string name = std::string("-") + arg[k];
        if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
          flag->second(options);
          continue;
        }
        auto value = ValueOptions().find(name);
        if (value == ValueOptions().end()) {
          throw UsageError("unknown option '" + (k == 1 ? arg : name) + "'");
        }
        if (k + 1 < arg.size()) {
          value->second(options, arg.substr(k + 1));
        } else if (i + 1 < args.size()) {
          value->second(options, args[++i]);
        } else {
          throw UsageError(name + " needs a value");
        }
        break;
      }
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = LongOption(arg.substr(0, equals));
    // The one option of two values: the page and the image's file.
    if (name == "--preview-png") {
      if (equals != std::string::npos) throw UsageError("--preview-png takes PAGE OUT.png as two arguments");
      if (i + 2 >= args.size()) throw UsageError("--preview-png needs PAGE and OUT.png");
      SetMode(options, Mode::PreviewPng, "--preview-png");
      options.preview.page = ParseNumber(args[i + 1], "--preview-png", 1, 32767, "a page number");
      options.preview.output = args[i + 2];
      if (options.preview.output.empty()) throw UsageError("--preview-png needs a file name for the image");
      i += 2;
      continue;
    }
    if (auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
      if (equals != std::string::npos) throw UsageError(name + " takes no value");
      flag->second(options);
      continue;
    }
    const auto value = ValueOptions().find(name);
    if (equals != std::string::npos) {
      value->second(options, arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      value->second(options, args[++i]);
    } else {
      throw UsageError(name + " needs a value");
    }
  }
  options.columnsGiven = options.layout.columns.has_value();
  CheckCombination(options, canShowWindow, inputIsText);
  return options;
}

}  // namespace quira
