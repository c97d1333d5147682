/*
 * Checks the face first, then the style against the styles of the face that results, and returns
 * the first problem as a message.
 */
#include "platform/qt/face_choice.h"

#include <algorithm>

#include "platform/fonts.h"
#include "platform/qt/face_list.h"
#include "platform/text_encoding.h"

namespace quira::platform {

std::string FaceChoiceProblem(const std::vector<std::string>& offered, const char* faceOption,
                              std::optional<std::string>& face, const char* styleOption,
                              const std::optional<std::string>& style, const std::string& defaultFace) {
  // With no face given, the style is checked against defaultFace, which is not itself looked up in
  // offered.
  std::string chosen = face.value_or(defaultFace);
  if (face) {
    const auto it = std::find_if(offered.begin(), offered.end(),
                                 [&](const std::string& f) { return EqualsIgnoringCase(f, *face); });
    if (it == offered.end()) {
      return std::string(faceOption) + ": no face '" + *face + "' here; 'quira10 --fonts' lists the faces";
    }
    chosen = *it;
    // The caller's face changes here, say from "arial" to "Arial", even if the style check then
    // fails.
    face = chosen;
  }
  if (style) {
    const std::optional<FaceStyle> wanted = StyleNamed(*style);
    const std::vector<FaceStyle> styles = StylesOf(chosen);
    if (!wanted || std::find(styles.begin(), styles.end(), *wanted) == styles.end()) {
      return std::string(styleOption) + ": the face '" + chosen + "' has no " + *style + " style";
    }
  }
  return {};
}

}  // namespace quira::platform
