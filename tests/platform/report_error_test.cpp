#include "platform/report_error.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/message_box.h"
#include "platform/strings.h"

namespace quira {
namespace {

struct Case {
  std::int16_t code;
  const char* message;
};

class ReportErrorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReportErrorTest, ShowsTheTextTwoBlanksAndTheCodeAndReturnsTheCode) {
  platform::MessageRecorder recorder;
  EXPECT_EQ(ReportError(GetParam().code, "ERROR"), GetParam().code);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0].text, GetParam().message);
  EXPECT_EQ(recorder.messages()[0].caption, "ERROR");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ReportErrorTest,
    ::testing::Values(Case{105, "GetClipboardData()  (105)"}, Case{122, "File open  (122)"},
                      Case{202, "GlobalAlloc failed  (202)"}, Case{203, "GlobalLock failed  (203)"},
                      Case{204, "GlobalReAlloc moved  (204)"}, Case{206, "Global strings full  (206)"},
                      Case{207, "Global strings overflow  (207)"}, Case{395, "Print out of memory  (395)"},
                      Case{396, "Print out of disk space  (396)"}, Case{397, "Aborted in Print Manager  (397)"},
                      Case{398, "Canceled  (398)"}, Case{399, "General Print  (399)"},
                      Case{401, "MakeWindow(Dlg)  (401)"}, Case{402, "CreateDC(Printer)  (402)"},
                      Case{404, "CreateIC(Printer)  (404)"}, Case{405, "GetProfileString(device=)  (405)"},
                      // Codes without a text, as an escape result of 0 or below -5 gives them.
                      Case{400, "?  (400)"}, Case{394, "?  (394)"}, Case{0, "?  (0)"}, Case{-32768, "?  (-32768)"}));

TEST(ReportErrorCaption, IsTheCallersOwn) {
  platform::MessageRecorder recorder;
  ReportError(122, "Other");
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0].caption, "Other");
}

TEST(LoadString, CutsToTheBufferAndTerminates) {
  char buffer[6];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(platform::LoadString(405, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "GetPr");
}

TEST(LoadString, SaysWhenAnIdHasNoText) {
  char buffer[60] = "stale";
  EXPECT_EQ(platform::LoadString(123, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(platform::LoadString(122, buffer, 0), 0);
}

TEST(MessageRecorder, PutsThePreviousPresenterBack) {
  platform::MessageRecorder outer;
  {
    platform::MessageRecorder inner;
    platform::MessageBox("one", "A");
    EXPECT_EQ(inner.messages().size(), 1u);
  }
  platform::MessageBox("two", "B");
  ASSERT_EQ(outer.messages().size(), 1u);
  EXPECT_EQ(outer.messages()[0], (platform::ShownMessage{"two", "B", ""}));
}

}  // namespace
}  // namespace quira
