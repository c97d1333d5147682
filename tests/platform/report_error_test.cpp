#include "platform/report_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>

#include "platform/driver.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace quira {
namespace {

// The code has sixteen bits, so -32768 in the list below is the lowest it can hold.
struct Case {
  std::int16_t code;
  const char* message;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.code;
}

class ReportErrorTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReportErrorTest, ShowsTheTextTwoBlanksAndTheCodeAndReturnsTheCode) {
  platform::MessageRecorder recorder;
  // The number is made a Failure directly, so values that have no text, such as 400 or 0, go the
  // same way as the named ones.
  EXPECT_EQ(platform::Report(recorder, platform::Failure{GetParam().code}), GetParam().code);
  // Ends the test on a wrong count, as the lines below index the first message.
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
                      // Codes without a text, as a job step's result of 0 or below -5 gives them.
                      Case{400, "?  (400)"}, Case{394, "?  (394)"}, Case{0, "?  (0)"}, Case{-32768, "?  (-32768)"}));

// A failed job reports 400 plus the result of its step: the names of those failures are those numbers.
TEST(Failure, OfAJobStepIs400PlusItsResult) {
  using platform::Failure;
  EXPECT_EQ(400 + static_cast<int>(platform::JobResult::Failed), platform::Code(Failure::PrintGeneral));
  EXPECT_EQ(400 + static_cast<int>(platform::JobResult::Stopped), platform::Code(Failure::PrintAppAbort));
  EXPECT_EQ(400 + static_cast<int>(platform::JobResult::CancelledThere), platform::Code(Failure::PrintUserAbort));
  EXPECT_EQ(400 + static_cast<int>(platform::JobResult::OutOfDisk), platform::Code(Failure::PrintOutOfDisk));
  EXPECT_EQ(400 + static_cast<int>(platform::JobResult::OutOfMemory), platform::Code(Failure::PrintOutOfMemory));
}

TEST(Report, SaysTheDetailUnderTheMessage) {
  platform::MessageRecorder recorder;
  platform::Report(recorder, platform::Failure::FileOpen, "/tmp/a.txt: No such file or directory");
  ASSERT_EQ(recorder.messages().size(), 1u);
  // The detail stays a field of its own: the text still ends with the code, and the detail is not
  // joined to it.
  EXPECT_EQ(recorder.messages()[0],
            (platform::ShownMessage{"File open  (122)", "ERROR", "/tmp/a.txt: No such file or directory"}));
}

TEST(Platform, ReportsThroughItsPresenterAndElseToStandardError) {
  platform::Platform services;
  platform::MessageRecorder recorder;
  // The cast gives null for a presenter of another type, so this has to look before set_presenter
  // replaces the default.
  platform::StandardErrorPresenter* standardError =
      dynamic_cast<platform::StandardErrorPresenter*>(&services.presenter());
  EXPECT_NE(standardError, nullptr);
  services.set_presenter(&recorder);
  EXPECT_EQ(services.Report(platform::Failure::DeviceEntry, "why"), 405);
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0], (platform::ShownMessage{"GetProfileString(device=)  (405)", "ERROR", "why"}));
}

TEST(FailureTexts, EachFailureHasOneTextAndOtherNumbersNone) {
  std::set<std::int16_t> codes;
  for (const platform::FailureText& entry : platform::FailureTexts()) {
    const std::int16_t code = platform::Code(entry.failure);
    EXPECT_TRUE(codes.insert(code).second) << code;
    EXPECT_FALSE(entry.text.empty()) << code;
    EXPECT_EQ(platform::FailureTextOf(code), entry.text);
  }
  EXPECT_EQ(codes.size(), 16u);
  for (const std::int16_t none : {0, 123, 400, 403, -1}) EXPECT_EQ(platform::FailureTextOf(none), "") << none;
}

TEST(PresenterFor, PutsThePreviousPresenterBack) {
  platform::Platform services;
  platform::MessageRecorder outer;
  services.set_presenter(&outer);
  {
    platform::MessageRecorder inner;
    // Declared after inner and so destroyed before it: the outer presenter is back while the inner
    // one still exists.
    const platform::PresenterFor scoped(services, inner);
    services.Show("one", "A");
    EXPECT_EQ(inner.messages().size(), 1u);
  }
  services.Show("two", "B");
  // Exactly one message shows that "one" did not reach the outer recorder as well.
  ASSERT_EQ(outer.messages().size(), 1u);
  EXPECT_EQ(outer.messages()[0], (platform::ShownMessage{"two", "B", ""}));
}

}  // namespace
}  // namespace quira
