#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/layout_form.h"
#include "platform/driver.h"

namespace quira {

// Without a mode the program opens its window, on FILE when one is given.
enum class Mode { Window, List, Print, Fonts, Help, Version, PreviewPng };

// A face and style that the options choose for one of the two fonts; unset parts keep the default.
struct FaceChoice {
  std::optional<std::string> face;
  // As the options name it: regular, bold, italic or bold-italic.
  std::optional<std::string> style;
  bool empty() const { return !face && !style; }
};

// One page drawn as the preview draws it, into a PNG file.
struct PreviewPng {
  int page = 1;
  std::string output;
  int dpi = 96;
};

// How --list writes its listing: as the window shows it, or with a name for every field, for scripts.
enum class ListFormat { Plain, Tsv, Json };

// What the command line asks for.
struct Options {
  Mode mode = Mode::Window;
  std::vector<std::string> files;
  bool verbose = false;
  // Runs as if no settings were kept, and keeps none.
  bool noSettings = false;
  // Stands in place of the profile's device entry.
  std::optional<std::string> printer;
  // The row of the list to print with, counted from 1.
  std::optional<int> candidate;
  // The Layout dialog's fields as the options typed them; unset fields keep what the dialog would show.
  LayoutEdits layout;
  FaceChoice bodyFont;
  FaceChoice titleFont;
  // Printed in the title line in place of the document's path; it names a document read from standard
  // input too.
  std::optional<std::string> titleText;
  // What a job asks of the printer: copies, sides, a page range, the file it writes.
  platform::JobOptions job;
  // -d or -P: the CUPS destination to print on.
  std::optional<std::string> queue;
  // The paper and orientation of the printer's setup for this run, the paper as the setup names it.
  std::optional<std::string> paper;
  std::optional<platform::Orientation> orientation;
  // The layout that puts the text on this many pages, in place of the list's rows.
  std::optional<int> fitPages;
  // --columns was given: --fit-pages keeps that count rather than choosing one.
  bool columnsGiven = false;
  ListFormat format = ListFormat::Plain;
  // No path line, no progress: only errors are written.
  bool quiet = false;
  // With --preview-png: the page, the file and the resolution.
  PreviewPng preview;
  bool dpiGiven = false;
};

// The name of standard input as a FILE.
inline constexpr const char* kStandardInput = "-";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError for anything the program cannot take. canShowWindow says whether a window can show
// where the program runs: --print alone then opens the window, as a launcher's Print action with no file
// runs it, and without one it is a usage error, for a script or a terminal that nothing would answer.
// inputIsText says whether standard input is a pipe or a file: --list and --print without a FILE then
// read it, as `cmd | quira10 --print` means.
Options ParseOptions(const std::vector<std::string>& args, bool canShowWindow = false, bool inputIsText = false);

// Whether the descriptor is a pipe, a socket or a regular file, as standard input is when text is
// piped or redirected into the program (a terminal or /dev/null is none of them).
bool IsTextStream(int fd);

// Whether the environment, as variable reads it, lets a window show: it names an X11 or Wayland display,
// or a platform of Qt's that whoever started the program chose. Qt itself is not asked, which would
// take a connection to the display and end the program when there is none.
bool CanShowWindow(const std::function<const char*(const char*)>& variable);

extern const std::string kUsage;

}  // namespace quira
