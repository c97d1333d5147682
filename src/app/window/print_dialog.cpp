#include "app/window/print_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/widgets/accessible_names.h"
#include "platform/widgets/form_dialog.h"
#include "platform/widgets/printer_setup_dialog.h"
#include "print/page_ranges.h"

namespace quira {
namespace {

QString SidesText(platform::Sides sides) {
  switch (sides) {
    case platform::Sides::PrinterDefault:
      return PrintDialog::tr("As the printer is set up");
    case platform::Sides::OneSided:
      return PrintDialog::tr("One-sided");
    case platform::Sides::TwoSidedLongEdge:
      return PrintDialog::tr("Two-sided, long edge");
    case platform::Sides::TwoSidedShortEdge:
      return PrintDialog::tr("Two-sided, short edge");
  }
  // Reached only by a value outside the four cases above; its text is empty.
  return {};
}

// The copies are worth offering only when more than one can be made.
bool OffersCopies(const platform::JobCapabilities& capabilities) {
  // With 0 or 1 the field stays hidden, and accept() leaves the number of copies as JobOptions has
  // it.
  return capabilities.maxCopies > 1;
}

// A single way to turn the sheet is no choice.
bool OffersSides(const platform::JobCapabilities& capabilities) {
  return capabilities.sides.size() > 1;
}

}  // namespace

PrintDialog::PrintDialog(QWidget* parent, PrinterLookup& lookup, std::optional<platform::PrinterName> current,
                         platform::PrinterName pdf, std::string jobName)
    : QDialog(parent),
      lookup_(lookup),
      current_(std::move(current)),
      pdf_(std::move(pdf)),
      jobName_(std::move(jobName)) {
  platform::UseNamedDropDowns();
  setWindowTitle(tr("Print"));
  if (current_) names_.push_back(*current_);
  if (!current_ || !(*current_ == pdf_)) names_.push_back(pdf_);

  printer_ = new QComboBox(this);
  for (const platform::PrinterName& name : names_) printer_->addItem(platform::PrinterLabel(name));
  otherPrinter_ = new QLabel(tr("OK makes this the printer of the window from now on, as Setup Printer does: the "
                                "list is laid out again for its paper, and the row selected there prints."),
                             this);
  otherPrinter_->setWordWrap(true);
  copies_ = new QSpinBox(this);
  copies_->setRange(1, 1);
  collate_ = new QCheckBox(tr("C&ollate copies"), this);
  collate_->setChecked(true);
  range_ = new QLineEdit(this);
  range_->setPlaceholderText(tr("All pages"));
  range_->setToolTip(tr("Pages and ranges separated by commas, such as 1-3,7 or 5-"));
  rangeProblem_ = new QLabel(this);
  rangeProblem_->setWordWrap(true);
  sides_ = new QComboBox(this);
  file_ = new QLineEdit(this);
  // Room for a path of a usual length.
  file_->setMinimumWidth(32 * fontMetrics().averageCharWidth());
  browse_ = new QPushButton(tr("&Browse..."), this);
  fileRow_ = new QWidget(this);
  auto* fileLayout = new QHBoxLayout(fileRow_);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  fileLayout->addWidget(file_, 1);
  fileLayout->addWidget(browse_);
  status_ = new QLabel(this);
  status_->setWordWrap(true);

  form_ = new QFormLayout;
  form_->addRow(tr("&Printer:"), printer_);
  form_->addRow(otherPrinter_);
  form_->addRow(tr("&Copies:"), copies_);
  form_->addRow(QString(), collate_);
  form_->addRow(tr("Page &range:"), range_);
  form_->addRow(QString(), rangeProblem_);
  form_->addRow(tr("Two-&sided:"), sides_);
  auto* fileLabel = new QLabel(tr("&File:"), this);
  fileLabel->setBuddy(file_);
  form_->addRow(fileLabel, fileRow_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  platform::KeepCaptionWhole(*this);
  platform::NameFieldsByLabels(*this);
  rangeProblem_->setAccessibleName(tr("Page range problem"));
  status_->setAccessibleName(tr("Printer status"));

  // Nothing is offered until the printer has said what it can do.
  for (QWidget* field : {static_cast<QWidget*>(copies_), static_cast<QWidget*>(collate_), static_cast<QWidget*>(range_),
                         static_cast<QWidget*>(rangeProblem_), static_cast<QWidget*>(sides_), fileRow_}) {
    form_->setRowVisible(field, false);
  }
  form_->setRowVisible(otherPrinter_, false);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
  connect(copies_, &QSpinBox::valueChanged, this, [this](int copies) { collate_->setEnabled(copies > 1); });
  connect(range_, &QLineEdit::textChanged, this, [this] { CheckRange(); });
  connect(printer_, &QComboBox::currentIndexChanged, this, [this] { PrinterChosen(); });

  printer_->setCurrentIndex(0);
  PrinterChosen();
  lookup_.FindPrinters(this, [this](const std::vector<platform::PrinterName>& found) { ShowPrinters(found); });
}

void PrintDialog::ShowPrinters(const std::vector<platform::PrinterName>& found) {
  waitingForPrinters_ = false;
  // A copy, since names_ is replaced before the chosen name is looked up again.
  const platform::PrinterName chosen = Current();
  std::vector<platform::PrinterName> names;
  if (current_) names.push_back(*current_);
  const auto listed = [&names](const platform::PrinterName& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (const platform::PrinterName& name : found) {
    // listed() sees the names as they are added, so a repeated one is dropped too. With A current,
    // the answer B, PDF, A, B gives A, B and then the PDF printer.
    if (!(name == pdf_) && !listed(name)) names.push_back(name);
  }
  // The PDF printer, which needs no server, comes last as the lookup gives it.
  if (!listed(pdf_)) names.push_back(pdf_);
  names_ = std::move(names);
  {
    // clear() and the first addItem() both change the index; without the blocker, PrinterChosen()
    // would run in the middle of the refill.
    const QSignalBlocker blocker(printer_);
    printer_->clear();
    for (const platform::PrinterName& name : names_) printer_->addItem(platform::PrinterLabel(name));
    const auto at = std::find(names_.begin(), names_.end(), chosen);
    // Until the first answer, the choice can only be the current or the PDF printer. Both are in
    // the new list, so the user's selection survives the refill.
    printer_->setCurrentIndex(static_cast<int>(at - names_.begin()));
  }
  ShowStatus();
}

void PrintDialog::PrinterChosen() {
  const platform::PrinterName& chosen = Current();
  form_->setRowVisible(otherPrinter_, !current_ || !(chosen == *current_));
  const std::string entry = chosen.Entry();
  // The insertion succeeds once for each entry, so going back and forth between printers asks none
  // of them twice.
  if (!offers_.contains(entry) && asked_.insert(entry).second) {
    // The user may have moved on before the answer comes: it is stored in any case, but shown only
    // if its printer is still selected. The entry is captured by value, as ShowPrinters() may have
    // replaced names_ by then.
    lookup_.FindOffer(chosen, jobName_, this, [this, entry](const PrinterLookup::Offer& offer) {
      offers_[entry] = offer;
      if (Current().Entry() == entry) ShowOffer();
    });
  }
  ShowOffer();
}

void PrintDialog::ShowOffer() {
  const auto found = offers_.find(Current().Entry());
  // While the printer has not said, what was offered for the last one stays, but takes no input.
  const bool known = found != offers_.end();
  for (QWidget* field :
       {static_cast<QWidget*>(copies_), static_cast<QWidget*>(range_), static_cast<QWidget*>(sides_), fileRow_}) {
    field->setEnabled(known);
  }
  collate_->setEnabled(known && copies_->value() > 1);
  if (known) {
    const platform::JobCapabilities& can = found->second.capabilities;
    // Narrowing the range also clamps the value: 5 copies become 3 at a printer that makes at most
    // 3. That change emits valueChanged, which sets the collate box anew.
    copies_->setRange(1, std::max(1, can.maxCopies));
    form_->setRowVisible(copies_, OffersCopies(can));
    form_->setRowVisible(collate_, OffersCopies(can) && can.collate);
    form_->setRowVisible(range_, can.pageRanges);
    form_->setRowVisible(rangeProblem_, can.pageRanges && !rangeProblem_->text().isEmpty());

    // The value is remembered, not the row, because the same row can mean another setting at the
    // next printer.
    const QVariant before = sides_->currentData();
    sides_->clear();
    sides_->addItem(SidesText(platform::Sides::PrinterDefault), static_cast<int>(platform::Sides::PrinterDefault));
    for (platform::Sides sides : can.sides) {
      if (sides != platform::Sides::PrinterDefault) sides_->addItem(SidesText(sides), static_cast<int>(sides));
    }
    // findData() gives -1 for a setting that this printer lacks, and the choice then falls back to
    // row 0, the printer's default.
    sides_->setCurrentIndex(std::max(0, sides_->findData(before)));
    form_->setRowVisible(sides_, OffersSides(can));

    form_->setRowVisible(fileRow_, can.outputFile);
    const QString file = found->second.file ? QFile::decodeName(found->second.file->c_str()) : QString();
    // What the user typed stays; the printer's own file follows the printer.
    if (file_->text().isEmpty() || file_->text() == defaultFile_) file_->setText(file);
    // Changed only after the test above, which needs the previous printer's file to tell an
    // untouched field from a typed one.
    defaultFile_ = file;
    file_->setPlaceholderText(can.outputFile && file.isEmpty() ? tr("A file in the printer's folder") : QString());
  }
  ShowStatus();
}

void PrintDialog::ShowStatus() {
  QStringList lines;
  const auto found = offers_.find(Current().Entry());
  if (found == offers_.end()) {
    lines << tr("Asking the printer what it can do for the job...");
  } else {
    const platform::JobCapabilities& can = found->second.capabilities;
    if (!OffersCopies(can) && !OffersSides(can) && !can.pageRanges && !can.outputFile) {
      lines << tr("This printer takes no options for a job: it prints every page once.");
    }
  }
  if (waitingForPrinters_) lines << tr("Looking for more printers...");
  status_->setText(lines.join(QLatin1Char('\n')));
  status_->setVisible(!lines.isEmpty());
}

bool PrintDialog::CheckRange() {
  const QString text = range_->text().trimmed();
  const bool good = text.isEmpty() || PageRanges::Parse(text.toStdString()).has_value();
  rangeProblem_->setText(good ? QString()
                              : tr("Not a page range: pages are numbers and ranges separated by commas, "
                                   "such as 1-3,7 or 5-"));
  range_->setAccessibleDescription(rangeProblem_->text());
  // isVisibleTo() tells whether the range row is shown within the dialog, even while the dialog
  // itself is not yet on the screen. The text is set regardless, for ShowOffer() to go by when it
  // shows the row.
  form_->setRowVisible(rangeProblem_, !good && range_->isVisibleTo(this));
  return good;
}

void PrintDialog::Browse() {
  QFileDialog dialog(this, tr("Write the PDF file"), QFileInfo(file_->text()).absolutePath());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({tr("PDF files (*.pdf)"), tr("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (!file_->text().isEmpty()) dialog.selectFile(file_->text());
  // Cancelling leaves both the field and the earlier confirmation as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  file_->setText(dialog.selectedFiles().front());
  // The file dialog has asked before it let a file be replaced.
  confirmedFile_ = file_->text();
}

std::string PrintDialog::ChosenFile() const {
  QString text = file_->text().trimmed();
  // An empty result stands for the printer's own file, whether the field was cleared or left at
  // the default.
  if (text.isEmpty() || text == defaultFile_) return {};
  // Only the user's own home is expanded: ~/a.pdf becomes the home path and /a.pdf, while a name
  // such as ~x/a.pdf is taken literally.
  if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) text = QDir::homePath() + text.mid(1);
  // A name alone goes where the printer writes its files.
  const QDir folder = defaultFile_.isEmpty() ? QDir::home() : QFileInfo(defaultFile_).absoluteDir();
  // An absolute path is kept. With /srv/pdf/job.pdf as the default, ../a.pdf becomes
  // /srv/pdf/../a.pdf and, cleaned, /srv/a.pdf.
  return QFile::encodeName(QDir::cleanPath(folder.absoluteFilePath(text))).toStdString();
}

bool PrintDialog::ReplaceAgreed(const std::string& file) {
  const QString path = QFile::decodeName(file.c_str());
  const QFileInfo info(path);
  if (!info.exists() || info.isDir() || file_->text() == confirmedFile_) return true;
  QMessageBox question(QMessageBox::Question, windowTitle(), tr("%1 already exists. Replace it?").arg(path),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::No);
  // Esc and closing the box count as No, so a file is replaced only on an explicit Yes.
  question.setEscapeButton(QMessageBox::No);
  question.setAccessibleName(question.text());
  if (question.exec() != QMessageBox::Yes) return false;
  confirmedFile_ = file_->text();
  return true;
}

void PrintDialog::accept() {
  const auto found = offers_.find(Current().Entry());
  platform::JobOptions options;
  if (found != offers_.end()) {
    const platform::JobCapabilities& can = found->second.capabilities;
    if (can.pageRanges) {
      if (!CheckRange()) {
        range_->setFocus();
        range_->selectAll();
        return;
      }
      if (const std::optional<PageRanges> ranges = PageRanges::Parse(range_->text().trimmed().toStdString())) {
        options.pageRanges = ranges->Canonical();
      }
    }
    if (OffersCopies(can)) {
      options.copies = copies_->value();
      options.copiesGiven = true;
    }
    if (OffersCopies(can) && can.collate) options.collate = collate_->isChecked();
    if (OffersSides(can)) options.sides = static_cast<platform::Sides>(sides_->currentData().toInt());
    if (can.outputFile) options.outputFile = ChosenFile();
  }
  if (!options.outputFile.empty() && !ReplaceAgreed(options.outputFile)) {
    file_->setFocus();
    return;
  }
  choice_ = {Current(), options};
  QDialog::accept();
}

}  // namespace quira
