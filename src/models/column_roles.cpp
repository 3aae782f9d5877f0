#include "models/column_roles.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/numbers.h"
#include "engine/context.h"
#include "engine/detection.h"
#include "pipeline/detection_fields.h"
#include "workspace/editing.h"

namespace xylo {

namespace {

DetectionFields fieldsOf(const LabelDialogState& form) {
  return DetectionFields{form.vpdText, form.parText, form.vpdLimitText, form.parLimitText, form.lullTimeText};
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
  const std::string refusal = detectionFieldsRefusal(fieldsOf(ds.labelForm), ds.columns);
  return refusal.empty() || refuse(messages, refusal);
}

bool acceptLabelsDialog(Workspace& ds, EngineContext& ctx) {
  const LabelDialogState& form = ds.labelForm;
  if (form.vpdPreProcess && !validateDetectionFields(ds, ctx.messages)) return false;

  markUnsaved(ds, ctx);
  // "Do not convert" unchecked on a discarded column takes it back as a probe.
  for (std::size_t c = 0; c < ds.discarded.size(); ++c)
    if (ds.discarded[c] && (c >= ds.doNotConvert.size() || !ds.doNotConvert[c])) ds.discarded[c] = 0;

  if (!form.vpdPreProcess) {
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
  static_cast<DetectionParams&>(ds) = detectionParamsOf(fieldsOf(form));
  if (!runDetection(ds, ctx)) {
    static_cast<PointerModes&>(ds) = modesBefore;
    ds.automaticMode = automaticBefore;  // the series' mode, not one of the pointer modes
    static_cast<DetectionParams&>(ds) = paramsBefore;
    return false;
  }
  return true;
}

}  // namespace xylo
