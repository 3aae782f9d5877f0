#pragma once
// Baseline points of the automatic mode and the built-in conversion of the segments between them,
// and the one writer of a column's baseline from points or daily placements.

#include <cstdint>
#include <span>
#include <vector>

#include "core/series.h"

namespace xylo {

// The built-in conversion of the automatic mode: the default equation, no user equation, no
// "Baseline is high" (a reading above its baseline simply gives 0); blank for X <= 0 or B <= 0.
// engine/sap_flux.h with the built-in calibration.
double builtInOutput(double x, double b, double blank);

// The output of rows from..to of column `col` converted from their baseline by the built-in
// conversion; rows without a reading keep their output.
void convertBuiltIn(Series& data, int col, int32_t from, int32_t to);

// B of rows from..to of column `col` becomes `b`, and their output is converted from it as the
// column's record says (engine/recorded_conversion.h). Rows without a reading keep both.
void holdBaseline(Series& data, int col, int32_t from, int32_t to, double b);

// Recomputes B and the output (the built-in conversion, as the detection converts) of column
// `col` for rows lPoint..rPoint (two consecutive points).
void baselineBetweenPoints(Series& data, int col, int32_t lPoint, int32_t rPoint);

// Rows first..last of a column, none of which has a reading.
struct BlankRun {
  int32_t first = 0;
  int32_t last = -1;
};

// The runs of at least minRows rows without a reading strictly between rows `from` and `to` of
// column `col`, in row order; none when minRows < 1.
std::vector<BlankRun> longBlankRuns(const Series& data, int col, int32_t from, int32_t to, int32_t minRows);

// Recomputes B of rows lPoint..rPoint (two consecutive points) as baselineBetweenPoints does, and
// their output as the column's record says (engine/recorded_conversion.h), unless a run of at least longGap
// rows without a reading lies between them: then the baseline is not drawn across it, each side holds its
// point's reading up to the run, and readings between two such runs hold the nearer point's (the earlier one
// on a tie). longGap 0 bridges every run.
void segmentBetween(Series& data, int col, int32_t lPoint, int32_t rPoint, int32_t longGap);

// Where a column's baseline comes from: baseline points (B the reading there, accumulated step by
// step between two points) or placed values (linear in rows between two placements, or held to
// the next). Between two points or placements with a run of at least longGap rows without a
// reading, each side holds its own value up to the run, readings between two such runs the
// nearer one's (the earlier on a tie); longGap 0 bridges every run.
struct BaselineSource {
  std::span<const int32_t> rows;   // ascending, at least one
  std::span<const double> values;  // the placed value at each of `rows`; empty: baseline points
  bool dailySteps = false;         // placements held to the next instead of linear
  bool holdEnds = true;            // points: held before the first and after the last, else NaN
  int32_t longGap = 0;
};

// B of every row of column `col` that has a reading, into `base` (one value per row of the
// data); rows without a reading are left as they are. Placements hold their first and last
// values out to the ends.
void writeBaseline(const Series& data, int col, const BaselineSource& source, std::span<double> base);

// Adds (dlt false, moving from fromPoint when it is not -1) or deletes (dlt true) a baseline point
// of sensor `sensor` (column `col`, 0-based) and recomputes what depends on it.
void setPoint(Series& data, int sensor, int col, int32_t toPoint, int32_t fromPoint, bool dlt);

}  // namespace xylo
