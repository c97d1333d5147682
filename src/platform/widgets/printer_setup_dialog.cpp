#include "platform/widgets/printer_setup_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text_encoding.h"
#include "platform/widgets/accessible_names.h"
#include "platform/widgets/form_dialog.h"
#include "printers/pdf/pdf_driver.h"

namespace quira::platform {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Talking to a print server may take a moment; the pointer says so.
class Busy {
 public:
  Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Busy() { QApplication::restoreOverrideCursor(); }
  // Override cursors form a stack; a copy would pop it a second time for a single push.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

}  // namespace

QString PrinterLabel(const PrinterName& printer) {
  if (EqualsIgnoringCase(printer.driver, "PDF")) {
    const std::optional<std::string> folder = PdfFolder(printer.port);
    // When PdfFolder() finds no folder in the port, the port itself is shown.
    return QObject::tr("%1 (PDF files in %2)").arg(Text(printer.device), Text(folder.value_or(printer.port)));
  }
  return Text(printer.device);
}

PrinterSetupDialog::PrinterSetupDialog(QWidget* parent, const Platform& platform, PrinterSetup& setup,
                                       std::vector<PrinterName> printers)
    : QDialog(parent), platform_(platform), setup_(setup), names_(std::move(printers)) {
  UseNamedDropDowns();
  setWindowTitle(tr("Setup Printer"));
  // The printer set up is always among those to choose from, first when the list did not have it.
  const auto same = [&](const PrinterName& name) {
    return EqualsIgnoringCase(name.driver, setup.printer.driver) && name.device == setup.printer.device &&
           name.port == setup.printer.port;
  };
  auto current = std::find_if(names_.begin(), names_.end(), same);
  if (current == names_.end()) current = names_.insert(names_.begin(), setup.printer);
  const int currentIndex = static_cast<int>(current - names_.begin());

  printer_ = new QComboBox(this);
  for (const PrinterName& name : names_) printer_->addItem(PrinterLabel(name));
  paper_ = new QComboBox(this);
  orientation_ = new QComboBox(this);
  orientation_->addItem(tr("Portrait"), static_cast<int>(Orientation::Portrait));
  orientation_->addItem(tr("Landscape"), static_cast<int>(Orientation::Landscape));
  resolution_ = new QComboBox(this);
  folder_ = new QLineEdit(this);
  folder_->setReadOnly(true);
  chooseFolder_ = new QPushButton(tr("Choose..."), this);
  unreachable_ = new QLabel(tr("This printer cannot be reached now."), this);

  auto* form = new QFormLayout;
  form->addRow(tr("&Printer:"), printer_);
  form->addRow(tr("P&aper:"), paper_);
  form->addRow(tr("&Orientation:"), orientation_);
  form->addRow(tr("&Resolution:"), resolution_);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(chooseFolder_);
  auto* folderLabel = new QLabel(tr("&Folder:"), this);
  folderLabel->setBuddy(chooseFolder_);
  // The mnemonic goes to the button, as the field cannot be typed into; the field is the folder all the same.
  folder_->setAccessibleName(SpokenLabel(folderLabel->text()));
  form->addRow(folderLabel, folderRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(unreachable_);
  layout->addWidget(buttons);
  NameFieldsByLabels(*this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(chooseFolder_, &QPushButton::clicked, this, [this] { ChooseFolder(); });

  printer_->setCurrentIndex(currentIndex);
  ShowPrinter(currentIndex);
  connect(printer_, &QComboBox::currentIndexChanged, this, [this](int index) { ShowPrinter(index); });
  KeepCaptionWhole(*this);
}

void PrinterSetupDialog::ShowPrinter(int index) {
  const PrinterName& name = names_[static_cast<std::size_t>(index)];
  const bool own = name == setup_.printer;
  bool reachable = own && !setup_.choices.resolutions.empty();
  if (own) {
    choices_ = setup_.choices;
    mode_ = setup_.mode;
  } else {
    const Busy busy;
    choices_ = {};
    mode_ = {};
    if (PrinterDriver* driver = platform_.FindDriver(name.driver)) {
      if (const std::optional<PrinterMode> mode = driver->currentMode(name.device, name.port)) {
        mode_ = *mode;
        choices_ = driver->setupChoices(name.device, name.port);
        reachable = true;
      }
    }
  }
  paper_->clear();
  for (std::size_t i = 0; i < choices_.papers.size(); ++i) {
    const std::string& label = i < choices_.paperLabels.size() ? choices_.paperLabels[i] : choices_.papers[i];
    paper_->addItem(Text(label), Text(choices_.papers[i]));
  }
  // A paper that the list lacks (one the user saved by another name) is shown as it is rather than
  // replaced by the first of the list, which OK would then send.
  if (!mode_.paper.empty() && paper_->findData(Text(mode_.paper)) < 0)
    paper_->addItem(Text(mode_.paper), Text(mode_.paper));
  paper_->setCurrentIndex(std::max(0, paper_->findData(Text(mode_.paper))));
  orientation_->setCurrentIndex(orientation_->findData(static_cast<int>(mode_.orientation)));
  resolution_->clear();
  for (int dpi : choices_.resolutions) resolution_->addItem(tr("%1 dpi").arg(dpi), dpi);
  resolution_->setCurrentIndex(std::max(0, resolution_->findData(mode_.resolution)));
  chosenPort_.reset();
  const std::optional<std::string> folder = choices_.hasFolder ? PdfFolder(mode_.folder) : std::nullopt;
  folder_->setText(choices_.hasFolder ? Text(folder.value_or(mode_.folder)) : QString());
  for (QWidget* field :
       {static_cast<QWidget*>(paper_), static_cast<QWidget*>(orientation_), static_cast<QWidget*>(resolution_)}) {
    field->setEnabled(reachable);
  }
  folder_->setEnabled(reachable && choices_.hasFolder);
  chooseFolder_->setEnabled(reachable && choices_.hasFolder);
  unreachable_->setVisible(!reachable);
}

// The choice waits in chosenPort_ until accept() puts it in the mode. Cancelling leaves both the
// port and the text shown as they were.
void PrinterSetupDialog::ChooseFolder() {
  QFileDialog dialog(this, tr("Folder for the PDF files"), folder_->text());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().front();
  // Written as a port, so that a blank or a comma in the path does not cut it where the entry splits.
  chosenPort_ = PdfPortName(QFile::encodeName(chosen).toStdString());
  folder_->setText(chosen);
}

void PrinterSetupDialog::accept() {
  PrinterMode mode = mode_;
  if (paper_->currentIndex() >= 0) mode.paper = paper_->currentData().toString().toStdString();
  mode.orientation = static_cast<Orientation>(orientation_->currentData().toInt());
  if (resolution_->currentIndex() >= 0) mode.resolution = resolution_->currentData().toInt();
  // The folder is kept as the driver names it until the user chooses another.
  if (choices_.hasFolder && chosenPort_) mode.folder = *chosenPort_;
  setup_.mode = mode;
  const PrinterName& chosen = names_[static_cast<std::size_t>(printer_->currentIndex())];
  setup_.otherPrinter = chosen == setup_.printer ? std::nullopt : std::optional<PrinterName>(chosen);
  QDialog::accept();
}

QtDriverSetupDialog::QtDriverSetupDialog(const Platform& platform, std::function<std::vector<PrinterName>()> printers)
    : platform_(platform), printers_(std::move(printers)) {}

bool QtDriverSetupDialog::Run(QWidget* parent, PrinterSetup& setup) {
  std::vector<PrinterName> printers;
  {
    const Busy busy;
    printers = printers_ ? printers_() : std::vector<PrinterName>{};
  }
  PrinterSetupDialog dialog(parent, platform_, setup, std::move(printers));
  // The pointer is busy for the server's answers around the dialog, not while the user fills it.
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::restoreOverrideCursor();
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  return confirmed;
}

}  // namespace quira::platform
