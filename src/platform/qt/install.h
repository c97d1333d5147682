#pragma once

// The platform of a real desktop: Qt's fonts and clipboard, the PDF and CUPS printers, and the CUPS
// default destination as the default printer when the profile names none.
#include <vector>

#include "platform/driver.h"
#include "platform/platform.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_fonts.h"
#include "printers/cups/cups_driver.h"
#include "printers/pdf/pdf_driver.h"

namespace quira::platform {

// Owns the desktop's services and a platform that holds them: the font system, the clipboard, the
// drivers "PDF" and "CUPS" and the default-device provider: "D,CUPS,D" for the CUPS default destination
// D (its commas written as CupsPortName writes them), else "PDF files,PDF,DOCUMENTS:". The presenter and
// the dialogs are the face's own to set. profile is the one that the program reads, the PDF printer's
// sections among it. Made once a QGuiApplication runs.
class SystemPlatform {
 public:
  explicit SystemPlatform(Profile profile);
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  Platform& platform() { return platform_; }

 private:
  Profile profile_;
  QtFontSystem fonts_;
  QtClipboard clipboard_;
  PdfDriver pdf_;
  CupsDriver cups_;
  // Last, so that it goes before the services that it points at.
  Platform platform_;
};

// The built-in PDF printer of the user's documents folder.
PrinterName PdfPrinter();

// The printers that can be chosen to print on: the CUPS destinations, then the built-in PDF printer.
std::vector<PrinterName> AvailablePrinters();

}  // namespace quira::platform
