#include "store/document.h"

#include <gtest/gtest.h>

#include <string>

#include "fit/layout_settings.h"
#include "platform/heap.h"
#include "platform/message_box.h"
#include "print/text_renderer.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::TempDir;

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { layoutSettings = LayoutSettings{}; }
  void TearDown() override {
    CloseDocument();
    platform::ClearHeapFailures();
  }
  TempDir dir;
  TextRenderer renderer;
};

TEST_F(DocumentTest, ALoadReplacesTheCurrentDocumentAndCloseLetsItGo) {
  platform::MessageRecorder messages;
  const std::size_t blocksBefore = platform::LiveBlockCount();
  ASSERT_EQ(LoadFile(dir.Write("one.txt", "1").c_str(), renderer), 0);
  ASSERT_EQ(LoadFile(dir.Write("two.txt", "2").c_str(), renderer), 0);
  EXPECT_STREQ(CurrentDocument()->DocumentName(), "two.txt");
  EXPECT_EQ(platform::LiveBlockCount(), blocksBefore + 2);
  EXPECT_TRUE(CloseDocument());
  EXPECT_EQ(CurrentDocument(), nullptr);
  EXPECT_EQ(platform::LiveBlockCount(), blocksBefore);
  EXPECT_FALSE(CloseDocument());
}

TEST_F(DocumentTest, AReaderKeepsItsDocumentAliveAfterItIsReplaced) {
  platform::MessageRecorder messages;
  ASSERT_EQ(LoadFile(dir.Write("one.txt", "first\n").c_str(), renderer), 0);
  std::shared_ptr<const LineStore> reader = CurrentDocument();
  ASSERT_EQ(LoadFile(dir.Write("two.txt", "second\n").c_str(), renderer), 0);
  CloseDocument();
  EXPECT_STREQ(reader->Line(1), "first");
}

TEST_F(DocumentTest, AStoreThatFailedIsStillInstalledAsTheWindowWouldShowIt) {
  platform::MessageRecorder messages;
  platform::FailNthHeapCall(platform::HeapOp::Alloc, 1);
  EXPECT_EQ(LoadFile(dir.Write("one.txt", "x\n").c_str(), renderer), 202);
  std::shared_ptr<const LineStore> store = CurrentDocument();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_STREQ(store->DocumentName(), "");
}

// Reacts to the first message of a load by loading another file, as a user could from the window while
// the load's message box is up.
class LoadingPresenter final : public platform::MessagePresenter {
 public:
  LoadingPresenter(std::string path, LineFilter& filter)
      : path_(std::move(path)), filter_(filter), previous_(platform::SetMessagePresenter(this)) {}
  ~LoadingPresenter() override { platform::SetMessagePresenter(previous_); }
  void Show(std::string_view, std::string_view) override {
    if (done_) return;
    done_ = true;
    sawCurrentDuringLoad_ = CurrentDocument() != nullptr;
    LoadFile(path_.c_str(), filter_);
  }
  bool sawCurrentDuringLoad() const { return sawCurrentDuringLoad_; }

 private:
  std::string path_;
  LineFilter& filter_;
  MessagePresenter* previous_;
  bool done_ = false;
  bool sawCurrentDuringLoad_ = true;
};

TEST_F(DocumentTest, ALoadStartedFromAMessageBoxOfAnotherLeaksNothingAndTheOuterWins) {
  std::string bytes;
  for (int i = 0; i < 500; ++i) bytes += "\r\n";  // 206 on the 499th line
  const std::string outer = dir.Write("outer.txt", bytes);
  const std::string inner = dir.Write("inner.txt", "inner\n");
  ASSERT_EQ(LoadFile(dir.Write("old.txt", "old").c_str(), renderer), 0);
  const std::size_t blocksWithOld = platform::LiveBlockCount();
  {
    LoadingPresenter presenter(inner, renderer);
    EXPECT_EQ(LoadFile(outer.c_str(), renderer), 206);
    // While the outer load's message was up, no document was current: the old one was gone already.
    EXPECT_FALSE(presenter.sawCurrentDuringLoad());
  }
  EXPECT_STREQ(CurrentDocument()->DocumentName(), "outer.txt");
  EXPECT_EQ(platform::LiveBlockCount(), blocksWithOld);
}

}  // namespace
}  // namespace quira
