#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "fit/fit_table.h"

namespace quira {
class Session;
}  // namespace quira

namespace quira::cli {

// Paths handed to the loader are absolute, as the file dialog gives them; a leading "./" adds nothing.
std::string AbsolutePath(const std::string& path);

// Makes FILE the session's current document: a file by its path, or standard input for -.
std::int16_t LoadDocument(Session& session, const std::string& file);

// The rows of the document's list: the candidates with pages, as the list box holds them.
int ListedRows(const FitTable& table);

// Tenths of a point as a number with one decimal.
std::string Points(int tenths);

// In place of the list's rows, the one layout that puts the document on pages pages, selected: over one to
// six columns unless the options named the columns. False, with the reason on err, when no layout can. A
// document that no layout fits at all keeps its empty list, for the job to say why.
bool AimOrSayWhy(Session& session, int pages, bool chooseColumns, std::ostream& err);

}  // namespace quira::cli
