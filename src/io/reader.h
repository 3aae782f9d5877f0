#pragma once
// Opening a data file into a window's data set: logger files without a header (an optional
// labels line, then one row per time step) and our own output files (header line, sections).
// The file is parsed into a fresh table and swapped in only when everything succeeded, so a
// rejected file leaves the window's data set exactly as it was.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dataset.h"
#include "core/numbers.h"
#include "core/seams.h"

namespace xylo {

// Messages of the Open command besides the header rejections (io/header.h).
inline constexpr const char* kReadErrorTitle = "Error reading file:";
inline constexpr const char* kCorruptFile = "This file seems to be corrupt!";
inline constexpr const char* kNoDataRows = "This file holds no data rows!";
inline constexpr const char* kNoDataColumns = "This file holds no data columns!";
inline constexpr const char* kTooManyColumns = "This file has more than 32767 columns!";
// A section that starts past the end of the file: error number and description, no separator.
inline constexpr const char* kPastEndOfFile = "62Input past end of file";

// Delimiter of the Open dialog's file type (1-based filter index): 1 space, 2 tab, any other ','.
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

struct OpenResult {
  bool ok = false;
  bool foreign = false;  // no header: the desktop shows the labels dialog at once
};

// Steps 4-9 of the Open command and the data side of its finish. On success the data set holds
// the new file (columns, lines, labels, blank, labelsInFile, labelsAreText, fileName, the three
// planes, lullFlags), saveName is cleared, the labels dialog state is fresh, the undo copy is
// dropped, automatic-mode state that no longer fits the table is switched off, and the
// selection, the dragging rows and curCol are reset; lineMode and saveCheck are kept.
// On failure the message was shown and the data set is exactly as before.
OpenResult openDataFile(DataSet& ds, const std::string& path, const OpenOptions& opt, Messages& messages,
                        Progress& progress, const Settings& settings);

// Splits one line into ds.labels (plus the empty element after the last), sets labelsAreText
// (1 when a label is not a number; empty labels do not count) and, when ds.columns is 0, sets
// columns to the number of labels (if that fits the 16-bit field).
void readLabels(DataSet& ds, std::string_view line, char delim);

}  // namespace xylo
