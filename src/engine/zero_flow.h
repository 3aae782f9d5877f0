#pragma once
// The zero-flow methods of the field beside the lull detection: predawn (pd), environmental (ed),
// moving window (mw) and double regression (dr). Each works per probe column on the series' row
// times; each has its own file in zero_flow/ and a row in zero_flow/methods.h. pd and ed give
// baseline points on readings (the automatic mode's points, whose first and last hold the
// baseline out to the ends of the data); mw and dr give one value per day, placed at the day's
// last predawn point and written into the baseline plane. Every application is one step of
// Edit > Undo.
//
// The fields as typed (ZeroFlowFields) become parameters in pipeline/zero_flow_fields.h. A run
// reports progress and polls Progress::cancelRequested; its result holds the daily dTmax table.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "core/series.h"
#include "engine/context.h"
#include "engine/zero_flow/fields.h"

namespace xylo {

enum class ZeroFlowMethod { Lull, Predawn, Environmental, MovingWindow, DoubleRegression };

// "lull", "pd", "ed", "mw", "dr".
const char* methodName(ZeroFlowMethod method);
std::optional<ZeroFlowMethod> methodFromName(const std::string& name);
// mw and dr: daily values placed at rows, not baseline points.
bool givesPlacements(ZeroFlowMethod method);

struct ZeroFlowParams {
  ZeroFlowMethod method = ZeroFlowMethod::Predawn;
  // Predawn window in minutes after midnight, both ends included; start > end wraps midnight.
  double windowStart = field_text::windowStart(zeroFlowDefaultText(ZeroFlowField::Window));
  double windowEnd = field_text::windowEnd(zeroFlowDefaultText(ZeroFlowField::Window));
  int radiationCol = -1;  // 0-based: only rows with radiation below radiationLimit; -1: no condition
  double radiationLimit = zeroFlowDefault(ZeroFlowField::Radiation);
  int days = int(zeroFlowDefault(ZeroFlowField::Days));  // N of mw and dr
  // ed: the window ending at a point, the columns it reads (0-based) and its limits.
  double edWindowMinutes = zeroFlowDefault(ZeroFlowField::EdWindow);
  int edRadiationCol = 2;
  int edVpdCol = 10;
  double srLimit = zeroFlowDefault(ZeroFlowField::SrLimit);
  double vpdLimit = zeroFlowDefault(ZeroFlowField::VpdLimit);
  double cvLimit = zeroFlowDefault(ZeroFlowField::CvLimit);  // per cent
  bool dailySteps = false;  // mw/dr: B held from one placement to the next instead of linear
  TimeColumns time;         // 0-based date, time and year columns
  int column = -1;          // the one column to treat (0-based), -1 every probe column
  // The peers' conventions, each off by default (this program's own rules).
  bool autoWindow = false;    // the predawn points found from the readings' daily cycle
  bool placeFirst = false;    // mw/dr: a day's value at its first predawn point, not its last
  bool dropByWindow = false;  // dr: within each window the days not below that window's mean
  bool shrinkEnds = false;    // mw/dr: windows at the series' ends shrink down to 3 days
  bool trexSegments = false;  // mw/dr/ed: TREX's segments at gaps and its mw window fault
};

// The fields of the method dialog as typed (and the batch options' values), their defaults those
// of the field table.
struct ZeroFlowFields {
  std::string method = "pd";
  std::string window = zeroFlowDefaultText(ZeroFlowField::Window);  // HH:MM-HH:MM
  bool radiationCondition = false;
  std::string radiationColumn;  // 1-based
  std::string radiationLimit = zeroFlowDefaultText(ZeroFlowField::Radiation);
  std::string days = zeroFlowDefaultText(ZeroFlowField::Days);
  std::string edWindow = zeroFlowDefaultText(ZeroFlowField::EdWindow);  // minutes
  std::string srLimit = zeroFlowDefaultText(ZeroFlowField::SrLimit);
  std::string vpdLimit = zeroFlowDefaultText(ZeroFlowField::VpdLimit);
  std::string cvLimit = zeroFlowDefaultText(ZeroFlowField::CvLimit);
  bool dailySteps = false;
  // The peers' conventions as typed: "last" or "first", "day" or "window", "hold" or "shrink",
  // "none" or "trex". The window above may be "auto".
  std::string place = zeroFlowDefaultText(ZeroFlowField::Place);
  std::string drDrop = zeroFlowDefaultText(ZeroFlowField::DrDrop);
  std::string windowEnds = zeroFlowDefaultText(ZeroFlowField::WindowEnds);
  std::string segments = zeroFlowDefaultText(ZeroFlowField::Segments);
  std::string like;        // the package whose conventions these are ("trex"), for the run's summary
  std::string yearColumn;  // 1-based; empty: the column labelled "Year", if any
  bool allColumns = true;  // false: the current column
};

// One day of one column in the daily dTmax table.
struct DailyDtmax {
  int col = 0;            // 0-based
  int32_t day = 0;        // index into RowTimes::days
  double P = 0;           // the day's predawn maximum; NaN without a candidate reading
  int32_t pointRow = -1;  // the day's last predawn point (first with placeFirst), -1 without one
  double pointClock = 0;  // its minutes after midnight
  double value = 0;       // M, m2 or the kept ed value (pd: P); NaN when there is none
  bool own = false;       // the value is the day's own, not a neighbour's
  bool jump = false;      // the value is off the median of the days around (quality/dtmax_jump.h)
};

struct DailyTable {
  std::vector<RowDay> days;
  bool hasYear = false;
  std::vector<DailyDtmax> rows;  // by column, then by day
};

// What one column's method found: the baseline points (pd, ed) or the placements (mw, dr), and
// its days.
struct ColumnZeroFlow {
  std::vector<int32_t> points;      // rows, ascending
  std::vector<double> placeValues;  // mw/dr: the value placed at each of `points`
  // pd/ed with daily steps: each day's value at its first point, for the baseline alone (the
  // points stay the automatic mode's).
  std::vector<int32_t> stepRows;
  std::vector<double> stepValues;
  std::vector<DailyDtmax> days;
  int32_t spanDays = 0;  // calendar days from the first to the last day with a predawn value
};

// The method on one column, without changing anything.
ColumnZeroFlow zeroFlowColumn(const Series& data, const RowTimes& times, const ZeroFlowParams& params,
                              int col);
// The day each row is a predawn candidate for (-1: none), shared by every column of a run; the
// readings themselves are looked at per column.
std::vector<int32_t> predawnCandidates(const Series& data, const RowTimes& times,
                                       const ZeroFlowParams& params);
ColumnZeroFlow zeroFlowColumn(const Series& data, const RowTimes& times, const ZeroFlowParams& params,
                              const std::vector<int32_t>& candidates, int col);

// The rows of a run of missing readings that lasts at least a day at the logging interval: the
// baseline of these methods is not drawn across such a run. 0 (every run bridged) without an
// interval.
int32_t dayOfMissingRows(double intervalMinutes);

enum class ZeroFlowStatus { Applied, Refused, Cancelled };

struct ZeroFlowResult {
  ZeroFlowStatus status = ZeroFlowStatus::Refused;
  std::string message;                   // why it was refused
  std::vector<int> columnsWithoutPoint;  // 0-based probe columns left as they were
  int64_t points = 0;                    // baseline points or placements laid
  DailyTable daily;
};

// The probe columns a run treats: params.column alone, or every column that is not a parameter
// column.
std::vector<int> probeColumns(const Series& ds, const ZeroFlowParams& params);

// What a run found before anything is written: the result so far, the columns treated, what
// each found, and the columns that will change.
struct ZeroFlowFound {
  ZeroFlowResult result;
  std::vector<int> cols;
  std::vector<ColumnZeroFlow> found;
  std::vector<int32_t> changed;
  std::string statusBefore;
};

// Finds the method's points in the probe columns on the series' row times, changing nothing. A
// series shorter than N days (mw, dr) and a run that finds no point in any column are refused
// with the message in the result; Cancel (Progress::cancelRequested) gives Cancelled. The lull
// detection finds nothing here: its run is all in writeZeroFlow.
ZeroFlowFound findZeroFlow(const Series& ds, const ZeroFlowParams& params, EngineContext& ctx);

// What becomes of the baselines once their columns are converted: kept (the window shows them,
// later steps read them), or given back at once, the column reading the blank afterwards (a run
// that reads them no more holds about one baseline column per core instead of a plane).
enum class Baselines { Kept, ReleasedAfterConversion };

// Writes what findZeroFlow found (when it was Applied): the columns' baselines and outputs, pd
// and ed as the automatic mode's points, and each changed column's record. The lull detection
// runs here with the series' detection parameters (its refusals show their own message and leave
// `message` empty). Once the columns are written the run goes to its end, so that a caller's
// undo copy (taken between the two) holds the whole run. Messages are not shown here.
ZeroFlowResult writeZeroFlow(Series& ds, const ZeroFlowParams& params, ZeroFlowFound&& found,
                             EngineContext& ctx, Baselines baselines = Baselines::Kept);

// findZeroFlow and writeZeroFlow in one, without an undo copy (the batch's run).
ZeroFlowResult applyZeroFlow(Series& ds, const ZeroFlowParams& params, EngineContext& ctx,
                             Baselines baselines = Baselines::Kept);

// What a column's record says of the method that laid its baseline: "pd 00:00-08:00" ...
std::string zeroFlowRecordText(const ZeroFlowParams& params);

// The message naming the probe columns that got no point (empty when there are none).
std::string columnsWithoutPointText(const Series& ds, const std::vector<int>& columns);

}  // namespace xylo
