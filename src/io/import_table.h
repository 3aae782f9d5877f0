#pragma once
// What is done with an imported table (io/importer.h): turned into a parsed file that a window
// adopts like a foreign file, a second file's columns joined onto a data set by row time, and a
// VPD column computed from air temperature and relative humidity.

#include <cstdint>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "core/series.h"
#include "io/importer.h"
#include "io/reader.h"

namespace xylo {

// Where a data set's row times are read from: 0-based columns of plane 1, -1 where absent. DOY and
// Time are needed; without Year every row is taken to lie in one leap year.
struct ImportTimeColumns {
  int year = -1;
  int doy = -1;
  int time = -1;  // hours x 100 + minutes
  int second = -1;
  bool usable() const { return doy >= 0 && time >= 0; }
  // The same columns as the row times are made from them.
  TimeColumns rowTimeColumns() const { return TimeColumns{doy, time, year, second}; }
};

// An imported table as the reader's result, and the facts the window sets after adopting it.
struct AdoptableImport {
  ParsedFile file;                 // foreign, labels not in the file; planes 2 and 3 the blank number
  std::vector<char> doNotConvert;  // per column: checked in the labels dialog (time and record columns)
  std::vector<std::string> units;  // per column, for the labels dialog and preview ("" when none)
  ImportTimeColumns timeColumns;
  // The options dialog's Date and Time fields (1-based) for this window: the DOY and Time columns;
  // 0 when the table has none.
  int16_t dateCol = 0;
  int16_t timeCol = 0;
};

// Moves the imported table into a parsed file (the three planes allocated; a column's storage is
// freed as soon as it is copied). `labelsWithUnits` labels the columns "name (unit)" where a
// unit is known; otherwise the labels are the names. `zeroOut`: plane 3 starts at 0 instead of the
// blank number ("initiallize with zeros"). Fails with a message when the table does not fit the
// memory limit (0 = physical memory).
using AdoptResult = std::variant<AdoptableImport, ReadMessage>;
AdoptResult toParsedFile(ImportedTable&& table, bool labelsWithUnits = false, bool zeroOut = false,
                         uint64_t memoryLimit = 0);

// The row times (io/import_time.h) of plane 1; kNoTime for rows whose columns do not give one.
// The row times of a series in milliseconds since 1970 (kNoTime for a row without one); without a
// year column the days of year count in 2000.
std::vector<int64_t> rowMillisOf(const RowTimes& times);
// The most frequent step of sorted times (the smaller one on a tie); 0 when there is none.
int64_t mostFrequentStep(const std::vector<int64_t>& times);

struct JoinReport {
  int firstColumn = 0;  // 0-based: the added columns are firstColumn .. data.columns-1
  int added = 0;
  int32_t matchedExactly = 0;
  int32_t matchedNearby = 0;  // within less than half the data set's interval
  int32_t unmatched = 0;      // rows left missing
  std::vector<std::string> labels;
  std::vector<char> doNotConvert;  // of the added columns
  std::vector<std::string> units;  // of the added columns ("" when none)
};
using JoinResult = std::variant<JoinReport, ReadMessage>;

// Adds every column of `second` but its time columns after the last column of `data`, matched on
// row time (`times`: data's, one per row in milliseconds, as rowMillisOf gives them or an import's
// own timestamps): the row of the same time, else the nearest within less than half of `data`'s interval
// (the earlier on a tie), else missing (data's blank number). `second` should be imported with the
// same options as the first file, with gap filling off and the same clock shift. Planes 2 and 3 of
// the new columns hold the blank number (plane 3: 0 with `zeroOut`). The lull flags, baseline
// points and undo copy stay as they are (the new columns come last). Refused with a message, data
// untouched, when a table has no row times, nothing is left to add, or memory runs out. The added
// columns' units join data's units; `labelsWithUnits` labels them "name (unit)" as toParsedFile does.
JoinResult joinOnTime(Series& data, const std::vector<int64_t>& times, const ImportedTable& second,
                      bool zeroOut = false, uint64_t memoryLimit = 0, bool labelsWithUnits = false);

// Saturation vapour pressure over water (WMO 2008), kPa, and the vapour pressure deficit from air
// temperature (deg C) and relative humidity (%, clamped to 0-100).
double saturationVapourPressure(double airTemperatureC);
double vapourPressureDeficit(double airTemperatureC, double relativeHumidity);

inline constexpr const char* kVpdLabel = "VPD_kPa";
inline constexpr const char* kVpdUnit = "kPa";

// Appends a VPD column (kPa, its unit) computed row by row from plane 1 of `tempCol` and `rhCol` (0-based);
// a missing input gives a missing value. Returns the new column's index, or -1 (data untouched)
// when a column is outside the table, the table holds 32767 columns, or memory runs out.
int addVpdColumn(Series& data, int tempCol, int rhCol, const std::string& label = kVpdLabel,
                 bool zeroOut = false, uint64_t memoryLimit = 0);

// Takes the last `count` columns away again with their units (the undo of a join or of a VPD
// column).
bool removeLastColumns(Series& data, int count);

}  // namespace xylo
