// frmMain: View > Show Flags, Tools > Quality Control... and Tools > Fill Gaps....

#include "app/frm_main.h"
#include "app/quality_forms.h"
#include "models/settings_keys.h"

namespace xylo::app {

void frmMain::mnuViewShowFlags_Click() {
  saveSettingTruth(settingsStore(), SettingId::ShowFlags,
                   item(QStringLiteral("mnuViewShowFlags"))->isChecked());
  redraw(0, true);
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
