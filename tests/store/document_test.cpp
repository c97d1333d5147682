#include "store/document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/session.h"
#include "fit/layout_settings.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/failing_memory.h"
#include "support/reported.h"
#include "support/session_fixture.h"
#include "support/temp_dir.h"

namespace quira {
namespace {

using testing::FailingMemory;
using testing::TempDir;

class DocumentTest : public ::testing::Test, protected testing::SessionFixture {
 protected:
  void TearDown() override { session.documents.Close(); }
  TempDir dir;
  // Loads expand their tabs with the session's tab size.
  int tabSize() const { return session.settings.tabSize; }
};

TEST_F(DocumentTest, ALoadReplacesTheCurrentDocumentAndCloseLetsItGo) {
  FailingMemory memory;
  DocumentSlot slot(&memory);
  ASSERT_EQ(testing::Reported(messages, LoadFile(dir.Write("one.txt", "1").c_str(), tabSize(), slot)), 0);
  const std::size_t blocksOfOne = memory.blocksHeld();
  ASSERT_GT(blocksOfOne, 0u);
  ASSERT_EQ(testing::Reported(messages, LoadFile(dir.Write("two.txt", "2").c_str(), tabSize(), slot)), 0);
  EXPECT_STREQ(slot.current()->DocumentName(), "two.txt");
  EXPECT_EQ(memory.blocksHeld(), blocksOfOne);
  EXPECT_TRUE(slot.Close());
  EXPECT_EQ(slot.current(), nullptr);
  EXPECT_EQ(memory.blocksHeld(), 0u);
  EXPECT_FALSE(slot.Close());
}

TEST_F(DocumentTest, AReaderKeepsItsDocumentAliveAfterItIsReplaced) {
  ASSERT_EQ(
      testing::Reported(messages, LoadFile(dir.Write("one.txt", "first\n").c_str(), tabSize(), session.documents)), 0);
  std::shared_ptr<const LineStore> reader = session.document();
  ASSERT_EQ(
      testing::Reported(messages, LoadFile(dir.Write("two.txt", "second\n").c_str(), tabSize(), session.documents)), 0);
  session.documents.Close();
  EXPECT_STREQ(reader->Line(1), "first");
}

// The session's load expands a file's tabs with the tab size in force when the file is loaded.
TEST_F(DocumentTest, ASessionsLoadExpandsTabsWithTheTabSizeInForce) {
  const std::string path = dir.Write("tabs.txt", "\tx\ty \nend\t");
  for (const auto& [tabSize, expanded] :
       {std::pair{4, "    x   y"}, std::pair{2, "  x y"}, std::pair{8, "        x       y"}}) {
    session.settings.tabSize = static_cast<std::int16_t>(tabSize);
    ASSERT_EQ(session.Load(path), 0);
    ASSERT_EQ(session.document()->LineCount(), 2);
    EXPECT_STREQ(session.document()->Line(1), expanded) << "tab size " << tabSize;
    EXPECT_STREQ(session.document()->Line(2), "end") << "tab size " << tabSize;
  }
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DocumentTest, AStoreThatFailedIsStillInstalledAsTheWindowWouldShowIt) {
  FailingMemory memory;
  DocumentSlot slot(&memory);
  memory.FailRequest(1);
  EXPECT_EQ(testing::Reported(messages, LoadFile(dir.Write("one.txt", "x\n").c_str(), tabSize(), slot)), 202);
  EXPECT_EQ(messages.messages().at(0).text, "GlobalAlloc failed  (202)");
  std::shared_ptr<const LineStore> store = slot.current();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LineCount(), 0);
  EXPECT_STREQ(store->DocumentName(), "");
}

// Reacts to the first message of a load by loading another file, as a user could from the window while
// the load's message box is up.
class LoadingPresenter final : public platform::MessagePresenter {
 public:
  LoadingPresenter(platform::Platform& platform, std::string path, int tabSize, DocumentSlot& slot)
      : path_(std::move(path)), tabSize_(tabSize), slot_(slot), shown_(platform, *this) {}
  void Show(std::string_view, std::string_view, std::string_view) override {
    if (done_) return;
    done_ = true;
    shownOver_ = slot_.current();
    if (slot_.current() != nullptr) shownOverName_ = slot_.current()->DocumentName();
    testing::Reported(*this, LoadFile(path_.c_str(), tabSize_, slot_));
  }
  // The document that was current while the message was up.
  const std::weak_ptr<const LineStore>& shownOver() const { return shownOver_; }
  const std::string& shownOverName() const { return shownOverName_; }

 private:
  std::string path_;
  int tabSize_;
  DocumentSlot& slot_;
  platform::PresenterFor shown_;
  bool done_ = false;
  std::weak_ptr<const LineStore> shownOver_;
  std::string shownOverName_;
};

TEST_F(DocumentTest, ALoadStartedFromAMessageBoxOfAnotherLeaksNothingAndTheLastWins) {
  const std::string bytes(16383, '\n');  // 206 on the 16,383rd line
  const std::string outer = dir.Write("outer.txt", bytes);
  const std::string inner = dir.Write("inner.txt", "inner\n");
  FailingMemory memory;
  DocumentSlot slot(&memory);
  ASSERT_EQ(testing::Reported(messages, LoadFile(dir.Write("old.txt", "old").c_str(), tabSize(), slot)), 0);
  // Each of the documents fits one piece of text: any store holds as many blocks as the old one.
  const std::size_t blocksWithOld = memory.blocksHeld();
  {
    LoadingPresenter presenter(platform, inner, tabSize(), slot);
    std::optional<platform::Problem> problem = LoadFile(outer.c_str(), tabSize(), slot);
    // The load's problem is reported once the load is done: its message stands over the document that
    // it speaks of, the lines that were kept.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->failure, platform::Failure::StoreLinesFull);
    EXPECT_STREQ(slot.current()->DocumentName(), "outer.txt");
    EXPECT_EQ(testing::Reported(platform.presenter(), problem), 206);
    EXPECT_EQ(presenter.shownOverName(), "outer.txt");
    // The load from the message box came last, and its document is current; the outer one is gone.
    EXPECT_TRUE(presenter.shownOver().expired());
  }
  EXPECT_STREQ(slot.current()->DocumentName(), "inner.txt");
  EXPECT_EQ(memory.blocksHeld(), blocksWithOld);
}

}  // namespace
}  // namespace quira
