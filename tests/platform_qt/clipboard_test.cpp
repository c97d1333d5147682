/*
 * Puts text on the desktop's clipboard through Qt, takes it back as a block with CR LF line ends,
 * and reads that block's lines through a ClipboardSource.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "platform/qt/qt_clipboard.h"
#include "store/clipboard_source.h"
#include "support/source_lines.h"

namespace quira::platform {
namespace {

TEST(QtClipboard, GivesTheDesktopsTextAsABlockOfItsLines) {
  QtClipboard clipboard;
  // Starts from an empty clipboard, which must give no text rather than an empty one.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_EQ(clipboard.TakeText(), std::nullopt);
  // Three lines as a text editor copies them, the last without its end.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("one\ntw\xC3\xB6\n\nfour"));
  ASSERT_TRUE(clipboard.HasText());
  const std::optional<std::string> block = clipboard.TakeText();
  ASSERT_TRUE(block.has_value());
  // Each line feed becomes CR LF, and the last line gets no end added.
  EXPECT_EQ(*block, "one\r\ntw\xC3\xB6\r\n\r\nfour");
  ClipboardSource source(block->c_str(), block->size() + 1, 0);
  EXPECT_EQ(testing::LinesOf(source), (std::vector<std::string>{"one", "tw\xC3\xB6", "", "four"}));
  QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace quira::platform
