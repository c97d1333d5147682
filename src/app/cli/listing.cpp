#include "app/cli/listing.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/document_run.h"
#include "app/cli/printer_options.h"
#include "app/session.h"
#include "app/status_display.h"
#include "fit/fit_list.h"
#include "fit/fontspec.h"
#include "fit/page_metrics.h"
#include "platform/text_encoding.h"
#include "store/line_store.h"

namespace quira::cli {
namespace {

void ListVerbose(Session& session, std::ostream& out) {
  const PageMetrics& page = session.metrics;
  const FontSpec& body = session.bodyFont();
  out << "printer: " << platform::VisibleText(session.printer().deviceString) << '\n';
  out << "page: " << page.horzRes << " x " << page.vertRes << " at " << page.logPixelsY << " dpi\n";
  out << "body font: " << body.fontRequest.face << " height100 " << body.height100 << " width100 " << body.width100
      << '\n';
}

// The listing is read on terminals and by scripts: a name's control characters are written as escapes,
// so that they can neither act on the terminal nor break the listing's lines.
void ListDocument(const Session& session, const LineStore& store, std::ostream& out) {
  out << platform::VisibleText(session.DocumentTitle()) << '\n';
  out << platform::VisibleText(store.DocumentName()) << '\n';
  out << store.maxLength() << " Maxlen\n";
  out << store.LineCount() << " Lines\n";
}

// What shows a layout's columns in the plain listing, where --fit-pages may have chosen them.
enum class ColumnsShown { No, Yes };

// The panel and the list as the window shows them, of the table computed last. The document's own lines
// of the panel are left out: they lead the listing already. With the columns shown, the rows end with
// the layout's columns, under a header of their own.
void ListPanel(Session& session, ColumnsShown columns, std::ostream& out) {
  const StatusView view = ViewOf(session);
  for (const PanelText& text : view.texts) {
    switch (text.item) {
      case PanelItem::DocumentName:
      case PanelItem::MaxLength:
      case PanelItem::LineCount:
        continue;
      case PanelItem::ListHeader:
        out << text.text << (columns == ColumnsShown::Yes ? "  cols" : "") << '\n';
        continue;
      default:
        out << platform::VisibleText(text.text) << '\n';
    }
  }
  char count[16];
  std::snprintf(count, sizeof count, "%6d", static_cast<int>(session.settings.columns));
  const std::vector<CandidateRow>& rows = view.candidates.rows;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    out << rows[static_cast<std::size_t>(i)].text << (columns == ColumnsShown::Yes ? count : "")
        << (i == view.candidates.selected ? "  *" : "") << '\n';
  }
}

// Whether a C1 control (U+0080 to U+009F, C2 80 to C2 9F in UTF-8) starts at text[i]: terminals act on
// them as they do on ESC [.
bool StartsC1Control(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// A field of a TSV line in UTF-8, escaped as tab-separated values are for scripts: a tab, a line's end and
// a backslash as \t, \n, \r and \\, every other control character (the C1 ones too) as \xHH of its bytes,
// so that a field never splits a line or acts on a terminal that shows it.
std::string TsvField(std::string_view text) {
  const std::string decoded = platform::AsUtf8(text);
  std::string field;
  field.reserve(decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(decoded[i]);
    const bool c1 = StartsC1Control(decoded, i);
    if (byte == '\t') {
      field += "\\t";
    } else if (byte == '\n') {
      field += "\\n";
    } else if (byte == '\r') {
      field += "\\r";
    } else if (byte == '\\') {
      field += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F || c1) {
      for (std::size_t k = 0; k < (c1 ? 2U : 1U); ++k) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(decoded[i + k]));
        field += escape;
      }
      if (c1) ++i;
    } else {
      field += decoded[i];
    }
  }
  return field;
}

