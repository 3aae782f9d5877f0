#pragma once
// The filter lists of the file dialogs: "description|patterns|description|patterns...", as the
// Open and Save commands give them, and the names the dialogs show for them.

#include <string>
#include <vector>

namespace xylo {

struct FileFilter {
  std::string description;
  std::string patterns;  // "*.csv;*.dat"
  bool operator==(const FileFilter&) const = default;
};

// The description and pattern pairs in order; a description left without patterns at the end is
// dropped.
std::vector<FileFilter> parseFileFilters(const std::string& list);

// The filter's name in a dialog that finds the patterns in the last parentheses of the name:
// the description with " (patterns)" added, blank-separated, unless it already ends with exactly
// that.
std::string dialogFilterName(const FileFilter& filter);

// The extension of the filter's first pattern, without the dot ("csv" for "*.csv;*.dat"); empty
// when that pattern names no extension.
std::string defaultSuffix(const FileFilter& filter);

}  // namespace xylo
