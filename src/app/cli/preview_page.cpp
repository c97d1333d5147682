#include "app/cli/preview_page.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "app/cli/document_run.h"
#include "app/cli/printer_options.h"
#include "app/preview/preview_pages.h"
#include "app/preview/preview_png.h"
#include "app/session.h"
#include "fit/fit_table.h"
#include "platform/text_encoding.h"

namespace quira::cli {

int WritePreview(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& err,
                 const CountingPresenter& presenter) {
  const std::unique_ptr<Session> session = MakeSession(platform, options, kept.printer);
  if (const int refused = ApplyPrinterOptions(*session, options, err); refused != 0) return refused;
  if (LoadDocument(*session, options.files.front()) != 0 || session->document() == nullptr) return 1;
  session->ComputeFitTable();
  const std::string name = platform::VisibleText(session->document()->DocumentName());
  if (options.fitPages && !AimOrSayWhy(*session, *options.fitPages, !options.columnsGiven, err)) return 1;
  if (options.candidate) {
    const int rows = ListedRows(session->table);
    if (*options.candidate > rows) {
      err << "quira10: " << name << " has no candidate " << *options.candidate << " (its list has " << rows << ")\n";
      return 1;
    }
    SelectFitRow(session->table, static_cast<std::int16_t>(*options.candidate - 1));
  }
  const PreviewPages pages(session->JobInputs());
  const std::string problem = WritePreviewPng(pages, options.preview.page, options.preview.dpi, options.preview.output);
  if (!problem.empty()) {
    err << "quira10: " << name << ": " << platform::VisibleText(problem) << '\n';
    return 1;
  }
  return presenter.count() > 0 ? 1 : 0;
}

}  // namespace quira::cli
