#include "app/window/layout_dialog.h"

#include "app/layout_form.h"

namespace quira {
namespace {

// What the fields must show whole: a length of three decimals, a count of five digits.
const std::map<int, QString>& WidestEntries() {
  static const std::map<int, QString> widest = [] {
    std::map<int, QString> entries;
    for (int id : {ID_RIGHTMARGIN, ID_TOPMARGIN, ID_TITLEPOINTS, ID_MINPOINTS}) entries[id] = QStringLiteral("98.000");
    for (int id : {ID_TABSIZE, ID_COLUMNS, ID_LEADSPACES, ID_PADCHARS}) entries[id] = QStringLiteral("40000");
    return entries;
  }();
  return widest;
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

LayoutDialog::LayoutDialog(QWidget* parent, LayoutSettings& settings, std::int16_t logPixelsY)
    : TemplateDialog(*platform::FindDialogTemplate("LayoutDlg"), parent, WidestEntries()),
      settings_(settings),
      logPixelsY_(logPixelsY) {
  SetupWindow();
}

void LayoutDialog::SetupWindow() {
  const LayoutForm form = ShowLayout(settings_, logPixelsY_);
  SetItemText(ID_RIGHTMARGIN, Text(form.rightMargin));
  SetItemText(ID_TOPMARGIN, Text(form.topMargin));
  SetItemText(ID_TITLEPOINTS, Text(form.titlePoints));
  SetItemText(ID_MINPOINTS, Text(form.minPoints));
  SetItemText(ID_TABSIZE, Text(form.tabSize));
  SetItemText(ID_COLUMNS, Text(form.columns));
  SetItemText(ID_LEADSPACES, Text(form.leadSpaces));
  SetItemText(ID_PADCHARS, Text(form.padChars));
  CheckItem(ID_PROPORTIONALTABS, form.proportionalTabsChecked);
  CheckItem(ID_PRINTTITLE, form.printTitleChecked);
  CheckItem(ID_WRAPLINES, form.wrapLinesChecked);
  CheckItem(ID_FORMFEEDS, form.formFeedsChecked);
}

void LayoutDialog::accept() {
  LayoutForm form;
  const auto text = [this](int id) { return ItemText(id).toStdString(); };
  form.rightMargin = text(ID_RIGHTMARGIN);
  form.topMargin = text(ID_TOPMARGIN);
  form.titlePoints = text(ID_TITLEPOINTS);
  form.minPoints = text(ID_MINPOINTS);
  form.tabSize = text(ID_TABSIZE);
  form.columns = text(ID_COLUMNS);
  form.leadSpaces = text(ID_LEADSPACES);
  form.padChars = text(ID_PADCHARS);
  form.proportionalTabsChecked = IsItemChecked(ID_PROPORTIONALTABS);
  form.printTitleChecked = IsItemChecked(ID_PRINTTITLE);
  form.wrapLinesChecked = IsItemChecked(ID_WRAPLINES);
  form.formFeedsChecked = IsItemChecked(ID_FORMFEEDS);
  // Entries are never refused: each is read as far as it makes sense and forced into its range.
  settings_ = ReadLayout(form, logPixelsY_);
  TemplateDialog::accept();
}

}  // namespace quira
