#include "platform/drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace quira::platform {
namespace {

LogFont Arial() {
  LogFont font;
  font.lfHeight = 50;
  font.lfWeight = FW_NORMAL;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

struct ChangeCase {
  const char* name;
  std::function<void(LogFont&)> change;
  bool alike;
};

class FontLikenessTest : public ::testing::TestWithParam<ChangeCase> {};

// A context keeps what it realised for a font as long as a font alike is set: any field that changes
// what is drawn makes another font, and what a face name leaves of its field does not.
TEST_P(FontLikenessTest, FontsAreAlikeWhenWhatTheyDrawIs) {
  LogFont changed = Arial();
  GetParam().change(changed);
  EXPECT_EQ(changed == Arial(), GetParam().alike);
  EXPECT_EQ(Arial() == changed, GetParam().alike);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FontLikenessTest,
    ::testing::Values(ChangeCase{"Nothing", [](LogFont&) {}, true},
                      ChangeCase{"BytesAfterTheName", [](LogFont& f) { std::memset(f.lfFaceName + 6, 'x', 20); }, true},
                      ChangeCase{"Height", [](LogFont& f) { f.lfHeight = -50; }, false},
                      ChangeCase{"Width", [](LogFont& f) { f.lfWidth = 20; }, false},
                      ChangeCase{"Weight", [](LogFont& f) { f.lfWeight = FW_BOLD; }, false},
                      ChangeCase{"Italic", [](LogFont& f) { f.lfItalic = 1; }, false},
                      ChangeCase{"Family", [](LogFont& f) { f.lfPitchAndFamily = FIXED_PITCH | FF_MODERN; }, false},
                      ChangeCase{"Quality", [](LogFont& f) { f.lfQuality = PROOF_QUALITY; }, false},
                      ChangeCase{"NameCase", [](LogFont& f) { f.lfFaceName[0] = 'a'; }, false},
                      ChangeCase{"LongerName", [](LogFont& f) { std::strcpy(f.lfFaceName, "Arial Black"); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A face name is at most the field less its last byte, which is never read as part of it.
TEST(FontLikeness, TheFieldsLastByteIsNoPartOfTheName) {
  LogFont a;
  LogFont b;
  std::memset(a.lfFaceName, 'A', sizeof a.lfFaceName);
  std::memset(b.lfFaceName, 'A', sizeof b.lfFaceName);
  b.lfFaceName[kFaceNameLength] = '\0';
  EXPECT_TRUE(a == b);
  b.lfFaceName[kFaceNameLength - 1] = 'B';
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace quira::platform
