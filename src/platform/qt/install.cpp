/*
 * Joins Qt's fonts and clipboard with the PDF and CUPS drivers in one Platform, and names printers
 * for the default device and the printer list through the same helpers, so that the two agree.
 */
#include "platform/qt/install.h"

#include <optional>
#include <string>
#include <utility>

namespace quira::platform {
namespace {

// A CUPS destination as a device entry carries it, and the built-in PDF printer of the documents folder.
PrinterName CupsPrinter(const std::string& destination) {
  // The escaped name serves as the device too, since a bare comma would split the entry.
  const std::string port = CupsPortName(destination);
  return {port, "CUPS", port};
}

}  // namespace

PrinterName PdfPrinter() {
  return {"PDF files", "PDF", std::string(kDocumentsPort)};
}

// pdf_ takes the member profile_, because the parameter has been moved from by then.
SystemPlatform::SystemPlatform(Profile profile) : profile_(std::move(profile)), pdf_(profile_) {
  platform_.profile = &profile_;
  platform_.fonts = &fonts_;
  platform_.clipboard = &clipboard_;
  platform_.AddDriver("PDF", pdf_);
  platform_.AddDriver("CUPS", cups_);
  platform_.defaultDevice = []() -> std::optional<std::string> {
    if (std::optional<std::string> destination = CupsDefaultDestination()) return CupsPrinter(*destination).Entry();
    return PdfPrinter().Entry();
  };
}

std::vector<PrinterName> AvailablePrinters() {
  std::vector<PrinterName> printers;
  for (const std::string& destination : CupsDestinations()) printers.push_back(CupsPrinter(destination));
  printers.push_back(PdfPrinter());
  return printers;
}

}  // namespace quira::platform
