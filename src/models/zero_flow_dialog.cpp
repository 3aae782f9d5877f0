/*
 * Holds the logic behind the zero-flow method dialog and the daily table dialog. Stored texts
 * become fields, the check turns the fields into parameters, and those parameters also drive the
 * daily table. The table is computed on a constant data set, then turned into display texts with
 * matching sort keys, or into CSV. The methods' table decides which choices exist and which fields
 * they read, while the lull detection is treated apart in the check and in the table.
 */
#include "models/zero_flow_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/row_time.h"
#include "engine/quality/dtmax_jump.h"
#include "engine/quality/fields.h"
#include "engine/zero_flow/methods.h"
#include "io/output_file.h"
#include "io/reports/dtmax_report.h"
#include "models/settings_keys.h"

namespace xylo {

namespace {

// Four decimals, as the window's readouts show readings; empty for a missing value.
std::string valueText(double v) {
  if (!std::isfinite(v)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// Takes minutes since midnight and drops the fraction: 125.7 becomes 125 and gives "02:05". The
// value must be finite, so dailyTableRows calls this only for a day that has a point.
std::string clockText(double minutes) {
  const int m = int(std::floor(minutes));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", m / 60, m % 60);
  return text;
}

}  // namespace

std::vector<MethodChoice> methodChoices() {
  std::vector<MethodChoice> choices;
  for (const ZeroFlowMethodInfo& m : zeroFlowMethods()) choices.push_back(MethodChoice{m.name, m.title});
  return choices;
}

int methodChoiceIndex(const std::string& name) {
  const std::vector<MethodChoice> choices = methodChoices();
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (name == choices[i].name) return int(i);
  return 0;
}

ZeroFlowFieldStates fieldStates(const std::string& method) {
  ZeroFlowFieldStates s;
  const auto m = methodFromName(method);
  // An unknown name leaves every state false, so no field counts as read.
  if (!m) return s;
  using F = ZeroFlowField;
  s.window = methodReads(*m, F::Window);
  // A method with a run of its own (the lull detection) treats every probe column at once.
  s.columns = methodInfo(*m).run == nullptr;
  s.days = methodReads(*m, F::Days);
  s.steps = methodReads(*m, F::DailySteps);
  s.edFields = methodReads(*m, F::EdWindow);
  s.place = methodReads(*m, F::Place);
  s.drDrop = methodReads(*m, F::DrDrop);
  s.windowEnds = methodReads(*m, F::WindowEnds);
  s.segments = methodReads(*m, F::Segments);
  return s;
}

ZeroFlowFields loadZeroFlowFields(const Settings& store) {
  ZeroFlowFields f;
  // Going through the index replaces a stored name that the methods' table does not hold with the
  // first method's name, so the field always carries a listed one.
  f.method =
      methodChoices()[std::size_t(methodChoiceIndex(settingText(store, SettingId::ZeroFlowMethod)))].name;
  f.window = settingText(store, SettingId::ZeroFlowWindow);
  f.radiationCondition = settingTruth(store, SettingId::ZeroFlowRadiation);
  f.radiationColumn = settingText(store, SettingId::ZeroFlowRadiationColumn);
  f.radiationLimit = settingText(store, SettingId::ZeroFlowRadiationLimit);
  f.days = settingText(store, SettingId::ZeroFlowDays);
  f.edWindow = settingText(store, SettingId::ZeroFlowEdWindow);
  f.srLimit = settingText(store, SettingId::ZeroFlowSrLimit);
  f.vpdLimit = settingText(store, SettingId::ZeroFlowVpdLimit);
  f.cvLimit = settingText(store, SettingId::ZeroFlowCvLimit);
  f.dailySteps = settingTruth(store, SettingId::ZeroFlowDailySteps);
  f.yearColumn = settingText(store, SettingId::ZeroFlowYearColumn);
  f.allColumns = settingTruth(store, SettingId::ZeroFlowAllColumns);
  f.place = settingText(store, SettingId::ZeroFlowPlace);
  f.drDrop = settingText(store, SettingId::ZeroFlowDrDrop);
  f.windowEnds = settingText(store, SettingId::ZeroFlowWindowEnds);
  f.segments = settingText(store, SettingId::ZeroFlowSegments);
  return f;
}

// Writes the same keys that loadZeroFlowFields reads, check boxes in their truth form and the rest
// as typed. A new field needs its line in both functions, or the choice is lost between sessions.
void saveZeroFlowFields(Settings& store, const ZeroFlowFields& f) {
  saveSetting(store, SettingId::ZeroFlowMethod, f.method);
  saveSetting(store, SettingId::ZeroFlowWindow, f.window);
  saveSettingTruth(store, SettingId::ZeroFlowRadiation, f.radiationCondition);
  saveSetting(store, SettingId::ZeroFlowRadiationColumn, f.radiationColumn);
  saveSetting(store, SettingId::ZeroFlowRadiationLimit, f.radiationLimit);
  saveSetting(store, SettingId::ZeroFlowDays, f.days);
  saveSetting(store, SettingId::ZeroFlowEdWindow, f.edWindow);
  saveSetting(store, SettingId::ZeroFlowSrLimit, f.srLimit);
  saveSetting(store, SettingId::ZeroFlowVpdLimit, f.vpdLimit);
  saveSetting(store, SettingId::ZeroFlowCvLimit, f.cvLimit);
  saveSettingTruth(store, SettingId::ZeroFlowDailySteps, f.dailySteps);
  saveSetting(store, SettingId::ZeroFlowYearColumn, f.yearColumn);
  saveSettingTruth(store, SettingId::ZeroFlowAllColumns, f.allColumns);
  saveSetting(store, SettingId::ZeroFlowPlace, f.place);
  saveSetting(store, SettingId::ZeroFlowDrDrop, f.drDrop);
  saveSetting(store, SettingId::ZeroFlowWindowEnds, f.windowEnds);
  saveSetting(store, SettingId::ZeroFlowSegments, f.segments);
}

FieldsCheck checkZeroFlowDialog(const ZeroFlowFields& fields, const Workspace& ds) {
  // Works on a copy, so the caller's own column choice survives for the other methods.
  ZeroFlowFields f = fields;
  // The lull detection has no choice of columns: the dialog disables it.
  if (f.method == "lull") f.allColumns = true;
  return readZeroFlowFields(f, ds, ds.curCol);
}

std::string appliedSummary(const Workspace& ds, const ZeroFlowResult& result) {
  // Empty text also stands for a run that was not applied, so the caller has to look at the status
  // to tell the two apart.
  if (result.status != ZeroFlowStatus::Applied) return {};
  return columnsWithoutPointText(ds, result.columnsWithoutPoint);
}

DailyTable dailyTableOf(const Workspace& ds, const ZeroFlowParams& params) {
  DailyTable table;
  // An empty table comes back unless the array has as many lines as the data set states and holds
  // both the date and the time column at row 0, since the days and clock times rest on them.
  if (params.method == ZeroFlowMethod::Lull || !ds.hasData() || ds.dataArray.lines() != ds.lines ||
      !ds.dataArray.contains(params.time.dateCol, 0) || !ds.dataArray.contains(params.time.timeCol, 0))
    return table;
  const RowTimes& times = ds.times;
  // Found once from the times and the parameters and shared by every column in the loop below.
  const std::vector<int32_t> candidates = predawnCandidates(ds, times, params);
  table.days = times.days;
  table.hasYear = times.hasYear;
  for (int col : probeColumns(ds, params)) {
    if (!ds.dataArray.contains(col, 0)) continue;
    const ColumnZeroFlow z = zeroFlowColumn(ds, times, params, candidates, col);
    // Rows are appended column by column, so each column's days stay together in the order
    // probeColumns gives.
    table.rows.insert(table.rows.end(), z.days.begin(), z.days.end());
  }
  // Runs after all columns are gathered, and with the default jump limit rather than one from the
  // parameters.
  markDtmaxJumps(table, qcDefault(QcField::DtmaxJump));
  return table;
}

std::vector<DailyTableRow> dailyTableRows(const DailyTable& table, const Series& data) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::vector<DailyTableRow> rows;
  rows.reserve(table.rows.size());
  for (const DailyDtmax& d : table.rows) {
    // A row's day is an index into table.days, and one outside it is left out because no date
    // could be shown for it.
    if (d.day < 0 || std::size_t(d.day) >= table.days.size()) continue;
    const RowDay& day = table.days[std::size_t(d.day)];
    DailyTableRow row;
    row.col = d.col;
    // A day without a predawn point still leads somewhere in the chart, namely to its first row.
    row.chartRow = d.pointRow >= 0 ? d.pointRow : day.first;
    const std::string label = std::size_t(d.col) < data.labels.size() ? data.labels[std::size_t(d.col)] : "";
    // Shown counting from 1, with the label if there is one: column index 3 labelled "T4" reads "4
    // (T4)", while its sort key stays 3.
    std::string column = std::to_string(d.col + 1);
    if (!label.empty()) column += " (" + label + ")";
    const bool hasPoint = d.pointRow >= 0;
    // The order here must match kDailyTableHeaders and the sort keys below, entry by entry,
    // because the cells are matched to their columns by position alone.
    row.texts = {column,
                 table.hasYear ? calendarDate(day.year, day.doy) : std::string(),
                 std::to_string(day.doy),
                 valueText(d.P),
                 hasPoint ? clockText(d.pointClock) : std::string(),
                 valueText(d.value),
                 d.own ? "yes" : "no",
                 d.jump ? "yes" : "no"};
    // Numbers are kept beside the texts because text order would put "10" before "9". Date and Day
    // share day.number, so both columns sort alike even where the date text is empty. A value that
    // is not finite becomes NaN, in step with the empty cell valueText gives for it.
    row.sortKeys = {double(d.col),
                    double(day.number),
                    double(day.number),
                    std::isfinite(d.P) ? d.P : kNone,
                    hasPoint ? d.pointClock : kNone,
                    std::isfinite(d.value) ? d.value : kNone,
                    d.own ? 1.0 : 0.0,
                    d.jump ? 1.0 : 0.0};
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string saveDailyTableCsv(const std::string& path, const DailyTable& table, const Series& data) {
  const std::string text = dailyDtmaxCsv(table, data);
  int error = 0;
  if (writeWholeFile(path, text, &error)) return {};
  // The code stays 0 when the writer reports a failure without one, and the message then says
  // "unknown error" instead of the text for code 0.
  return "The daily dTmax table could not be written to " + path + ": " +
         (error ? std::strerror(error) : "unknown error") + ".";
}

}  // namespace xylo
