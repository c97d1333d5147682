#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/driver.h"
#include "platform/platform.h"

namespace quira::platform {

// A printer as the lists of printers name it: a CUPS queue by its name, a PDF printer by its name and its
// folder.
QString PrinterLabel(const PrinterName& printer);

// The setup of a printer: the printer to print on (for the rest of the run), and its paper, orientation,
// resolution and, for the PDF printer, the folder of its files. Changing the printer shows the settings
// of the one chosen, as the driver of platform that prints on it answers.
class PrinterSetupDialog final : public QDialog {
  Q_OBJECT

 public:
  PrinterSetupDialog(QWidget* parent, const Platform& platform, PrinterSetup& setup, std::vector<PrinterName> printers);

  QComboBox* printers() const { return printer_; }
  QComboBox* papers() const { return paper_; }
  QComboBox* orientations() const { return orientation_; }
  QComboBox* resolutions() const { return resolution_; }
  QLineEdit* folder() const { return folder_; }
  QPushButton* chooseFolder() const { return chooseFolder_; }
  QPushButton* okButton() const { return ok_; }

  void accept() override;

 private:
  // Shows the settings of the printer at index: the setup's own for the printer it was made for, else
  // what that printer's driver answers.
  void ShowPrinter(int index);
  void ChooseFolder();

  const Platform& platform_;
  PrinterSetup& setup_;
  std::vector<PrinterName> names_;
  SetupChoices choices_;
  PrinterMode mode_;
  // The port of the folder that the user chose, while the printer shown is the same.
  std::optional<std::string> chosenPort_;
  QComboBox* printer_;
  QComboBox* paper_;
  QComboBox* orientation_;
  QComboBox* resolution_;
  QLineEdit* folder_;
  QPushButton* chooseFolder_;
  QLabel* unreachable_;
  QPushButton* ok_ = nullptr;
};

// The setup dialog of the desktop, for every driver of platform; printers gives the printers that can be
// chosen.
class QtDriverSetupDialog final : public DriverSetupDialog {
 public:
  QtDriverSetupDialog(const Platform& platform, std::function<std::vector<PrinterName>()> printers);
  bool Run(QWidget* parent, PrinterSetup& setup) override;

 private:
  const Platform& platform_;
  std::function<std::vector<PrinterName>()> printers_;
};

}  // namespace quira::platform
