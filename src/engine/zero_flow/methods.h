#pragma once
// The zero-flow methods, one row each: what the dialog, the batch options and the shared run
// (engine/zero_flow.cpp) know of a method. A method's own part lives in zero_flow/<name>.cpp;
// adding one is that file, its value in ZeroFlowMethod and a row here (with its function below).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/row_time.h"
#include "core/series.h"
#include "engine/context.h"
#include "engine/zero_flow.h"
#include "engine/zero_flow/fields.h"

namespace xylo {

// The stretches of calendar days no window crosses: the whole series, or TREX's segments, each
// ended by a run of days without readings, its boundary two days after the last day with data.
struct DaySegments {
  std::vector<int32_t> of;           // the segment of each of the times' days
  std::vector<int32_t> first, last;  // the day numbers each segment spans
};
DaySegments wholeSeries(const RowTimes& times);
DaySegments trexSegments(const Series& data, const RowTimes& times, int col);

// What the shared part of a column's run hands a method: the days of `column` hold each day's
// predawn maximum P and last candidate row at it, and `predawn` the candidate rows at their day's
// maximum, ascending (a tied plateau gives every row of it).
struct MethodInput {
  const Series& data;
  const RowTimes& times;
  const ZeroFlowParams& params;
  const std::vector<int32_t>& candidates;  // the day each row is a candidate for, -1 none
  int col;
  std::vector<int32_t>& predawn;
  const DaySegments& segments;
};

// The method's part of one column: its points (or placements with their values) and each day's
// value, pointRow and own.
using ZeroFlowColumnFn = void (*)(ColumnZeroFlow& column, MethodInput& input);
// A method with a run of its own in place of the shared writer (the lull detection).
using ZeroFlowRunFn = ZeroFlowResult (*)(Series& data, const ZeroFlowParams& params, EngineContext& ctx);

struct ZeroFlowMethodInfo {
  ZeroFlowMethod method;
  const char* name;                       // "pd": the batch's --method and the dialog's stored choice
  const char* title;                      // as the dialog lists it
  bool placements;                        // daily values placed at rows (mw, dr), not baseline points
  ZeroFlowColumnFn column;                // null: nothing to find per column
  ZeroFlowRunFn run;                      // null: the shared run writes what `column` found
  std::span<const ZeroFlowField> fields;  // the fields it reads
};

// Every method, in the order of ZeroFlowMethod.
std::span<const ZeroFlowMethodInfo> zeroFlowMethods();
const ZeroFlowMethodInfo& methodInfo(ZeroFlowMethod method);
bool methodReads(ZeroFlowMethod method, ZeroFlowField field);

// Each method's own part, in its own file.
ZeroFlowResult lullRun(Series& data, const ZeroFlowParams& params, EngineContext& ctx);
void predawnColumn(ColumnZeroFlow& column, MethodInput& input);
void environmentalColumn(ColumnZeroFlow& column, MethodInput& input);
void movingWindowColumn(ColumnZeroFlow& column, MethodInput& input);
void doubleRegressionColumn(ColumnZeroFlow& column, MethodInput& input);

}  // namespace xylo
