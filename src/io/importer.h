#pragma once
// Importing logger files as they come: Campbell TOA5 files and delimited text with title, labels
// and unit lines, quoted fields, decimal commas, missing-value markers and text timestamps. Bytes
// and import options in, an imported table (with a summary of what was found and done) or a
// rejection out. The imported table is not yet any window's data: io/import_table.h turns it into
// a parsed file for adoption, joins a second file on time and adds a VPD column.
//
// What an import does:
// - the timestamp column is replaced, at its place, by the numeric columns Year, DOY (1-366) and
//   Time (hours x 100 + minutes), plus Second when a timestamp has seconds other than 0; a time of
//   day beside numeric year and day-of-year columns becomes one Time column in place;
// - text columns without a single number are left out (listed in the summary); in the other
//   columns text cells and missing-value markers become the blank number;
// - a cell of the timestamp column that is no timestamp of the form most of its cells have (text,
//   a stamp cut short, a date without the time the others carry) gives its row no time;
// - every row gets a time; rows without one are left out, rows are sorted by time (file order
//   within equal times), the first row of each time is kept, and (unless switched off) a row is
//   inserted for every missing step of the logging interval.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/seams.h"
#include "core/series.h"
#include "io/import_time.h"
#include "io/reader.h"

namespace xylo {

// Messages of an import; a rejection is a ReadMessage (title kImportErrorTitle).
inline constexpr const char* kImportErrorTitle = "Error importing file:";
inline constexpr const char* kNoTable = "This file holds no table: no line of it reads as a row of values.";
inline constexpr const char* kNoTimeColumn = "This file has no time column to match rows on.";

// Missing-value markers always recognised (the trimmed cell text, exactly; the numeric ones also
// by value, so -9999.0 is missing too).
inline constexpr const char* kDefaultMissingMarkers[] = {"",     "NA",    "NaN",   "NAN",  "nan",
                                                         "#N/A", "-9999", "-6999", "-7999"};

struct ImportOptions {
  std::vector<std::string> extraMarkers;  // added to the defaults (the user's list)
  bool decimalComma = false;              // the decimal mark is ',' whatever the delimiter
  DateOrder dateOrder = DateOrder::Auto;  // slash dates; a forced order the values contradict refuses
  bool fillGaps = true;                   // insert a row for every missing step
  int shiftMinutes = 0;                   // added to every row time
  int32_t blank = kDefaultBlank;          // the missing value of the imported table
  int threads = 0;                        // 0 = all cores
  uint64_t memoryLimit = 0;               // largest three-plane table allowed, bytes; 0 = physical memory
  std::size_t parallelMinBytes = std::size_t(1) << 20;  // smaller files are read on one thread
  int previewRows = 20;                                 // rows kept as text in the summary's preview
  // The file's column (0-based, as in ImportSummary::fileColumns) that holds the timestamps; -1:
  // the first column whose filled cells are mostly (more than half) timestamps of one form. A
  // chosen column must hold timestamps.
  int timestampColumn = -1;
};

// What a column of the imported table holds. Every role but Reading is a column the labels
// dialog marks "Do not convert".
enum class ColumnRole : uint8_t {
  Reading,  // numbers of the file (probe readings or met data)
  Year,     // derived or existing time columns
  DayOfYear,
  Time,  // hours x 100 + minutes
  Second,
  Record,     // a RECORD (row number) column
  OtherTime,  // a numeric time column that is not used for the row times (e.g. a second hhmm)
};
bool isTimeRole(ColumnRole role);

struct ImportedColumn {
  std::string label;
  std::string unit;  // from a unit line; empty when there is none
  ColumnRole role = ColumnRole::Reading;
  std::vector<double> values;  // one per row, the blank number where missing
  bool doNotConvert() const { return role != ColumnRole::Reading; }
};

// A gap in the row times: the last time before it, the first after it, the rows inserted.
struct TimeGap {
  int64_t from = 0;
  int64_t to = 0;
  int64_t rowsAdded = 0;
};

// A row of the file, by its 1-based line number, with its time where it has one.
struct LineAndTime {
  int64_t line = 0;
  int64_t time = kNoTime;
};

inline constexpr std::size_t kListedItems = 10;  // the first few of each kind are listed

// What the import found and did; summaryText() writes it for people.
struct ImportSummary {
  std::string format;  // "Campbell TOA5" or "delimited text"
  char delimiter = ',';
  char decimalMark = '.';
  int titleLines = 0;  // lines before the labels line
  bool labelsLine = false;
  int unitLines = 0;                 // lines of units (and processing) after the labels line
  int64_t firstDataLine = 0;         // 1-based
  std::vector<std::string> markers;  // the missing-value markers used
  int64_t fileRows = 0;              // data rows read from the file
  int64_t missingCells = 0;          // cells holding a missing-value marker
  int64_t textCells = 0;             // other text cells of numeric columns, read as missing

  // The time source: a timestamp column (its label and form, e.g. "M/D/YY H:MM") or numeric
  // columns; empty when the rows have no time.
  std::vector<std::string> fileColumns;  // the file's own column names, before any is replaced
  int timestampColumn = -1;              // the file's column the timestamps came from; -1: none
  std::string timeColumn;
  std::string timeForm;
  DateOrder dateOrder = DateOrder::Auto;  // slash dates: the order used
  bool dateOrderFromValues = false;       // the values decided it (else the default or the user)
  std::string clockOffset;                // "Z", "+01:00", ... as the file writes it; empty if none
  bool clockOffsetChanges = false;        // a different offset later in the file (daylight saving)

  int64_t rowsWithoutTime = 0;
  std::vector<int64_t> linesWithoutTime;  // the first ten
  int64_t outOfOrderRows = 0;             // rows earlier than a row before them (sorted)
  int64_t duplicateRows = 0;              // rows of a time already read (left out)
  std::vector<LineAndTime> duplicates;    // the first ten
  int64_t intervalMs = 0;                 // the most frequent step; 0 when unknown
  int64_t gapCount = 0;
  int64_t longestGapMs = 0;   // from the row before to the row after
  std::vector<TimeGap> gaps;  // the first ten
  int64_t rowsAdded = 0;      // rows inserted into gaps
  bool gapsFilled = false;
  int shiftMinutes = 0;
  std::vector<std::string> textColumnsLeftOut;
  int64_t rows = 0;  // rows of the imported table
  int columns = 0;

  // The first rows of the table as they will be read: labels, units, then cell texts ("" for a
  // missing cell).
  std::vector<std::vector<std::string>> preview;
};

struct ImportedTable {
  std::vector<ImportedColumn> columns;
  std::vector<int64_t> times;  // row times (sorted, distinct); empty when the rows have no time
  int32_t rows = 0;
  int32_t blank = kDefaultBlank;
  ImportSummary summary;
  // The first column of a role, 0-based; -1 when there is none.
  int columnOf(ColumnRole role) const;
};

using ImportResult = std::variant<ImportedTable, ReadMessage>;

// Imports the whole content of a logger file. Status texts and the row counter go to `progress`;
// the rows are read in parallel for large files.
ImportResult importLoggerFile(std::string_view bytes, const ImportOptions& options, Progress& progress);
ImportResult importLoggerFile(std::string_view bytes, const ImportOptions& options);

// The summary for people: one fact per line, nothing about things that did not happen.
std::string summaryText(const ImportSummary& summary);
// A row time as "YYYY-MM-DD HH:MM" (":SS" added when it has seconds).
std::string timeText(int64_t ms);
// A duration as "15 min", "2 h 30 min", "13 d 16 h".
std::string durationText(int64_t ms);

}  // namespace xylo
