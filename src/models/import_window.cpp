#include "models/import_window.h"

#include <algorithm>
#include <cctype>

#include "io/file_bytes.h"
#include "models/column_kinds.h"
#include "models/label_dialog.h"
#include "models/open_file.h"
#include "workspace/editing.h"
#include "workspace/work_record.h"

namespace xylo {
namespace {

// The undo copy of a step that appended `count` columns.
void keepAddedColumnsUndo(Workspace& ds, int count) {
  beginUndoStep(ds);
  ds.undo.valid = true;
  ds.undo.addedColumns = int16_t(count);
  ds.saveCheck = false;
}

// Rows of the labels dialog for the columns appended at the end.
void addLabelRows(Workspace& ds, const std::vector<char>& doNotConvert) {
  LabelDialogState& form = ds.labelForm;
  if (!ds.rolesLoaded) return;  // loading builds every row from the labels
  const std::size_t columns = std::size_t(ds.columns);
  form.rowTexts.resize(std::min(form.rowTexts.size(), columns));
  ds.doNotConvert.resize(form.rowTexts.size(), 0);
  for (std::size_t c = form.rowTexts.size(); c < columns; ++c) {
    form.rowTexts.push_back(columnLabel(ds, c));
    const std::size_t added = c + doNotConvert.size() - columns;
    ds.doNotConvert.push_back(added < doNotConvert.size() ? doNotConvert[added] : 1);
  }
}

// New columns may hold the VPD and radiation the detection fields could not name before; fields
// the user has not confirmed are proposed again.
void proposeDetectionColumnsAgain(Workspace& ds) {
  if (ds.rolesLoaded && !ds.labelForm.vpdPreProcess) guessDetectionColumns(ds, ds.labelForm, false);
}

std::string lower(std::string text) {
  // std::tolower needs a value in the range of unsigned char; a plain char may be negative for
  // letters outside ASCII.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::optional<ReadMessage> adoptImport(Workspace& ds, ImportedTable&& table, const std::string& path,
                                       const Settings& settings, uint64_t memoryLimit, bool labelsWithUnits) {
  AdoptResult result = toParsedFile(std::move(table), labelsWithUnits, ds.zeroOut, memoryLimit);
  if (auto* refused = std::get_if<ReadMessage>(&result)) return *refused;
  AdoptableImport& imported = std::get<AdoptableImport>(result);
  adoptIntoWindow(ds, std::move(imported.file), path, settings);
  const bool anyUnit = std::any_of(imported.units.begin(), imported.units.end(),
                                   [](const std::string& u) { return !u.empty(); });
  if (anyUnit) ds.units = std::move(imported.units);
  takeRolesFromFile(ds, imported.doNotConvert, true);
  if (imported.dateCol > 0) ds.dateCol = imported.dateCol;
  if (imported.timeCol > 0) ds.timeCol = imported.timeCol;
  const ImportTimeColumns& tc = imported.timeColumns;
  if (tc.usable())
    setTimeColumns(ds, tc.rowTimeColumns(), true);
  else
    setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
  // The work starts from the logger's file, named by its bytes; the caller gives the options.
  FileBytes bytes;
  startWork(ds, path, bytes.load(path) ? bytes.bytes() : std::string_view(), ',', pipeline::ImportStep{});
  // Met columns (air temperature, humidity, radiation...) the labels or units tell apart.
  markColumnsThatAreNoProbes(ds, 0, false);
  return std::nullopt;
}

std::variant<JoinReport, ReadMessage> addColumnsFromImport(Workspace& ds, const ImportedTable& second,
                                                           uint64_t memoryLimit, bool labelsWithUnits,
                                                           const std::string& path, std::string_view bytes) {
  JoinResult result = joinOnTime(ds, rowMillisOf(ds.times), second, ds.zeroOut, memoryLimit, labelsWithUnits);
  if (auto* refused = std::get_if<ReadMessage>(&result)) return *refused;
  JoinReport& report = std::get<JoinReport>(result);
  addLabelRows(ds, report.doNotConvert);
  if (ds.rolesLoaded) markColumnsThatAreNoProbes(ds, ds.columns - report.added, true);
  proposeDetectionColumnsAgain(ds);
  keepAddedColumnsUndo(ds, report.added);
  recordJoin(ds, path, bytes);
  return report;
}

std::string joinReportText(const JoinReport& r) {
  auto count = [](int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text = count(r.added, "column", "columns") + " added";
  if (!r.labels.empty()) {
    text += ":";
    for (std::size_t i = 0; i < r.labels.size(); ++i) text += (i == 0 ? " " : ", ") + r.labels[i];
  }
  text += ".\n" + count(r.matchedExactly, "row", "rows") + " matched at the same time, ";
  text += count(r.matchedNearby, "row", "rows") + " at the nearest time within half an interval, ";
  text += count(r.unmatched, "row", "rows") + " left missing.";
  return text;
}

int addVpdToWindow(Workspace& ds, int tempCol, int rhCol, uint64_t memoryLimit) {
  const int column = addVpdColumn(ds, tempCol, rhCol, kVpdLabel, ds.zeroOut, memoryLimit);
  if (column < 0) return -1;
  addLabelRows(ds, {1});
  keepAddedColumnsUndo(ds, 1);
  recordVpd(ds, tempCol, rhCol);
  proposeDetectionColumnsAgain(ds);
  return column;
}

std::pair<int, int> guessVpdInputs(const Series& data) {
  int temp = -1, rh = -1;
  for (int c = 0; c < data.columns; ++c) {
    const std::string l = lower(columnLabel(data, std::size_t(c)));
    const bool isTemp = startsWith(l, "airt") || startsWith(l, "air_t") || startsWith(l, "tair") ||
                        startsWith(l, "t_air") || startsWith(l, "temp") || l == "ta" || startsWith(l, "ta_");
    const bool isRh = startsWith(l, "rh") || l.find("humid") != std::string::npos;
    if (isTemp && temp < 0) temp = c;
    if (isRh && rh < 0) rh = c;
  }
  // Otherwise what the labels and units read as.
  const RoleGuess roles = guessRoles(data);
  return {temp < 0 ? roles.temperature : temp, rh < 0 ? roles.humidity : rh};
}

bool undoAddedColumns(Workspace& ds) {
  const int count = ds.undo.valid ? ds.undo.addedColumns : 0;
  if (count < 1 || count >= ds.columns) return false;
  // A step that also wrote over columns there before (flag columns added again) puts them back.
  const bool restored = ds.undo.columns.valid;
  if (restored && !restoreColumnsUndo(ds)) return false;
  if (!removeLastColumns(ds, count)) return false;
  // Columns taken away cannot come back through Redo; the work's record is as before the step.
  if (!restored) {
    if (ds.undo.work) ds.work = std::move(*ds.undo.work);
    if (ds.undo.records) ds.records = std::move(*ds.undo.records);
    dropUndoStep(ds);
  }
  ds.undo.redo.clear();
  LabelDialogState& form = ds.labelForm;
  const std::size_t columns = std::size_t(ds.columns);
  if (form.rowTexts.size() > columns) form.rowTexts.resize(columns);
  if (ds.doNotConvert.size() > columns) ds.doNotConvert.resize(columns);
  if (ds.discarded.size() > columns) ds.discarded.resize(columns);
  for (PaneState& pane : ds.pane)
    if (pane.chosen >= ds.columns) pane.chosen = 0;
  if (ds.curCol >= ds.columns) {
    ds.curCol = 0;
    static_cast<Selection&>(ds) = Selection{};
  }
  // The detection cannot read a column that is gone.
  if (ds.vpdCol >= ds.columns || ds.parCol >= ds.columns) ds.automaticMode = false;
  ds.saveCheck = false;
  return true;
}

}  // namespace xylo
