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
        if (std::optional<std::string> destination = CupsDefaultDestination()) {
          const std::string name = CupsPortName(*destination);
          return name + ",CUPS," + name;
        }
        return "PDF files,PDF," + std::string(kDocumentsPort);
      });
}

std::vector<PrinterName> AvailablePrinters() {
  std::vector<PrinterName> printers;
  for (const std::string& destination : CupsDestinations()) {
    const std::string port = CupsPortName(destination);
    printers.push_back({port, "CUPS", port});
  }
  printers.push_back({"PDF files", "PDF", std::string(kDocumentsPort)});
  return printers;
}

}  // namespace quira::platform
