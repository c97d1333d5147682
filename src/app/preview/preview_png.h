#pragma once

#include <string>

#include "app/preview/preview_pages.h"

namespace quira {

// Writes page (counted from 1) of pages as the preview draws it at dpi dots per inch, as a PNG file at
// path: whole or not at all, an existing file replaced only once the new one is complete. Empty on
// success, else why not, for a message.
std::string WritePreviewPng(const PreviewPages& pages, int page, int dpi, const std::string& path);

}  // namespace quira