// text as a JSON string, in UTF-8, its control characters escaped.
std::string JsonString(std::string_view text) {
  const std::string decoded = platform::AsUtf8(text);
  std::string json = "\"";
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const char c = decoded[i];
    const auto byte = static_cast<unsigned char>(c);
    // The C1 controls are escaped as the C0 ones are.
    if (StartsC1Control(decoded, i)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(decoded[i + 1]));
      json += escape;
      ++i;
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c == '\r') {
      json += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// The values of the listing by name, for scripts: the document's, the panel's and each row's.
struct ListingValues {
  std::string title;
  std::string name;
  int maxLength = 0;
  int lines = 0;
  std::optional<std::string> titleFont;  // none when no title is printed
  std::string bodyFont;
  int tabSize = 0;
  int columns = 1;
  CandidateList candidates;
};

ListingValues ValuesOf(const Session& session, const LineStore& document) {
  ListingValues values;
  values.title = session.DocumentTitle();
  values.name = document.DocumentName();
  values.maxLength = static_cast<int>(document.maxLength());
  values.lines = document.LineCount();
  const StatusView view = ViewOf(session);
  for (const PanelText& text : view.texts) {
    if (text.item == PanelItem::TitleFace) values.titleFont = text.text;
    if (text.item == PanelItem::BodyFace) values.bodyFont = text.text;
  }
  values.tabSize = session.settings.tabSize;
  values.columns = session.settings.columns;
  values.candidates = view.candidates;
  return values;
}

void ListTsv(const ListingValues& values, std::ostream& out) {
  out << "title\tname\tmaxlen\tlines\ttitle_font\tbody_font\ttab_size\tpages\tpoints\tlines_per_column\tpercent\t"
         "default\tcolumns\n";
  const std::vector<CandidateRow>& rows = values.candidates.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FitListNumbers& n = rows[i].numbers;
    out << TsvField(values.title) << '\t' << TsvField(values.name) << '\t' << values.maxLength << '\t' << values.lines
        << '\t' << TsvField(values.titleFont.value_or("")) << '\t' << TsvField(values.bodyFont) << '\t'
        << values.tabSize << '\t' << n.pages << '\t' << Points(n.points) << '\t' << n.linesPerColumn << '\t'
        << n.percent << '\t' << (static_cast<int>(i) == values.candidates.selected ? "yes" : "no") << '\t'
        << values.columns << '\n';
  }
}

void ListJson(const ListingValues& values, std::ostream& out) {
  out << "{\"title\": " << JsonString(values.title) << ", \"name\": " << JsonString(values.name)
      << ", \"maxlen\": " << values.maxLength << ", \"lines\": " << values.lines
      << ", \"title_font\": " << (values.titleFont ? JsonString(*values.titleFont) : std::string("null"))
      << ", \"body_font\": " << JsonString(values.bodyFont) << ", \"tab_size\": " << values.tabSize << ", \"rows\": [";
  const std::vector<CandidateRow>& rows = values.candidates.rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FitListNumbers& n = rows[i].numbers;
    out << (i > 0 ? ", " : "") << "{\"pages\": " << n.pages << ", \"points\": " << Points(n.points)
        << ", \"lines_per_column\": " << n.linesPerColumn << ", \"percent\": " << n.percent
        << ", \"default\": " << (static_cast<int>(i) == values.candidates.selected ? "true" : "false")
        << ", \"columns\": " << values.columns << "}";
  }
  out << "]}\n";
}

}  // namespace

int List(platform::Platform& platform, const Options& options, const KeptSettings& kept, std::ostream& out,
         std::ostream& err, const CountingPresenter& presenter) {
  const std::unique_ptr<Session> session = MakeSession(platform, options, kept.printer);
  if (const int refused = ApplyPrinterOptions(*session, options, err); refused != 0) return refused;
  if (options.verbose) ListVerbose(*session, out);
  LoadDocument(*session, options.files.front());
  if (std::shared_ptr<const LineStore> document = session->document()) {
    session->ComputeFitTable();
    // No listing stands for a layout that was asked for and cannot be made.
    if (options.fitPages && !AimOrSayWhy(*session, *options.fitPages, !options.columnsGiven, err)) return 1;
    switch (options.format) {
      case ListFormat::Plain:
        ListDocument(*session, *document, out);
        ListPanel(*session, options.fitPages ? ColumnsShown::Yes : ColumnsShown::No, out);
        break;
      case ListFormat::Tsv:
        ListTsv(ValuesOf(*session, *document), out);
        break;
      case ListFormat::Json:
        ListJson(ValuesOf(*session, *document), out);
        break;
    }
  }
  return presenter.count() > 0 ? 1 : 0;
}

}  // namespace quira::cli
