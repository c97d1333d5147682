#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fit/fit_table.h"
#include "fit/page_metrics.h"

namespace quira {

// The calls that the candidate list makes on the window's list box.
class ListBox {
 public:
  virtual void ResetContent() = 0;
  // Adds text as the last row.
  virtual void AddString(std::string_view text) = 0;
  // Selects row index; an index that names no row (-1 among them) leaves no row selected.
  virtual void SetCurSel(int index) = 0;
  // The selected row, or -1 when none is.
  virtual int GetCurSel() const = 0;

 protected:
  ~ListBox() = default;
};

// A list box that only holds its rows, for listing the candidates without a window.
class TextListBox final : public ListBox {
 public:
  void ResetContent() override;
  void AddString(std::string_view text) override;
  void SetCurSel(int index) override;
  int GetCurSel() const override { return selection_; }

  const std::vector<std::string>& rows() const { return rows_; }

 private:
  std::vector<std::string> rows_;
  int selection_ = -1;
};

// The four numbers that a list row shows for one candidate.
struct FitListNumbers {
  int pages = 0;
  // The cell height in tenths of a point.
  int points = 0;
  int linesPerColumn = 0;
  // The share of the column that the longest line with its pad characters takes, in percent.
  int percent = 0;
};

inline constexpr std::string_view kFitRowPicture = "999 99.9 9999 9999";

// The numbers of row, which prints printedPages pages.
FitListNumbers ListNumbers(const FitRow& row, std::int16_t printedPages, const PageMetrics& metrics);

// The numbers as the list shows them, spread out under kFitRowPicture.
std::string FormatListRow(const FitListNumbers& numbers);

// input spread out under picture: a blank under a '9' is doubled, any character other than a blank or a
// '9' is written after the input character under it, and input past the picture's end is kept as it is.
std::string ApplyPicture(std::string_view picture, std::string_view input);

// Refills list with one row per candidate with pages, in table order, each showing the pages it prints,
// and selects table's selected row.
void FillFitList(ListBox& list, const FitTable& table, const PageMetrics& metrics);

}  // namespace quira
