#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/layout_form.h"

namespace quira {

// Without a mode the program opens its window, on FILE when one is given.
enum class Mode { Window, List, Print, Fonts, Help, Version };

// A face and style that the options choose for one of the two fonts; unset parts keep the default.
struct FaceChoice {
  std::optional<std::string> face;
  // As the options name it: regular, bold, italic or bold-italic.
  std::optional<std::string> style;
  bool empty() const { return !face && !style; }
};

// What the command line asks for.
struct Options {
  Mode mode = Mode::Window;
  std::vector<std::string> files;
  bool verbose = false;
  // Stands in place of the profile's device entry.
  std::optional<std::string> printer;
  // The row of the list to print with, counted from 1.
  std::optional<int> candidate;
  // The Layout dialog's fields as the options typed them; unset fields keep what the dialog would show.
  LayoutEdits layout;
  FaceChoice bodyFont;
  FaceChoice titleFont;
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError for anything the program cannot take.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace quira
