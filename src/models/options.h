#pragma once
// The options dialog's logic: its boxes loaded from the settings store with the dialog's own
// defaults, the blank-number check, Change current and the settings Change all writes.

#include <optional>
#include <string>

#include "core/numbers.h"
#include "core/seams.h"
#include "workspace/workspace.h"

namespace xylo {

// The boxes of the options dialog as typed.
struct OptionsBoxes {
  std::string equation;  // eqBox
  std::string date;      // dateBox, 1-based column
  std::string time;      // timeBox, 1-based column
  std::string vpd;       // vpdBox, 1-based column
  std::string vpdLimit;  // VPDlBox
  std::string par;       // parBox, 1-based column
  std::string parLimit;  // PARlBox
  std::string lullTime;  // timiBox
  std::string blank;     // blankBox
  bool zero = false;     // zeroBox "initiallize with zeros"
};

inline constexpr const char* kBlankNotNumberText = "You must use a number for the blank value.";
inline constexpr const char* kBlankNotNumberTitle = "Improper setting:";
// An equation too long to evaluate is refused under the same title, the message saying its length.
inline constexpr const char* kEquationRefusedTitle = "Improper setting:";

// Every box from its key, or the key's default when it is missing. A stored "Zero" is read as the
// main window reads it: "True" and any number but 0 check the box, "False", 0 and anything else
// leave it unchecked.
OptionsBoxes loadOptions(const Settings& settings);

// The number in blankBox in the user's form (a "." decimal point is accepted too), or empty when
// it is not a number or does not round into the 32-bit range a blank number has.
std::optional<double> blankBoxNumber(const std::string& text, const NumberLocale& locale);

// First steps of both buttons: the blank check (the message "You must use a number for the blank
// value." titled "Improper setting:" and an empty result when it fails, the boxes untouched), then
// the equation normalised in place. A normalised equation too long to evaluate is refused the same
// way, with the reason from equationRefusal. Returns the blank number to apply.
std::optional<double> checkAndNormalise(OptionsBoxes& boxes, Messages& messages, const NumberLocale& locale);

// What both buttons apply to one window: the equation, the date and time columns (leading number,
// halves to even; a text without one gives column 0), with `applyZero` the "initiallize with zeros"
// choice, then the blank number re-marked by fixblanks, then the detection fields (applyDetection).
void applyOptions(Workspace& ds, const OptionsBoxes& boxes, double blank, bool applyZero);

// The five detection fields a window's lull detection runs with are its column labels dialog's
// (LabelDialogState): once the window has a table, the options dialog shows those, and the
// settings keep what a file to come starts from.
void showWindowDetection(const Workspace& ds, OptionsBoxes& boxes);
inline constexpr const char* kDetectionNote =
    "The lull detection runs with the VPD, PAR and minimum time fields of the window's column "
    "labels dialog: these boxes show and change the same fields.";
// The five fields as typed become the window's labels dialog's, and the detection's parameters,
// when they fit its table (detectionFieldsRefusal); a window without a table, or one whose
// columns they do not fit, keeps its own.
void applyDetection(Workspace& ds, const OptionsBoxes& boxes);

// Change all's settings, the texts as they stand, in the order "Equation", "Date", "Time", "VPD",
// "PAR", "lullTime", "VPDlimit", "PARlimit", "Blank", "Zero" ("0" or "1").
void saveOptions(Settings& settings, const OptionsBoxes& boxes);

}  // namespace xylo
