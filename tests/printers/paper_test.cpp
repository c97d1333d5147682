#include "printers/paper.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira::platform {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

struct SystemPaperCase {
  const char* description;
  std::optional<std::string> papersize;      // PAPERSIZE, unset when none
  std::optional<std::string> papersizeFile;  // the file's text, no file when none
  const char* expected;
  double width;
  double height;
};

void PrintTo(const SystemPaperCase& c, std::ostream* os) {
  for (const char* ch = c.description; *ch != '\0'; ++ch)
    *os << (std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_');
}

class SystemPaperTest : public ::testing::TestWithParam<SystemPaperCase> {};

TEST_P(SystemPaperTest, FollowsTheEnvironmentThenTheFileElseA4) {
  const SystemPaperCase& c = GetParam();
  TempDir dir;
  ScopedEnv env;
  if (c.papersize) {
    env.Set("PAPERSIZE", *c.papersize);
  } else {
    env.Unset("PAPERSIZE");
  }
  env.Set("PAPERCONF", c.papersizeFile ? dir.Write("papersize", *c.papersizeFile) : dir.PathOf("none"));

  const Paper paper = SystemPaper();
  EXPECT_EQ(paper.name, c.expected);
  EXPECT_NEAR(paper.widthPoints, c.width, 0.01);
  EXPECT_NEAR(paper.heightPoints, c.height, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SystemPaperTest,
    ::testing::Values(SystemPaperCase{"environment", "letter", std::nullopt, "letter", 612, 792},
                      SystemPaperCase{"environment in capitals", "A5", std::nullopt, "a5", 419.53, 595.28},
                      SystemPaperCase{"environment over file", "letter", "legal\n", "letter", 612, 792},
                      SystemPaperCase{"file", std::nullopt, "legal\n", "legal", 612, 1008},
                      SystemPaperCase{"file with comment and blanks", std::nullopt, "# paper\n  letter  \n", "letter",
                                      612, 792},
                      SystemPaperCase{"unknown name in environment", "napkin", "letter\n", "a4", 595.28, 841.89},
                      SystemPaperCase{"unknown name in file", std::nullopt, "napkin\n", "a4", 595.28, 841.89},
                      SystemPaperCase{"empty environment, no file", "", std::nullopt, "a4", 595.28, 841.89},
                      SystemPaperCase{"neither", std::nullopt, std::nullopt, "a4", 595.28, 841.89}),
    [](const ::testing::TestParamInfo<SystemPaperCase>& info) {
      std::string name = info.param.description;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(FindPaperTest, MatchesWithoutRegardToCaseAndGivesTheCanonicalName) {
  const std::optional<Paper> letter = FindPaper("Letter");
  ASSERT_TRUE(letter.has_value());
  EXPECT_EQ(letter->name, "letter");
  EXPECT_DOUBLE_EQ(letter->widthPoints, 612);
  EXPECT_DOUBLE_EQ(letter->heightPoints, 792);
  EXPECT_FALSE(FindPaper("napkin").has_value());
  EXPECT_FALSE(FindPaper("").has_value());
}

TEST(PaperNamesTest, ListsEveryPaperThatCanBeFound) {
  const std::vector<std::string> names = PaperNames();
  ASSERT_GE(names.size(), 10u);
  EXPECT_NE(std::find(names.begin(), names.end(), "a4"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "letter"), names.end());
  for (const std::string& name : names) EXPECT_TRUE(FindPaper(name).has_value()) << name;
}

}  // namespace
}  // namespace quira::platform
