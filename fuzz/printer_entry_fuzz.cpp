// The printer entry parser: an entry of any bytes read by the PrinterInfo, against the run time's
// tokenizer on the entry as a C string, with the fields' limits; and the driver setup's cut.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/driver.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "print/printer_info.h"

namespace {

using namespace quira;

// Every printer of this driver can be reached.
class AnyPrinter final : public platform::PrinterDriver {
 public:
  std::optional<platform::PageGeometry> pageOf(std::string_view, std::string_view) override {
    return platform::PageGeometry{2400, 3150, 300, 300};
  }
  std::unique_ptr<platform::PrinterJob> openJob(std::string_view, std::string_view,
                                                const platform::JobOptions&) override {
    return nullptr;
  }
  std::optional<platform::PrinterMode> currentMode(std::string_view, std::string_view) override { return {}; }
  platform::SetupChoices setupChoices(std::string_view, std::string_view) override { return {}; }
  bool applyMode(std::string_view, std::string_view, const platform::PrinterMode&) override { return false; }
};

// strtok's tokens: the first ended by a comma, the others by a comma or a blank; a fourth is text that
// the entry has after its port.
std::vector<std::string> Tokens(std::string entry) {
  std::vector<std::string> tokens;
  const char* delimiters = ",";
  for (char* token = std::strtok(entry.data(), delimiters); token != nullptr && tokens.size() < 4;
       token = std::strtok(nullptr, delimiters)) {
    tokens.emplace_back(token);
    delimiters = ", ";
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::Quiet quiet;
  static AnyPrinter driver;
  static platform::Platform& fuzzPlatform = []() -> platform::Platform& {
    static platform::Platform made;
    made.set_presenter(&quiet);
    made.AddDriver("FUZZ", driver);
    return made;
  }();

  const std::string before = "Before Printer,FUZZ,LPT1:";
  std::string entry = before;
  PrinterInfo printer(fuzzPlatform, [&entry] { return entry; });
  QUIRA_CHECK(printer.status() == 0, "a printer of the driver is reached");

  entry.assign(reinterpret_cast<const char*>(data), size);
  const int shown = quiet.shown;
  const std::int16_t status = printer.ReadProfile();
  // What the run time's functions see of the entry: up to its first NUL.
  const std::string text = entry.c_str();
  const std::vector<std::string> tokens = Tokens(text);
  const bool fits = text.size() <= PrinterInfo::kMaxDeviceString && tokens.size() == 3 &&
                    tokens[0].size() <= PrinterInfo::kMaxDeviceName &&
                    tokens[1].size() <= PrinterInfo::kMaxDriverName && tokens[2].size() <= PrinterInfo::kMaxPortName;
  if (!fits) {
    QUIRA_CHECK(status == 405 && printer.status() == 405, "an entry that cannot be used gives 405");
    // The printer keeps the problem for whoever read its entry to report, and shows nothing itself.
    const std::optional<platform::Problem> problem = printer.entryProblem();
    QUIRA_CHECK(problem && platform::Code(problem->failure) == 405 && quiet.shown == shown,
                "405 is kept for its reader to show");
    QUIRA_CHECK(printer.deviceName == "Before Printer" && printer.driverName == "FUZZ" && printer.portName == "LPT1:",
                "the names keep what they held");
    return 0;
  }
  QUIRA_CHECK(quiet.shown == shown && !printer.entryProblem(), "only a broken entry is a problem");
  QUIRA_CHECK(printer.deviceName == tokens[0] && printer.driverName == tokens[1] && printer.portName == tokens[2],
              "the names are the tokens");
  QUIRA_CHECK(printer.deviceString == text, "the whole entry is kept");
  const bool ours = platform::EqualsIgnoringCase(tokens[1], "FUZZ");
  QUIRA_CHECK(status == (ours ? 0 : 404) && printer.status() == status, "the status says whether it is reached");

  // Without a setup dialog the setup shows nothing and leaves the name as the entry gave it.
  QWidget* const owner = nullptr;
  printer.RunDriverSetup(owner);
  QUIRA_CHECK(printer.driverName == tokens[1], "the setup leaves the name as it is");
  return 0;
}
