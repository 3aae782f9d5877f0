/*
 * Keeps the header box in step with the two plane boxes: clickIn and clickBase store their own
 * state, then hand clickPlane the other's, so the header unlocks only once both are clear and
 * stays checked until clicked.
 */
#include "models/save_contents_dialog.h"

namespace xylo {

void SaveContentsModel::clickPlane(bool checked, bool otherChecked) {
  if (checked) {
    contents_.header = true;
    headerEnabled_ = false;
  } else if (!otherChecked) {
    headerEnabled_ = true;  // keeps its state
  }
}

void SaveContentsModel::clickIn(bool checked) {
  contents_.in = checked;
  clickPlane(checked, contents_.base);
}

void SaveContentsModel::clickBase(bool checked) {
  contents_.base = checked;
  clickPlane(checked, contents_.in);
}

void SaveContentsModel::clickHeader(bool checked) {
  if (headerEnabled_) contents_.header = checked;
}

bool SaveContentsModel::ok(Messages& messages) {
  if (!contents_.in && !contents_.base && !contents_.out) {
    messages.beep();
    return false;
  }
  result_ = "OK";
  return true;
}

}  // namespace xylo
