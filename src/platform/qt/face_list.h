#pragma once

#include <string>
#include <vector>

#include "platform/fonts.h"

// The faces of the system that a user may choose from, and their styles.
namespace quira::platform {

// The faces that can be chosen: the system's scalable faces that can write Latin text, and beside them
// the Windows names that the system gives metric twins of (Arial, Times New Roman, Courier New), sorted by
// name without regard to case.
std::vector<std::string> OfferedFaces();

// The styles that a face offers, of regular, bold, italic and bold italic, in that order.
std::vector<FaceStyle> StylesOf(const std::string& face);

}  // namespace quira::platform
