#pragma once

// The platform of a real desktop: Qt's fonts, the PDF and CUPS printers, and the CUPS default
// destination as the default printer when the profile names none.
#include <vector>

#include "platform/driver.h"

namespace quira::platform {

class PlatformScope;

// Installs into scope the font system, the clipboard, the drivers "PDF" and "CUPS" and the default-device
// provider: "D,CUPS,D" for the CUPS default destination D (its commas written as CupsPortName writes them),
// else "PDF files,PDF,DOCUMENTS:".
void InstallSystemPlatform(PlatformScope& scope);

// The printers that can be chosen to print on: the CUPS destinations, then the built-in PDF printer.
std::vector<PrinterName> AvailablePrinters();

}  // namespace quira::platform
