#pragma once
// The clipboard's text for Copy, Cut and Paste: the selected rows of the columns the panes show,
// as tab-separated text that a spreadsheet pastes, and the numbers of a pasted column.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers.h"
#include "workspace/workspace.h"

namespace xylo {

// The selected rows, one line each, of the date and time columns (when the options name columns
// of the table) and of the column of each pane in the plane it shows, a column shown twice once.
// A first line holds the columns' labels. Cells are tab-separated, numbers in the locale's form
// without grouping; a missing value is an empty cell. Empty when the selection does not fit.
std::string selectionCopyText(const Workspace& ds, const NumberLocale& loc);

// Numbers read from pasted text: one per line, a missing value as an empty cell or the blank
// number. A first line that is not a number (a heading) is left out, and so are empty last lines.
struct PastedNumbers {
  bool ok = false;
  std::vector<double> values;  // missing values as `blank`
  std::string message;         // why the text was refused
};
PastedNumbers parsePastedNumbers(std::string_view text, const NumberLocale& loc, double blank);

// The refusal when the clipboard's count of numbers and the selection's count of rows differ.
std::string pasteCountMismatchText(std::size_t numbers, int64_t rows);

}  // namespace xylo
