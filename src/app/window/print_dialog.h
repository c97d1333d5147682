#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/window/printer_lookup.h"
#include "platform/driver.h"

namespace quira {

// What the print dialog's OK gives: the printer to print on and what the job asks of it.
struct PrintChoice {
  platform::PrinterName printer;
  platform::JobOptions options;
};

// File > Print...: the printer to print on, and what one job asks of it: copies, a page range, the sides,
// collation, and for a printer that writes files the file. It offers only what the printer chosen can do,
// as the lookup learns it on its own thread; until then, and for a printer that does not answer, the job
// asks for nothing beyond its pages. The printers are the current one, the PDF printer, and those that the
// lookup finds, added as they come.
class PrintDialog final : public QDialog {
  Q_OBJECT

 public:
  // current is the printer that prints now (none when its entry could not be read); pdf the PDF printer;
  // jobName the name that the job will have.
  PrintDialog(QWidget* parent, PrinterLookup& lookup, std::optional<platform::PrinterName> current,
              platform::PrinterName pdf, std::string jobName);

  // What the user chose, once the dialog has been accepted.
  const PrintChoice& choice() const { return choice_; }

  QComboBox* printers() const { return printer_; }
  QSpinBox* copies() const { return copies_; }
  QLineEdit* pageRange() const { return range_; }
  QLabel* rangeProblem() const { return rangeProblem_; }
  QComboBox* sides() const { return sides_; }
  QCheckBox* collate() const { return collate_; }
  QLineEdit* file() const { return file_; }
  QPushButton* browse() const { return browse_; }
  QLabel* status() const { return status_; }
  QPushButton* okButton() const { return ok_; }
  // Whether the dialog still waits for the list of printers, or for what the printer chosen offers.
  bool waitingForPrinters() const { return waitingForPrinters_; }
  bool waitingForOffer() const { return !offers_.contains(Current().Entry()); }

  // Starts nothing while the page range is not one: the problem is shown, and the field takes the keys.
  void accept() override;

 private:
  const platform::PrinterName& Current() const { return names_[static_cast<std::size_t>(printer_->currentIndex())]; }
  void ShowPrinters(const std::vector<platform::PrinterName>& found);
  void PrinterChosen();
  void ShowOffer();
  void ShowStatus();
  // True when the range field holds a range or nothing; shows the problem otherwise.
  bool CheckRange();
  void Browse();
  // The file that the field names, absolute; empty when it names the one the printer would write anyway.
  std::string ChosenFile() const;
  // Whether file may be written: true when there is none of that name, or the user said to replace it.
  bool ReplaceAgreed(const std::string& file);

  PrinterLookup& lookup_;
  std::optional<platform::PrinterName> current_;
  platform::PrinterName pdf_;
  std::string jobName_;
  std::vector<platform::PrinterName> names_;
  // What each printer offers, by its entry, once the lookup has said.
  std::map<std::string, PrinterLookup::Offer> offers_;
  std::set<std::string> asked_;
  bool waitingForPrinters_ = true;
  // The file shown for the printer chosen until the user types another.
  QString defaultFile_;
  // The field's text when the user last agreed to replace the file that it names.
  QString confirmedFile_;
  PrintChoice choice_;

  QFormLayout* form_;
  QComboBox* printer_;
  QLabel* otherPrinter_;
  QSpinBox* copies_;
  QLineEdit* range_;
  QLabel* rangeProblem_;
  QComboBox* sides_;
  QCheckBox* collate_;
  QLineEdit* file_;
  QPushButton* browse_;
  QWidget* fileRow_;
  QLabel* status_;
  QPushButton* ok_ = nullptr;
};

}  // namespace quira
