#pragma once
// The zero-flow method dialog (Tools > Zero-Flow Method...) and the daily dTmax table dialog,
// without widgets: the method list, which fields a method reads, the last choices in the
// settings, the check before OK runs, the summary after it, and the table's rows as texts.

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/seams.h"
#include "engine/zero_flow.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/workspace.h"

namespace xylo {

struct MethodChoice {
  const char* name;     // as ZeroFlowFields::method
  const char* caption;  // as the dialog lists it
};
// The dialog's choices: every method of the methods' table, in its order.
std::vector<MethodChoice> methodChoices();
// The index of `name` in methodChoices(), 0 (the lull detection) for a name it does not hold.
int methodChoiceIndex(const std::string& name);

// Which of the dialog's fields the chosen method reads; the others are disabled.
struct ZeroFlowFieldStates {
  bool window = false;    // the predawn window, the radiation condition and the year column
  bool days = false;      // N days
  bool edFields = false;  // the environmental window and its three limits
  bool steps = false;     // linear or daily steps
  bool columns = false;   // current or all probe columns (the lull detection treats them all)
  // The peers' conventions.
  bool place = false;
  bool drDrop = false;
  bool windowEnds = false;
  bool segments = false;
};
ZeroFlowFieldStates fieldStates(const std::string& method);

// The last choices of the dialog, each field's default where the store has none.
ZeroFlowFields loadZeroFlowFields(const Settings& store);
void saveZeroFlowFields(Settings& store, const ZeroFlowFields& fields);

inline constexpr const char* kNeedsDateAndTime =
    "These methods need the date and time columns; set them in Tools > Options.";

// The check before OK runs: the parameters for the window's data set (the current column alone
// when the fields ask for it), or the message to show; nothing is changed in either case.
FieldsCheck checkZeroFlowDialog(const ZeroFlowFields& fields, const Workspace& ds);

// What the window says after a run that was applied: the columns that got no point, or nothing.
std::string appliedSummary(const Workspace& ds, const ZeroFlowResult& result);

// The daily dTmax table of `params` on the data set as it is now (the method's own days, not
// the points the user moved since), without changing anything. Empty for the lull detection.
DailyTable dailyTableOf(const Workspace& ds, const ZeroFlowParams& params);

// One row of the table dialog: the texts of its columns, the numbers it sorts by, and the row
// of the chart its day starts at (the day's last predawn point where it has one).
struct DailyTableRow {
  std::vector<std::string> texts;  // as kDailyTableHeaders
  std::vector<double> sortKeys;    // one per column; NaN (empty cells) sort first
  int col = 0;                     // 0-based column
  int32_t chartRow = 0;
};
inline constexpr const char* kDailyTableHeaders[] = {"Column",     "Date",  "Day", "P (predawn max)",
                                                     "Point time", "Value", "Own", "Jump"};
// What each column of the table holds, for its header's tool tip; empty where the header says it.
inline constexpr const char* kDailyTableTips[] = {
    "",
    "",
    "",
    ("P: the day's largest reading within the predawn window (dTmax or dVmax), the candidate for the "
     "zero-flow value"),
    "The clock time of the day's last predawn point",
    "The zero-flow value the method kept for the day",
    "Yes: the day's own value; no: taken from a neighbouring day",
    "Yes: the value jumps off the median of the days around it"};
static_assert(std::size(kDailyTableTips) == std::size(kDailyTableHeaders));
std::vector<DailyTableRow> dailyTableRows(const DailyTable& table, const Series& data);

// Export CSV: the table (dailyDtmaxCsv) written to `path` through a temporary file, so a failed
// write leaves a file already there as it was. Empty on success, otherwise the message to show.
std::string saveDailyTableCsv(const std::string& path, const DailyTable& table, const Series& data);

}  // namespace xylo
