// frmMain: View > Show Flags, Tools > Quality Control... and Tools > Fill Gaps....

#include "app/frm_main.h"
#include "app/quality_forms.h"
#include "models/settings_keys.h"
#include "workspace/steps.h"

namespace xylo::app {

void frmMain::mnuViewShowFlags_Click() {
  saveSettingTruth(settingsStore(), SettingId::ShowFlags,
                   item(QStringLiteral("mnuViewShowFlags"))->isChecked());
  redraw(0, true);
}

// Returns true only when the columns were added. Without data it beeps, and when the step refuses
// it shows a message; both return false and leave the window's column lists as they were.
bool frmMain::addQualityFlagColumns() {
  if (!ds_.hasData()) {
    messages_.beep();
    return false;
  }
  if (!addFlagColumnsStep(ds_, qualityColumns(ds_), &quality.flags, &quality.fills, engine_)) {
    showMessage(
        QStringLiteral("The flag columns could not be added: the table holds as many columns as it "
                       "can, or the memory ran out."));
    return false;
  }
  // The lists and the charts' choices must follow the new columns.
  columnsChanged();
  return true;
}

// Both sets of marks are replaced by what the table's flag columns say, so marks held only in
// memory are lost.
void frmMain::resetQualityMarks() {
  ColumnMarks read = marksFromFlagColumns(ds_);
  quality.flags = std::move(read.flags);
  quality.fills = std::move(read.fills);
}

void frmMain::mnuToolsQuality_Click() {
  if (!ds_.hasData()) {
    messages_.beep();
    return;
  }
  QualityControlForm form(this);
  form.exec();
}

void frmMain::mnuToolsFillGaps_Click() {
  if (!ds_.hasData()) {
    messages_.beep();
    return;
  }
  FillGapsForm form(this);
  form.exec();
}

}  // namespace xylo::app
