#include "store/stdin_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "fit/layout_settings.h"
#include "platform/message_box.h"
#include "store/document.h"
#include "support/reported.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

class RecordingPresenter final : public platform::MessagePresenter {
 public:
  void Show(std::string_view text, std::string_view, std::string_view detail) override {
    shown.push_back(std::string(text) + "|" + std::string(detail));
  }
  std::vector<std::string> shown;
};

struct Loaded {
  std::int16_t code = -1;
  std::vector<std::string> lines;  // the title first
  std::vector<std::string> shown;
};

Loaded LinesOf(const DocumentSlot& slot) {
  Loaded loaded;
  if (const std::shared_ptr<const LineStore> store = slot.current()) {
    for (std::uint16_t i = 0; i <= static_cast<std::uint16_t>(store->LineCount()); ++i)
      loaded.lines.push_back(store->Line(i));
  }
  return loaded;
}

// The store of text written into a pipe by another thread, as `cmd | quira10` gives it.
Loaded LoadThroughAPipe(const std::string& text, std::time_t now) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(ends[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  });
  const int tabSize = LayoutSettings{}.tabSize;
  DocumentSlot slot;
  RecordingPresenter presenter;
  const std::int16_t code = testing::Reported(presenter, LoadStandardInput(ends[0], now, tabSize, slot));
  // What the store left unread goes nowhere: the writer's next write fails, as a pipe's writer's does
  // when its reader has gone.
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  ::close(ends[0]);
  writer.join();
  std::signal(SIGPIPE, before);
  Loaded loaded = LinesOf(slot);
  loaded.code = code;
  loaded.shown = presenter.shown;
  return loaded;
}

TEST(StandardInputTitle, IsDatedAsAFileAndNamedStdin) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 25;
  local.tm_hour = 2;
  local.tm_min = 5;
  EXPECT_EQ(StandardInputTitle(local), "26-12-25 02.05  /dev/stdin");
}

// A pipe gives the lines that the same bytes give as a file, its title dated at the time of the read,
// and a document named stdin.
TEST(LoadStandardInput, ReadsAPipeAsAFileOfTheSameBytes) {
  const std::string text = std::string("one\r\n\ttab\n") + std::string(600, 'x') + "\nlast\x1a" + "gone\n";
  testing::TempDir dir;
  const int tabSize = LayoutSettings{}.tabSize;
  DocumentSlot fromFile;
  RecordingPresenter presenter;
  ASSERT_EQ(testing::Reported(presenter, LoadFile(dir.Write("same.txt", text).c_str(), tabSize, fromFile)), 0);
  std::vector<std::string> expected = LinesOf(fromFile).lines;
  const std::time_t now = 1766628300;  // 2025-12-25 02:05 UTC
  const Loaded piped = LoadThroughAPipe(text, now);
  EXPECT_EQ(piped.code, 0);
  ASSERT_FALSE(piped.lines.empty());
  std::tm local{};
  ::localtime_r(&now, &local);
  EXPECT_EQ(piped.lines.front(), StandardInputTitle(local));
  EXPECT_EQ(std::vector<std::string>(piped.lines.begin() + 1, piped.lines.end()),
            std::vector<std::string>(expected.begin() + 1, expected.end()));
  EXPECT_TRUE(piped.shown.empty());
}

// More than the read-ahead: the pipe is read on to the store's limit of lines, which stops it as it
// stops a file.
TEST(LoadStandardInput, AHugePipeStopsAtTheStoresLimit) {
  std::string text;
  for (int i = 0; i < 1100000; ++i) text += "line of the pipe\n";
  const Loaded piped = LoadThroughAPipe(text, 0);
  EXPECT_NE(piped.code, 0);
  EXPECT_EQ(piped.lines.size(), static_cast<std::size_t>(LineStore::kMaxLines) + 1);
  ASSERT_EQ(piped.shown.size(), 1u);
}

TEST(LoadStandardInput, AClosedInputOrAFolderIsReportedAsAFileThatDoesNotOpen) {
  const int tabSize = LayoutSettings{}.tabSize;
  DocumentSlot slot;
  RecordingPresenter presenter;
  EXPECT_EQ(testing::Reported(presenter, LoadStandardInput(-1, 0, tabSize, slot)), 122);
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(testing::Reported(presenter, LoadStandardInput(folder, 0, tabSize, slot)), 122);
  ::close(folder);
  ASSERT_EQ(presenter.shown.size(), 2u);
  EXPECT_TRUE(presenter.shown[0].ends_with("|stdin: Bad file descriptor")) << presenter.shown[0];
  EXPECT_TRUE(presenter.shown[1].ends_with("|stdin: a folder, not a file")) << presenter.shown[1];
  EXPECT_EQ(slot.current(), nullptr);
}

}  // namespace
}  // namespace quira
