#pragma once
// Reading data files: logger files without a header (an optional labels line, then one row per
// time step) and our own output files (header line, sections). Bytes and options in, a parsed
// file or a rejection out; the window adopts a parsed file only when everything succeeded, so a
// rejected file leaves its data set exactly as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/numbers.h"
#include "core/seams.h"
#include "core/series.h"
#include "core/table.h"

namespace xylo {

// Messages of the Open command besides the header rejections (io/header.h).
inline constexpr const char* kReadErrorTitle = "Error reading file:";
inline constexpr const char* kCorruptFile = "This file seems to be corrupt!";
inline constexpr const char* kNoDataRows = "This file holds no data rows!";
inline constexpr const char* kNoDataColumns = "This file holds no data columns!";
inline constexpr const char* kTooManyColumns = "This file has more than 32767 columns!";
inline constexpr const char* kNotTextFile = "This file is not a text file.";
// A section that starts past the end of the file: error number and description, no separator.
inline constexpr const char* kPastEndOfFile = "62Input past end of file";

// Delimiter of the Open dialog's file type (1-based filter index, see io/file_types.h): 1 space,
// 2 tab, any other ','.
char delimiterForOpenFilter(int filterIndex);

struct OpenOptions {
  char delim = ',';
  NumberLocale locale;
  int threads = 0;  // 0 = all cores
  // Largest table (three planes) the open may allocate, in bytes; 0 = the physical memory.
  uint64_t memoryLimit = 0;
  // Files smaller than this are read on the calling thread alone.
  std::size_t parallelMinBytes = std::size_t(1) << 22;
};

// What parsing needs besides the file type: the values the window and the settings give.
struct ReadOptions : OpenOptions {
  int32_t blank = kDefaultBlank;      // missing values of a file without header (the window's)
  int32_t dotsBlank = kDefaultBlank;  // what "." cells of our own files read as (the setting "Blank")
  bool zeroOut = false;               // output not in the file reads as 0 instead of missing
};

// A message of the read: its text, title and icon, shown with an OK button.
struct ReadMessage {
  std::string text;
  std::string title = kReadErrorTitle;
  Icon icon = Icon::Critical;
};

// Everything a successful read produces, apart from any window's data set.
struct ParsedFile {
  Table table;
  std::vector<std::string> labels;  // as read, without the trailing empty element
  int columns = 0;
  int32_t lines = 0;
  int32_t blank = 0;
  bool labelsInFile = false;
  int32_t labelsAreText = 0;
  bool foreign = false;  // no header: a logger's own file
  // Our own file with all three planes, every section read: 1 for each column whose three planes
  // are equal in every row, as parameter columns are written. Empty for any other file.
  std::vector<char> equalPlanes;
  std::vector<ReadMessage> messages;  // to show after the read (a section past the end of the file)
};

// The parsed file, or the reason it was refused.
using ReadResult = std::variant<ParsedFile, ReadMessage>;

// Parses the whole content of a data file: a logger file (an optional labels line, then one row
// per time step) or one of our own output files (header line, sections). Status texts and the
// row counter go to `progress`.
ReadResult parseDataFile(std::string_view bytes, const ReadOptions& options, Progress& progress);
ReadResult parseDataFile(std::string_view bytes, const ReadOptions& options);

// Moves a parsed file into `data`: the table, its shape, labels (one per column, plus the empty
// element after the last), blank number, label facts and file name; the lull flags and the columns'
// records cleared, and baseline points that no longer fit the table removed. The row times are
// the caller's to make (setTimeColumns) once it knows the time columns. Returns false when
// points were removed (the automatic mode then has nothing to work on).
bool adoptParsedFile(Series& data, ParsedFile&& file, const std::string& path);

// Splits one line into data.labels (plus the empty element after the last), sets labelsAreText
// (1 when a label is not a number; empty labels do not count) and, when data.columns is 0, sets
// columns to the number of labels (if that fits the 16-bit field).
void readLabels(Series& data, std::string_view line, char delim);

}  // namespace xylo
