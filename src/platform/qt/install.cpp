#include "platform/qt/install.h"

#include <optional>
#include <string>

#include "platform/driver.h"
#include "platform/fonts.h"
#include "platform/profile.h"
#include "platform/qt/cups_driver.h"
#include "platform/qt/pdf_driver.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_fonts.h"
#include "platform/scope.h"

namespace quira::platform {
namespace {

// A CUPS destination as a device entry carries it, and the built-in PDF printer of the documents folder.
PrinterName CupsPrinter(const std::string& destination) {
  const std::string port = CupsPortName(destination);
  return {port, "CUPS", port};
}

PrinterName PdfPrinter() {
  return {"PDF files", "PDF", std::string(kDocumentsPort)};
}

}  // namespace

void InstallSystemPlatform(PlatformScope& scope) {
  static QtFontSystem fonts;
  static QtClipboard clipboard;
  static PdfDriver pdf;
  static CupsDriver cups;
  scope.Fonts(&fonts)
      .ClipboardOf(&clipboard)
      .Driver("PDF", &pdf)
      .Driver("CUPS", &cups)
      .DefaultDevice([]() -> std::optional<std::string> {
        if (std::optional<std::string> destination = CupsDefaultDestination()) return CupsPrinter(*destination).Entry();
        return PdfPrinter().Entry();
      });
}

std::vector<PrinterName> AvailablePrinters() {
  std::vector<PrinterName> printers;
  for (const std::string& destination : CupsDestinations()) printers.push_back(CupsPrinter(destination));
  printers.push_back(PdfPrinter());
  return printers;
}

}  // namespace quira::platform
