#include "models/label_rows.h"

#include <algorithm>

namespace xylo {

LabelRowsScroll labelRowsScroll(int rows) {
  LabelRowsScroll scroll;
  if (rows > kLabelRowsVisible) {
    scroll.visible = true;
    scroll.max = rows - kLabelRowsVisible;
  }
  return scroll;
}

int labelBoxTop(int row, int scroll) {
  return 2 + kLabelRowPitch * (row - 1 - scroll);
}

int labelCueTop(int row, int scroll) {
  return labelBoxTop(row, scroll) + 2;
}

std::optional<int> scrollToShowRow(int row, int scroll) {
  // Tabbing moves one row at a time, so this is one small step; a jump further down (shift-tab
  // from "Save labels" to the last row) still ends with the focused row in view.
  if (scroll < row - kLabelRowsVisible) return row - kLabelRowsVisible;
  if (scroll >= row) return row - 1;
  return std::nullopt;
}

std::optional<int> scrollForCheckBoxFocus(int row, int scroll, bool& clickFlag) {
  if (clickFlag) {
    clickFlag = false;
    return std::nullopt;
  }
  return scrollToShowRow(row, scroll);
}

bool labelsDialogNeedsLoad(const Workspace& ds) {
  return !ds.rolesLoaded || ds.labelForm.rowTexts.size() != std::size_t(std::max<int>(ds.columns, 0));
}

}  // namespace xylo
