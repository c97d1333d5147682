#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "support/scripted_source.h"

namespace quira::testing {

// A printer entry that stands in for the profile's, so that no test reads the user's profile.
inline PrinterInfo::EntrySource Entry(std::string entry) {
  return [entry = std::move(entry)] { return entry; };
}

// A printer that no driver serves: the session starts with its printer unreachable, and says nothing.
inline constexpr const char* kNoPrinter = "Test,NONE,none";

// The session that a test of the renderer or the job wants: the printer of printerEntry (tested as the
// program tests it at its start, so its driver must be registered first), the body face measured 100 high
// and 40 wide, the default settings, a page of 2400 x 3150 with 1100-unit columns, an empty fit table
// with row 0 selected.
class PrintState {
 public:
  explicit PrintState(std::string printerEntry = kNoPrinter) : session_(Entry(std::move(printerEntry))) {
    session_.bodyFont().height100 = 100;
    session_.bodyFont().width100 = 40;
    session_.metrics = PageMetrics{};
    session_.metrics.horzRes = 2400;
    session_.metrics.vertRes = 3150;
    session_.metrics.columnWidth = 1100;
    session_.table.selected = 0;
  }
  PrintState(const PrintState&) = delete;
  PrintState& operator=(const PrintState&) = delete;

  // Makes lines, under title, the current document, loaded through the session's renderer.
  void Load(std::vector<std::string> lines, std::string title) {
    std::int64_t size = 0;
    for (const std::string& line : lines) size += static_cast<std::int64_t>(line.size()) + 2;
    ScriptedSource source(size, std::move(title), std::move(lines));
    session_.documents.Install(std::make_shared<LineStore>(source, session_.renderer()));
  }

  Session& session() { return session_; }
  LayoutSettings& settings() { return session_.settings; }
  FitTable& table() { return session_.table; }
  PageMetrics& metrics() { return session_.metrics; }
  FontSpec& title() { return session_.titleFont(); }
  FontSpec& body() { return session_.bodyFont(); }
  TextRenderer& renderer() { return session_.renderer(); }
  PrintInputs Inputs() { return session_.JobInputs(); }

 private:
  Session session_;
};

}  // namespace quira::testing
