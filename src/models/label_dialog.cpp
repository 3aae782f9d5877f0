#include "models/label_dialog.h"

#include "models/settings_keys.h"

namespace xylo {

std::string columnLabel(const SeriesData& data, std::size_t column) {
  return column < data.labels.size() ? data.labels[column] : std::string();
}

void loadLabelsDialog(DataSet& ds, const Settings& settings) {
  LabelDialogState& form = ds.labelForm;
  const std::size_t rows = ds.columns > 0 ? std::size_t(ds.columns) : 0;
  form.rowTexts.assign(rows, std::string());
  for (std::size_t i = 0; i < rows; ++i) form.rowTexts[i] = columnLabel(ds, i);
  form.checks.assign(rows, 0);
  form.saveBox = false;
  form.turboCheck = true;
  // The dialog's own detection defaults, not the options dialog's.
  form.vpdText = settingText(settings, SettingId::VPD, kLabelsVpdDefault);
  form.parText = settingText(settings, SettingId::PAR, kLabelsParDefault);
  form.vpdLimitText = settingText(settings, SettingId::VPDlimit, kLabelsVpdLimitDefault);
  form.parLimitText = settingText(settings, SettingId::PARlimit, kLabelsParLimitDefault);
  form.lullTimeText = settingText(settings, SettingId::lullTime, kLabelsLullTimeDefault);
  form.loaded = true;
}

}  // namespace xylo
