#include "store/document.h"

#include <gtest/gtest.h>

#include <string>

#include "app/session.h"
#include "fit/layout_settings.h"
#include "platform/heap.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "print/text_renderer.h"
#include "support/session_fixture.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::TempDir;

class DocumentTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  void TearDown() override {
    session.documents.Close();
    platform::ClearHeapFailures();
  }
  TempDir dir;
  TextRenderer& renderer = session.renderer();
};

TEST_F(DocumentTest, ALoadReplacesTheCurrentDocumentAndCloseLetsItGo) {
  const std::size_t blocksBefore = platform::LiveBlockCount();
  ASSERT_EQ(LoadFile(dir.Write("one.txt", "1").c_str(), renderer, session.documents, messages), 0);
  ASSERT_EQ(LoadFile(dir.Write("two.txt", "2").c_str(), renderer, session.documents, messages), 0);
  EXPECT_STREQ(session.document()->DocumentName(), "two.txt");
  EXPECT_EQ(platform::LiveBlockCount(), blocksBefore + 2);
  EXPECT_TRUE(session.documents.Close());
  EXPECT_EQ(session.document(), nullptr);
  EXPECT_EQ(platform::LiveBlockCount(), blocksBefore);
  EXPECT_FALSE(session.documents.Close());
}

TEST_F(DocumentTest, AReaderKeepsItsDocumentAliveAfterItIsReplaced) {
  ASSERT_EQ(LoadFile(dir.Write("one.txt", "first\n").c_str(), renderer, session.documents, messages), 0);
  std::shared_ptr<const LineStore> reader = session.document();
  ASSERT_EQ(LoadFile(dir.Write("two.txt", "second\n").c_str(), renderer, session.documents, messages), 0);
  session.documents.Close();
  EXPECT_STREQ(reader->Line(1), "first");
}

TEST_F(DocumentTest, AStoreThatFailedIsStillInstalledAsTheWindowWouldShowIt) {
  platform::FailNthHeapCall(platform::HeapOp::Alloc, 1);
  EXPECT_EQ(LoadFile(dir.Write("one.txt", "x\n").c_str(), renderer, session.documents, messages), 202);
  std::shared_ptr<const LineStore> store = session.document();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_STREQ(store->DocumentName(), "");
}

// Reacts to the first message of a load by loading another file, as a user could from the window while
// the load's message box is up.
class LoadingPresenter final : public platform::MessagePresenter {
 public:
  LoadingPresenter(platform::Platform& platform, std::string path, LineFilter& filter, DocumentSlot& slot)
      : path_(std::move(path)), filter_(filter), slot_(slot), shown_(platform, *this) {}
  void Show(std::string_view, std::string_view, std::string_view) override {
    if (done_) return;
    done_ = true;
    sawCurrentDuringLoad_ = slot_.current() != nullptr;
    LoadFile(path_.c_str(), filter_, slot_, *this);
  }
  bool sawCurrentDuringLoad() const { return sawCurrentDuringLoad_; }

 private:
  std::string path_;
  LineFilter& filter_;
  DocumentSlot& slot_;
  platform::PresenterFor shown_;
  bool done_ = false;
  bool sawCurrentDuringLoad_ = true;
};

TEST_F(DocumentTest, ALoadStartedFromAMessageBoxOfAnotherLeaksNothingAndTheOuterWins) {
  const std::string bytes(16383, '\n');  // 206 on the 16,383rd line
  const std::string outer = dir.Write("outer.txt", bytes);
  const std::string inner = dir.Write("inner.txt", "inner\n");
  ASSERT_EQ(LoadFile(dir.Write("old.txt", "old").c_str(), renderer, session.documents, messages), 0);
  const std::size_t blocksWithOld = platform::LiveBlockCount();
  {
    LoadingPresenter presenter(platform, inner, renderer, session.documents);
    EXPECT_EQ(LoadFile(outer.c_str(), renderer, session.documents, platform.presenter()), 206);
    // While the outer load's message was up, no document was current: the old one was gone already.
    EXPECT_FALSE(presenter.sawCurrentDuringLoad());
  }
  EXPECT_STREQ(session.document()->DocumentName(), "outer.txt");
  EXPECT_EQ(platform::LiveBlockCount(), blocksWithOld);
}

}  // namespace
}  // namespace quira
