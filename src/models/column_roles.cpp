#include "models/column_roles.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/numbers.h"
#include "engine/context.h"
#include "engine/detection.h"
#include "workspace/editing.h"

namespace xylo {

namespace {

// The whole text, blanks around it allowed, is one decimal number in the dialog's form (optional
// sign, digits, "." as decimal point, optional exponent) and finite. "0,05" is refused here
// although the leading-number rule would quietly read it as 0.
bool isNumberText(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const std::size_t length = leadingNumberLength(text);  // leading blanks included
  return length != 0 && length == text.size() && std::isfinite(leadingNumber(text));
}

// The box holds a 1-based column number; the member is 0-based.
int16_t columnIndexFrom(const std::string& text) {
  return roundToInt16(leadingNumber(text) - 1);
}

}  // namespace

void setLabelRowText(Workspace& ds, int row, const std::string& text) {
  LabelDialogState& form = ds.labelForm;
  if (row < 1 || std::size_t(row) > form.rowTexts.size()) return;
  form.rowTexts[std::size_t(row) - 1] = text;
  ds.saveLabels = true;
}

void cancelLabelsDialog(Workspace& ds) {
  LabelDialogState& form = ds.labelForm;
  // From the labels themselves rather than from the column lists, which show plain column
  // numbers while "show" is unchecked.
  for (std::size_t i = 0; i < form.rowTexts.size(); ++i) {
    std::string restored = columnLabel(ds, i);
    if (form.rowTexts[i] != restored) {
      form.rowTexts[i] = std::move(restored);
      ds.saveLabels = true;
    }
  }
}

bool validateDetectionFields(const Workspace& ds, Messages& messages) {
  const LabelDialogState& form = ds.labelForm;
  if (ds.columns < 1) return refuse(messages, "VPD pre-process needs data: open a data file first.");
  const std::string range = "a column number from 1 to " + std::to_string(ds.columns) + ".";
  const int16_t vpd = columnIndexFrom(form.vpdText);
  if (vpd < 0 || vpd >= ds.columns) return refuse(messages, "The VPD column must be " + range);
  const int16_t par = columnIndexFrom(form.parText);
  if (par < 0 || par >= ds.columns) return refuse(messages, "The PAR column must be " + range);
  if (!isNumberText(form.vpdLimitText)) return refuse(messages, "The VPD limit must be a number.");
  if (!isNumberText(form.parLimitText)) return refuse(messages, "The PAR limit must be a number.");
  // The detection adds to lullTime; keep it clear of the 32-bit limit.
  const double lull = isNumberText(form.lullTimeText) ? roundHalfEven(leadingNumber(form.lullTimeText)) : -1;
  if (!(lull >= 0 && lull <= double(std::numeric_limits<int32_t>::max() - 2))) {
    return refuse(messages, "The minimum time intervals must be a whole number of 0 or more.");
  }
  return true;
}

bool acceptLabelsDialog(Workspace& ds, EngineContext& ctx) {
  const LabelDialogState& form = ds.labelForm;
  if (form.turboCheck && !validateDetectionFields(ds, ctx.messages)) return false;

  markUnsaved(ds, ctx);

  if (!form.turboCheck) {
    ds.automaticMode = false;
    ds.lineMode = true;
    ds.Sloppy = true;
    return true;
  }

  // The detection may refuse (for example too few rows): the window then stays in the mode it had.
  const PointerModes modesBefore = ds;
  const bool automaticBefore = ds.automaticMode;
  const DetectionParams paramsBefore = ds;
  ds.automaticMode = true;
  ds.lineMode = false;
  ds.Sloppy = false;
  ds.vpdCol = columnIndexFrom(form.vpdText);
  ds.parCol = columnIndexFrom(form.parText);
  ds.vpdLimit = float(leadingNumber(form.vpdLimitText));
  ds.parLimit = float(leadingNumber(form.parLimitText));
  ds.lullTime = roundToInt32(leadingNumber(form.lullTimeText));
  if (!runDetection(ds, ctx)) {
    static_cast<PointerModes&>(ds) = modesBefore;
    ds.automaticMode = automaticBefore;  // the series' mode, not one of the pointer modes
    static_cast<DetectionParams&>(ds) = paramsBefore;
    return false;
  }
  return true;
}

}  // namespace xylo
