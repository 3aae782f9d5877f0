#pragma once
// Row geometry of the column labels dialog, the rules that keep the focused row visible, and when
// the dialog loads its state afresh. Rows are 1-based (row i stands for column i-1); s is the value
// of the dialog's scroll bar.

#include <optional>

#include "workspace/workspace.h"

namespace xylo {

inline constexpr int kLabelRowPitch = 23;     // pixels from one row to the next
inline constexpr int kLabelRowsVisible = 15;  // rows shown at a time

// The scroll bar of the rows: shown only when there are more rows than fit.
struct LabelRowsScroll {
  bool visible = false;
  int min = 0;
  int max = 0;
  int smallStep = 1;
  int largeStep = kLabelRowsVisible;
};
LabelRowsScroll labelRowsScroll(int rows);

// Top of row i's text box in the panel for the scroll value s; the number label and the check box
// sit 2 pixels lower.
int labelBoxTop(int row, int scroll);
int labelCueTop(int row, int scroll);

// Row `row` got the focus while the rows are scrolled by `scroll`: the scroll value that shows it,
// or empty when it is visible already. A row below the visible ones becomes the last visible row,
// a row above them the first.
std::optional<int> scrollToShowRow(int row, int scroll);

// The same for a row's check box, with the click flag: a check box that gets the focus right
// after a click on a check box clears the flag and does not scroll.
std::optional<int> scrollForCheckBoxFocus(int row, int scroll, bool& clickFlag);

// A new dialog for the window's data set loads its state afresh (loadLabelsDialog) when none was
// loaded yet or the one there was left by a file of another width; a state already loaded for
// this data set (the parameter columns read before the first showing) is kept.
bool labelsDialogNeedsLoad(const Workspace& ds);

}  // namespace xylo
