#pragma once
// Acting on quality flags and filling gaps, each filled value marked with its method:
// - blanking flagged readings (their baseline points go) as one step of Edit > Undo;
// - short gaps in the readings bridged by a straight line, baseline and output recomputed there;
// - long gaps in the converted output filled by marginal distribution sampling: the mean output
//   of steps with similar radiation and VPD within +-7 days, then +-14 days, then the mean
//   diurnal course (the same clock time +-1 hour within +-7 days);
// - flag columns "<label> flag" that carry the marks into the saved file.

#include <cstdint>
#include <string>
#include <vector>

#include "core/series.h"
#include "engine/context.h"
#include "engine/quality.h"

namespace xylo {

// Codes of a flag column besides the rules' 1..5.
enum FillCode : uint8_t {
  kCodeMissing = 9,     // missing and not filled
  kCodeShortGap = 11,   // bridged by a straight line in the readings
  kCodeSimilar7 = 21,   // long gap: similar radiation and VPD within +-7 days
  kCodeSimilar14 = 22,  // the same within +-14 days
  kCodeDiurnal = 23,    // mean diurnal course
};

// What a fill did to each column: one code per row (0 where nothing was filled).
struct FillMarks {
  std::vector<int> cols;                    // 0-based
  std::vector<std::vector<uint8_t>> codes;  // per column of `cols`
  void mark(int col, int32_t row, uint8_t code, int32_t rows);
  uint8_t at(int col, int32_t row) const;
};

// The columns of `flags` that have flagged rows and fit the table: what blankFlagged changes.
std::vector<int> columnsToBlank(const Series& ds, const QcResult& flags);
// Blanks the flagged readings of the columns in `flags` (output too; their baseline points are
// deleted and the baseline between the remaining ones recomputed). Returns the readings blanked.
// The workspace's step takes the undo copy first (workspace/steps.h).
int64_t blankFlagged(Series& ds, const QcResult& flags);

struct ShortFillResult {
  int64_t gaps = 0;
  int64_t values = 0;
};

// Runs of at most `maxRows` missing readings with a reading on either side, in each of `cols`,
// bridged by a straight line. In the automatic mode the baseline between the points around each
// gap is computed again; otherwise a baseline present on both sides is bridged as well and the
// output converted through the series' equation. Marks kCodeShortGap. No undo step of its own.
ShortFillResult fillShortGaps(Series& ds, const std::vector<int>& cols, int64_t maxRows, FillMarks& marks,
                              EngineContext& ctx);

struct LongFillParams {
  int64_t maxRows = 0;     // the longest run of missing output filled
  int64_t windowRows = 0;  // +-7 days in rows (the second fallback doubles it)
  int64_t hourRows = 0;    // +-1 hour in rows, for the diurnal course
  int64_t rowsPerDay = 0;
  int radiationCol = -1;  // 0-based; -1 (or vpdCol -1): only the diurnal course
  int vpdCol = -1;
  double radiationTolerance = 50;
  double vpdTolerance = 0.5;
  int minimumSteps = 3;  // of the similar-conditions fallbacks
};

// The parameters at an interval in minutes (> 0) with the longest gap in minutes.
LongFillParams longFillParams(double intervalMinutes, double maxMinutes, int radiationCol, int vpdCol);

struct LongFillResult {
  int64_t gaps = 0;
  int64_t byCode[3] = {0, 0, 0};  // kCodeSimilar7, kCodeSimilar14, kCodeDiurnal
  int64_t leftMissing = 0;        // steps of the gaps treated that no fallback filled
};

// Fills runs of at most maxRows missing values of one column's output `out` in place (`blank`
// marks them); only measured values are averaged. `codes` (one per row) gets the method.
LongFillResult fillLongColumn(double* out, int32_t rows, double blank, const double* radiation,
                              const double* vpd, const LongFillParams& params, uint8_t* codes);

// The same on the output of each of `cols`, one column per job.
LongFillResult fillLongGaps(Series& ds, const std::vector<int>& cols, const LongFillParams& params,
                            FillMarks& marks, int threads = 0);

// "linear", "similar7", "similar14", "diurnal"; empty for a code that is no fill.
const char* fillMethodName(uint8_t code);

// Column `col` is the flag column of another: labelled "<label> flag" after that column's label.
bool isFlagColumn(const Series& data, int col);

// Adds a parameter column "<label> flag" after the last column for each of `cols`, holding in
// every plane 0 for a measured value, a rule's code where flagged, a fill code where filled and
// kCodeMissing where still missing. A column of that name that exists is overwritten instead.
// The labels are saved with the file from then on, so that the flag columns are known again.
// Returns false, changing nothing, when the table cannot grow.
bool addFlagColumns(Series& ds, const std::vector<int>& cols, const QcResult* flags, const FillMarks* marks);

// The flag columns of a table read again become "Do not convert", as they were when added.
void keepFlagColumnsUnconverted(Series& data);

// "<label> flag" for column `col` ("column N flag" when it has no label).
std::string flagColumnLabel(const Series& data, int col);

// What the flag columns of a data set hold (a file saved with them, opened again), as marks of
// the probe each belongs to: rule codes as flags (one rule per row, the one its code names), fill
// codes as fills. Missing-value codes and anything else are no mark. A row's code is the largest
// in its planes: a file saved with only some planes reads 0 or blank in the others.
struct ColumnMarks {
  QcResult flags;
  FillMarks fills;
};
ColumnMarks marksFromFlagColumns(const Series& data);

}  // namespace xylo
