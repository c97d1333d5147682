#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fit/fit_table.h"
#include "fit/fontspec.h"
#include "fit/layout_settings.h"
#include "fit/page_metrics.h"
#include "platform/gdi.h"
#include "store/document.h"
#include "store/line_filter.h"
#include "support/scripted_source.h"

namespace quira::testing {

// What a print job reads, set up as a test of the renderer or the job wants it: the two faces (the body
// measured 100 high and 40 wide), the default settings, a page of 2400 x 3150 with 1100-unit columns, an
// empty fit table. Lets it all go again at the end, and tells whether every print font was deleted.
class PrintState {
 public:
  PrintState()
      : title_(platform::FF_ROMAN | platform::VARIABLE_PITCH, "Times New Roman"),
        body_(platform::FF_SWISS | platform::VARIABLE_PITCH, "Arial") {
    body_.height100 = 100;
    body_.width100 = 40;
    titleFontSpec = &title_;
    bodyFontSpec = &body_;
    layoutSettings = LayoutSettings{};
    pageMetrics = PageMetrics{};
    pageMetrics.horzRes = 2400;
    pageMetrics.vertRes = 3150;
    pageMetrics.columnWidth = 1100;
    fitTable = FitTable{};
    fitTable.selected = 0;
    liveObjects_ = platform::LiveObjectCount();
  }
  ~PrintState() {
    CloseDocument();
    titleFontSpec = nullptr;
    bodyFontSpec = nullptr;
  }
  PrintState(const PrintState&) = delete;
  PrintState& operator=(const PrintState&) = delete;

  // Makes lines, under title, the current document, loaded through filter.
  static void Load(LineFilter& filter, std::vector<std::string> lines, std::string title) {
    std::int64_t size = 0;
    for (const std::string& line : lines) size += static_cast<std::int64_t>(line.size()) + 2;
    ScriptedSource source(size, std::move(title), std::move(lines));
    InstallDocument(std::make_shared<LineStore>(source, filter));
  }

  bool fontsDeleted() const { return platform::LiveObjectCount() == liveObjects_; }

  FontSpec& title() { return title_; }
  FontSpec& body() { return body_; }

 private:
  FontSpec title_;
  FontSpec body_;
  int liveObjects_ = 0;
};

}  // namespace quira::testing
