#pragma once
// The save-contents dialog (FileTypeFrm): the rules of its check boxes as a plain model of what
// the save writes.

#include <string>

#include "core/seams.h"
#include "io/save_contents.h"

namespace xylo {

class SaveContentsModel {
public:
  const SaveContents& contents() const { return contents_; }
  // headerCheck is forced (checked and disabled) while inCheck or baseCheck is checked, so a
  // file with plane 1 or 2 always gets the header that lets it be opened again.
  bool headerEnabled() const { return headerEnabled_; }
  // "OK" or "Cancel"; preset to "Cancel" when the dialog loads.
  const std::string& result() const { return result_; }

  // A click that left the box in the state `checked`.
  void clickIn(bool checked);
  void clickBase(bool checked);
  void clickOut(bool checked) { contents_.out = checked; }
  void clickHeader(bool checked);  // ignored while the box is disabled
  void clickDots(bool checked) { contents_.dots = checked; }

  // OKButton: true (result "OK", the dialog hides) when a plane is chosen; otherwise a beep and
  // the dialog stays.
  bool ok(Messages& messages);
  // CancelButton, or closing the dialog by its frame.
  void cancel() { result_ = "Cancel"; }
  // A new dialog (after it was closed by its frame): the default states.
  void reset() { *this = SaveContentsModel{}; }

private:
  void clickPlane(bool checked, bool otherChecked);

  SaveContents contents_;
  bool headerEnabled_ = true;
  std::string result_ = "Cancel";
};

}  // namespace xylo
