#pragma once
// The steps of a run that both programs take, on the series and typed parameters: the batch
// converter strings them together in run(), the desktop's commands call them one at a time with
// what their dialogs' models read from the fields. Each reads the series' row times.

#include <cstdint>
#include <vector>

#include "core/series.h"
#include "engine/context.h"
#include "engine/daily.h"
#include "engine/gap_filling.h"
#include "engine/quality.h"
#include "engine/uncertainty.h"
#include "pipeline/run_parameters.h"

namespace xylo::pipeline {

// The columns the quality rules, the fills and the flag columns treat: neither "Do not convert"
// nor the flag column of another (a file saved with flag columns, opened again).
std::vector<int> probeColumns(const Series& series);

// The rules with their lengths in time set at the series' logging interval.
QcRules rulesAt(const QualityStep& step, double intervalMinutes);

// The quality rules on the probe columns at the series' interval (0 = durations in rows).
QcResult checkQuality(const Series& series, const QcRules& rules, int threads = 0);

// The longest run of missing readings a short fill of `length` bridges at the series' interval.
int64_t shortFillRows(const Series& series, const Duration& length);

// The short fill of the probe columns' readings (before a conversion).
ShortFillResult fillShort(Series& series, int64_t maxRows, FillMarks& marks, EngineContext& ctx);

// The long fill's parameters at the series' interval (> 0): the longest gap, the 0-based
// radiation and VPD columns (-1 for none).
LongFillParams longFillAt(const Series& series, double maxMinutes, int radiationCol, int vpdCol);

// The long fill of the probe columns' output.
LongFillResult fillLong(Series& series, const LongFillParams& params, FillMarks& marks, int threads = 0);

// The daily metrics' options on the series: its time columns, the probe columns, and the unit the
// probes' output is in as their records say (the step's unit for an output no step recorded).
DailyOptions dailyOptionsOf(const Series& series, const DailyStep& step);

// Why daily results cannot be made on the series' time columns, with the columns named: a day of
// year outside 1..366 or a time outside 0..2400 in them, or (with `metrics`) a day that holds more
// steps than a day has. Empty when they can.
std::string dailyTimesRefusal(const Series& series, const DailyMetrics* metrics = nullptr);

// The uncertainty run's ranges centred on its fixed zero-flow parameters (`options.fixed`) and on
// the series' equation when it reads a*((B/X)-1)^b (else the built-in conversion's a and b): the
// ed limits within +-edShare, a within +-aShare, b within +-bShare (shares of the centre); the
// daily results on the fixed parameters' time columns.
void centreDrawnRanges(UncertaintyOptions& options, const Series& series, double edShare, double aShare,
                       double bShare);

}  // namespace xylo::pipeline
