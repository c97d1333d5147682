#include "app/cli/document_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <system_error>

#include "app/options.h"
#include "app/page_aim.h"
#include "app/session.h"
#include "fit/fit_list.h"
#include "platform/standard_streams.h"
#include "platform/text_encoding.h"
#include "store/stdin_source.h"

namespace quira::cli {
namespace {

std::string Counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  std::string_view rest = path;
  while (rest.size() > 2 && rest.substr(0, 2) == "./") rest.remove_prefix(2);
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(rest), error);
  return error ? path : absolute.string();
}

std::int16_t LoadDocument(Session& session, const std::string& file) {
  if (file == kStandardInput) {
    return session.platform().ReportIf(LoadStandardInput(platform::StandardStream(STDIN_FILENO), std::time(nullptr),
                                                         session.settings.tabSize, session.documents,
                                                         session.titleText.value_or("")));
  }
  return session.Load(AbsolutePath(file));
}

int ListedRows(const FitTable& table) {
  int rows = 0;
  while (rows < kFitRows && table.rows[rows].pages > 0) ++rows;
  return rows;
}

std::string Points(int tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d.%d", tenths < 0 ? "-" : "", std::abs(tenths) / 10, std::abs(tenths) % 10);
  return text;
}

bool AimOrSayWhy(Session& session, int pages, bool chooseColumns, std::ostream& err) {
  const AimResult result = AimAtPages(session, pages, chooseColumns);
  if (result.nothingFits) return true;
  if (result.aim) {
    ApplyAim(session, *result.aim);
    return true;
  }
  const std::shared_ptr<const LineStore> document = session.document();
  err << "quira10: " << platform::VisibleText(document->DocumentName()) << " does not go on "
      << Counted(pages, "page", "pages") << ": ";
  if (result.formFeedPages > pages) {
    err << "its form feeds start " << Counted(result.formFeedPages, "page", "pages");
  } else {
    err << "its " << Counted(session.metrics.lineCount, "line", "lines")
        << " would need characters less than a dot high";
  }
  if (result.fewest) {
    const PageAim& fewest = *result.fewest;
    err << "; it goes on " << Counted(fewest.printedPages, "page", "pages") << " at "
        << Points(ListNumbers(fewest.row, fewest.printedPages, session.metrics).points) << " points in "
        << Counted(fewest.columns, "column", "columns");
  }
  err << '\n';
  return false;
}

}  // namespace quira::cli
