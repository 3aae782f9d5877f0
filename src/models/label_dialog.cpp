#include "models/label_dialog.h"

namespace xylo {

std::string columnLabel(const DataSet& ds, std::size_t column) {
  return column < ds.labels.size() ? ds.labels[column] : std::string();
}

void loadLabelsDialog(DataSet& ds, const Settings& settings) {
  LabelDialogState& form = ds.labelForm;
  const std::size_t rows = ds.columns > 0 ? std::size_t(ds.columns) : 0;
  form.rowTexts.assign(rows, std::string());
  for (std::size_t i = 0; i < rows; ++i) form.rowTexts[i] = columnLabel(ds, i);
  form.checks.assign(rows, 0);
  form.saveBox = false;
  form.turboCheck = true;
  form.vpdText = settings.read("VPD", kLabelsVpdDefault);
  form.parText = settings.read("PAR", kLabelsParDefault);
  form.vpdLimitText = settings.read("VPDlimit", kLabelsVpdLimitDefault);
  form.parLimitText = settings.read("PARlimit", kLabelsParLimitDefault);
  form.lullTimeText = settings.read("lullTime", kLabelsLullTimeDefault);
  form.loaded = true;
}

}  // namespace xylo
