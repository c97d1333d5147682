#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "print/text_renderer.h"
#include "store/expand.h"
#include "support/reported.h"
#include "support/scripted_source.h"
#include "support/session_fixture.h"

namespace quira::testing {

// The session that a test of the renderer or the job wants, a SessionFixture's: the printer of
// printerEntry, the body face measured 100 high and 40 wide, the default settings, a page of 2400 x 3150
// with 1100-unit columns, an empty fit table with row 0 selected; and a renderer of its own, as a job has.
class PrintState {
 public:
  explicit PrintState(std::string printerEntry = kNoPrinter, const std::function<void(platform::Platform&)>& setUp = {})
      : fixture_(std::move(printerEntry), setUp), session_(fixture_.session) {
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

  // Makes lines, under title, the current document, their tabs expanded as the session's loads expand them.
  void Load(std::vector<std::string> lines, std::string title) {
    std::int64_t size = 0;
    for (const std::string& line : lines) size += static_cast<std::int64_t>(line.size()) + 2;
    ScriptedSource source(size, std::move(title), std::move(lines));
    auto store = std::make_shared<LineStore>(source, TabExpander(session_.settings.tabSize));
    Reported(fixture_.platform.presenter(), store->problem());
    session_.documents.Install(std::move(store));
  }

  platform::Platform& platform() { return fixture_.platform; }
  platform::MessageRecorder& messages() { return fixture_.messages; }
  Session& session() { return session_; }
  LayoutSettings& settings() { return session_.settings; }
  FitTable& table() { return session_.table; }
  PageMetrics& metrics() { return session_.metrics; }
  FontSpec& title() { return session_.titleFont(); }
  FontSpec& body() { return session_.bodyFont(); }
  TextRenderer& renderer() { return renderer_; }
  PrintInputs Inputs() { return session_.JobInputs(); }

 private:
  SessionFixture fixture_;
  Session& session_;
  TextRenderer renderer_;
};

}  // namespace quira::testing
