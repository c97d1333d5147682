#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/profile.h"
#include "print/print_job.h"
#include "printers/pdf/pdf_driver.h"
#include "support/pdf_reader.h"
#include "support/print_state.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

// A host that shows nothing and lets the job run on the calling thread.
class QuietHost final : public PrintJobHost {
 public:
  bool ShowAbortDialog(std::string_view, std::string_view, CancelToken&) override { return true; }
  void CloseAbortDialog() override {}
  void DisableParent() override {}
  void EnableParent() override {}
  void PageStarting(std::int16_t, std::int16_t) override {}
  void DocumentEnded(std::string_view output) override { delivered.emplace_back(output); }
  std::vector<std::string> delivered;
};

std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line" + std::to_string(i));
  return lines;
}

// The words of each page of the file, top to bottom and left to right as they stand on the page.
std::vector<std::vector<std::string>> WordsByPage(const std::string& path) {
  std::vector<testing::PdfWord> words = testing::PdfWords(path);
  std::stable_sort(words.begin(), words.end(), [](const testing::PdfWord& a, const testing::PdfWord& b) {
    return std::tie(a.page, a.yMin, a.xMin) < std::tie(b.page, b.yMin, b.xMin);
  });
  std::vector<std::vector<std::string>> pages(static_cast<std::size_t>(testing::PdfPageCount(path)));
  for (const testing::PdfWord& word : words) {
    if (word.page >= 1 && word.page <= static_cast<int>(pages.size())) pages[word.page - 1].push_back(word.text);
  }
  return pages;
}

TEST(PdfPageRangeTest, TheFileHoldsOnlyThePagesNamedWithTheDocumentsTitleNumbers) {
  testing::ScopedEnv env;
  env.Set("PAPERSIZE", "a4");
  testing::TempDir folder;
  const platform::Profile noProfile;
  platform::PdfDriver pdf{noProfile};
  testing::PrintState state("PDF files,PDF," + folder.path(),
                            [&](platform::Platform& platform) { platform.AddDriver("PDF", pdf); });
  ASSERT_EQ(state.session().printer().status(), 0);
  // The title ends at the right edge of the PDF printer's page.
  const std::optional<platform::PageGeometry> info = pdf.pageOf("PDF files", folder.path());
  ASSERT_TRUE(info);
  state.metrics().horzRes = static_cast<std::int16_t>(info->width);
  state.metrics().vertRes = static_cast<std::int16_t>(info->height);
  // Four lines a page: 18 lines make five pages.
  state.table().rows[0] = {20, 50, 4, 4, 5};
  state.Load(Lines(18), "Mon Mar  4 09:15:00 2024  /home/ann/notes.txt");
  PrintInputs inputs = state.Inputs();
  inputs.job.pageRanges = "2,4-";
  QuietHost host;
  EXPECT_EQ(RunToEnd(StartPrintJob(state.session().printer(), host, inputs, "notes.txt")), 0);
  EXPECT_TRUE(state.messages().messages().empty());
  ASSERT_EQ(host.delivered.size(), 1u);
  const std::vector<std::vector<std::string>> expected = {
      {"Mon", "Mar", "4", "09:15:00", "2024", "/home/ann/notes.txt", "2/5", "line5", "line6", "line7", "line8"},
      {"Mon", "Mar", "4", "09:15:00", "2024", "/home/ann/notes.txt", "4/5", "line13", "line14", "line15", "line16"},
      {"Mon", "Mar", "4", "09:15:00", "2024", "/home/ann/notes.txt", "5/5", "line17", "line18"}};
  EXPECT_EQ(WordsByPage(host.delivered[0]), expected);
}

}  // namespace
}  // namespace quira
