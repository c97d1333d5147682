#pragma once

// The platform of a real desktop: Qt's fonts, the PDF and CUPS printers, and the CUPS default
// destination as the default printer when the profile names none.
namespace quira::platform {

class PlatformScope;

// Installs into scope the font system, the drivers "PDF" and "CUPS" and the default-device provider:
// "D,CUPS,D" for the CUPS default destination D (its commas written as CupsPortName writes them), else
// "PDF files,PDF,DOCUMENTS:".
void InstallSystemPlatform(PlatformScope& scope);

}  // namespace quira::platform
