#pragma once
// The three file types of the Open and Save dialogs, in the order of their filter lists: the
// delimiter of each, the extension Save gives the file, and the filter each dialog shows.

#include <string>
#include <string_view>

namespace xylo {

struct DataFileType {
  int index;  // 1-based, the dialogs' filter index
  char delim;
  const char* extension;   // with the dot
  const char* openFilter;  // "description|patterns" in the Open dialog
  const char* saveFilter;  // the same in the Save dialog
};

inline constexpr DataFileType kDataFileTypes[] = {
    {1, ' ', ".asc", "Space Delimited (*.asc)|*.asc", "Space Delimited (*.asc)|*.asc"},
    {2, '\t', ".txt", "Tab delimited (*.txt)|*.txt", "Tab delimited (*.txt)|*.txt"},
    {3, ',', ".csv", "Comma Delimited (*.csv), (*.dat)|*.csv;*.dat", "_Comma Delimited (*.csv)|*.csv"},
};

// The type of a filter index; an index that names no type is the comma type.
const DataFileType& fileTypeAt(int index);

// The type whose extension is `extension` (without the dot, in any case); nullptr when none is.
const DataFileType* fileTypeWithExtension(std::string_view extension);

// The filter lists the Open and the Save dialog are given: every type's filter, joined by '|'.
std::string openDialogFilter();
std::string saveDialogFilter();

}  // namespace xylo
