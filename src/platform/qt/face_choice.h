#pragma once

#include <optional>
#include <string>
#include <vector>

// The check of a face and style that the command line names.
namespace quira::platform {

// What is wrong with a choice of face and style, by the option names that made it; empty when nothing is:
// the face must be one of offered, the faces that OfferedFaces gives (without regard to case; face then
// takes its spelling), the style one that it offers.
std::string FaceChoiceProblem(const std::vector<std::string>& offered, const char* faceOption,
                              std::optional<std::string>& face, const char* styleOption,
                              const std::optional<std::string>& style, const std::string& defaultFace);

}  // namespace quira::platform
