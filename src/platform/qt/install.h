#pragma once

// The platform of a real desktop: Qt's fonts, the PDF and CUPS printers, and the CUPS default
// destination as the default printer when the profile names none.
namespace quira::platform {

// Installs the font system, registers the drivers "PDF" and "CUPS" and sets the default-device
// provider: "D,CUPS,D" for the CUPS default destination D, else "PDF files,PDF,DOCUMENTS:".
void InstallSystemPlatform();

}  // namespace quira::platform
