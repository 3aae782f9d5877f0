/*
 * Fills the state behind the column labels dialog: one text per column, the check marks and the
 * detection fields. loadLabelsDialog resets all of it, reads the detection fields from the
 * settings and then lets guessDetectionColumns replace the VPD and PAR columns from the table's
 * own labels. takeRolesFromFile only adds check marks, so it has to run after the load, which
 * clears them and sizes the vector it writes to.
 */
#include "models/label_dialog.h"

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "core/numbers.h"
#include "models/column_kinds.h"
#include "models/settings_keys.h"

namespace xylo {

namespace {

bool startsWithLetters(std::string_view label, std::string_view prefix) {
  if (label.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char where char is signed.
    if (std::tolower(static_cast<unsigned char>(label[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// The first column (1-based) whose label starts with one of `prefixes`; 0 when none does.
int firstColumnNamed(const Series& data, std::initializer_list<std::string_view> prefixes) {
  // Column order outranks prefix order: with the labels "Rad", "PAR" the result is 1, although
  // "PAR" is listed before "Rad".
  for (int c = 0; c < data.columns; ++c) {
    const std::string label = columnLabel(data, std::size_t(c));
    for (std::string_view p : prefixes) {
      if (startsWithLetters(label, p)) return c + 1;
    }
  }
  return 0;
}

}  // namespace

std::string columnLabel(const Series& data, std::size_t column) {
  return column < data.labels.size() ? data.labels[column] : std::string();
}

std::string columnUnitText(const Series& data, std::size_t column) {
  if (column >= data.units.size() || data.units[column].empty()) return {};
  const std::string& unit = data.units[column];
  const std::string written = " (" + unit + ")";
  const std::string label = columnLabel(data, column);
  // The size test must come first, as the subtraction would wrap for a short label. "dT_1 (mV)"
  // has 9 characters and " (mV)" 5, so the comparison starts at 4 and matches.
  const bool carried = label.size() >= written.size() &&
                       label.compare(label.size() - written.size(), written.size(), written) == 0;
  return carried ? std::string() : unit;
}

bool columnFieldFits(const std::string& text, int columns) {
  // Read as OK reads it: the leading number, rounded.
  const double v = leadingNumber(text);
  if (!std::isfinite(v)) return false;
  // In the default rounding mode halves go to the even number: "0.5" becomes 0 and is refused,
  // "1.5" becomes column 2.
  const double column = std::nearbyint(v);
  return column >= 1 && column <= columns;
}

void guessDetectionColumns(const Series& data, LabelDialogState& form, bool confirmed) {
  struct Field {
    std::string* text;
    std::initializer_list<std::string_view> prefixes;
    int byKind;
  };
  const RoleGuess roles = guessRoles(data);
  const Field fields[] = {{&form.vpdText, {"VPD"}, roles.vpd},
                          {&form.parText, {"PAR", "SR", "Rg", "Rad"}, roles.radiation}};
  // With 5 columns, a stored VPD of 3 and PAR of 9 give true and false, so the VPD field is
  // guessed anew as well.
  const bool fit[2] = {columnFieldFits(form.vpdText, data.columns),
                       columnFieldFits(form.parText, data.columns)};
  // Stored columns that fit the table belong to its layout; one that does not says the pair was
  // stored for another layout, so both are taken from the labels where they can be.
  if (confirmed && fit[0] && fit[1]) return;
  for (const Field& f : fields) {
    int guess = firstColumnNamed(data, f.prefixes);
    // guessRoles counts columns from 0 and is negative for none, while the fields count from 1.
    if (guess == 0 && f.byKind >= 0) guess = f.byKind + 1;
    if (guess > 0) *f.text = std::to_string(guess);
  }
  form.vpdPreProcess = false;
}

void loadLabelsDialog(Workspace& ds, const Settings& settings) {
  LabelDialogState& form = ds.labelForm;
  // A negative count would turn into a huge size_t, so it becomes zero rows.
  const std::size_t rows = ds.columns > 0 ? std::size_t(ds.columns) : 0;
  form.rowTexts.assign(rows, std::string());
  for (std::size_t i = 0; i < rows; ++i) form.rowTexts[i] = columnLabel(ds, i);
  ds.doNotConvert.assign(rows, 0);
  ds.discarded.clear();
  ds.saveLabels = false;
  // Has to be set before guessDetectionColumns, which clears it unless the stored columns stay.
  form.vpdPreProcess = true;
  // The dialog's own detection defaults, not the options dialog's.
  form.vpdText = settingText(settings, SettingId::VPD, kLabelsVpdDefault);
  form.parText = settingText(settings, SettingId::PAR, kLabelsParDefault);
  form.vpdLimitText = settingText(settings, SettingId::VPDlimit, kLabelsVpdLimitDefault);
  form.parLimitText = settingText(settings, SettingId::PARlimit, kLabelsParLimitDefault);
  form.lullTimeText = settingText(settings, SettingId::lullTime, kLabelsLullTimeDefault);
  // The store itself is asked, because the field texts no longer tell a stored column from a
  // default.
  const bool confirmed = settings.read(settingKey(SettingId::VPD).name).has_value() &&
                         settings.read(settingKey(SettingId::PAR).name).has_value();
  guessDetectionColumns(ds, form, confirmed);
  ds.rolesLoaded = true;
}

void takeRolesFromFile(Series& series, const std::vector<char>& parameterColumns, bool savedWithLabels) {
  // Bounded by both vectors: 5 flags for 3 rows set at most 3 marks.
  for (std::size_t c = 0; c < parameterColumns.size() && c < series.doNotConvert.size(); ++c) {
    if (parameterColumns[c]) series.doNotConvert[c] = 1;
  }
  if (savedWithLabels) series.saveLabels = true;
}

}  // namespace xylo
