/*
 * Splits a dialog's filter list into description and pattern pairs, and derives from one such pair
 * the name to display and the suffix for files saved without one.
 */
#include "models/file_filters.h"

#include <algorithm>

namespace xylo {

std::vector<FileFilter> parseFileFilters(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = list.find('|', start);
    // The text after the last bar is a part too, so an empty list yields one empty part and
    // therefore no filter.
    parts.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
  return out;
}

std::string dialogFilterName(const FileFilter& filter) {
  std::string patterns = filter.patterns;
  std::replace(patterns.begin(), patterns.end(), ';', ' ');
  const std::string tail = "(" + patterns + ")";
  auto endsWith = [](const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  const std::string& d = filter.description;
  if (endsWith(d, tail)) return d;
  // A description that lists the patterns as the list gives them ("(*.dat;*.csv)") shows them once,
  // in the form the dialog reads.
  const std::string listed = " (" + filter.patterns + ")";
  // The old list is cut off before the new one is added: "Data (*.dat;*.csv)" becomes "Data (*.dat
  // *.csv)".
  if (endsWith(d, listed)) return d.substr(0, d.size() - listed.size()) + " " + tail;
  return d + " " + tail;
}

std::string defaultSuffix(const FileFilter& filter) {
  const std::string first = filter.patterns.substr(0, filter.patterns.find(';'));
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return {};
  const std::string suffix = first.substr(2);
  // A wildcard is no usable extension, so "*.*" gives an empty suffix, while "*.tar.gz" gives
  // "tar.gz".
  return suffix.find_first_of("*?[") == std::string::npos ? suffix : std::string();
}

}  // namespace xylo
