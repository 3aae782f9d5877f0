#pragma once
// Saving a window's data set as a delimited text file: the header line that lets the file be
// opened again, one section per chosen plane (labels line, one line per row, every value followed
// by the delimiter), an empty line after the sections of planes 1 and 2, lines ended by CR LF.
// A cell that holds no finite number is written as a missing value (the blank number or "."), so
// that every cell of the file reads back.

#include <string>

#include "core/numbers.h"
#include "core/seams.h"
#include "core/series.h"
#include "io/save_contents.h"

namespace xylo {

inline constexpr const char* kCannotSaveTitle = "Cannot save:";
inline constexpr const char* kFileInUse = "The file is in use by another application";
inline constexpr const char* kWriteErrorTitle = "Error while saving:";
inline constexpr const char* kSavefileErrorTitle = "Error in the Savefile subroutine:";
inline constexpr const char* kWritingStatus = "Status: writing file";

// Save dialog file type (1-based, see io/file_types.h): 1 ' ' (.asc), 2 '\t' (.txt), any other ','
// (.csv).
char delimiterForSaveType(int typeIndex);
// The chosen name with the type's extension: a "." in the file name (not in a folder name)
// starts the part that is replaced, otherwise the extension is appended.
std::string forceExtension(const std::string& path, int typeIndex);

// "Xylotrace output: DATE,CONTENTS,C columns,R rows each,with labels,blank='99,999'" (with the
// chosen delimiter; "without labels" unless `withLabels`); the blank number in the locale's
// integer form, or '.' with dots.
std::string headerLine(const Series& data, bool withLabels, const SaveContents& c, char delim,
                       const std::string& longDate, const NumberLocale& loc);
// The same with the series' "Save labels in output file".
inline std::string headerLine(const Series& ds, const SaveContents& c, char delim,
                              const std::string& longDate, const NumberLocale& loc) {
  return headerLine(ds, ds.saveLabels, c, delim, longDate, loc);
}

// Copies plane 1 of every parameter column into planes 2 and 3 (kept in memory after the save),
// then writes the file, with a labels line per section when the series says "Save labels in
// output file". The file is written under a temporary name beside `path` and renamed over it
// only when everything was written and closed. On failure the message is shown and the previous
// file at `path` is kept. Returns whether the file was written; the caller marks the data saved.
// The status text shows kWritingStatus meanwhile and gets its previous text back afterwards.
bool writeDataFile(Series& data, const std::string& path, char delim, const SaveContents& c,
                   const std::string& longDate, const NumberLocale& loc, Messages& messages,
                   Progress& progress);

}  // namespace xylo
