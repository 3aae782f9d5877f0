/*
 * Builds the tab-separated text of a selection and reads a pasted column of numbers back. Copying
 * gathers the distinct pairs of column and plane, then writes a line of labels and one line for
 * each selected row. Pasting splits the text into lines, drops blank ones at the end and gives up
 * all values at the first line it refuses. Both directions take a locale, which has to agree for
 * numbers to survive the round trip.
 */
#include "models/clipboard_text.h"

#include <algorithm>

#include "view/viewport.h"

namespace xylo {

namespace {

struct CopiedColumn {
  int col;
  int plane;
};

std::string labelOf(const Workspace& ds, int col) {
  if (std::size_t(col) < ds.labels.size() && !ds.labels[std::size_t(col)].empty()) {
    return ds.labels[std::size_t(col)];
  }
  return std::to_string(col + 1);
}

// Tabs and line ends inside a label would split the cell.
std::string cellText(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

// The views point into `text`, which must outlive them. A final line end gives one more empty
// line, so "1\\n2\\n" yields "1", "2" and "", and empty text yields one empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool blankText(std::string_view s) {
  return s.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::string selectionCopyText(const Workspace& ds, const NumberLocale& loc) {
  if (!ds.selectionFits()) return {};
  std::vector<CopiedColumn> columns;
  auto add = [&](int col, int plane) {
    if (!ds.dataArray.contains(col, 0)) return;
    // The same column in another plane holds other values, so it is kept and appears a second time
    // under the same label.
    for (const CopiedColumn& c : columns) {
      if (c.col == col && c.plane == plane) return;
    }
    columns.push_back({col, plane});
  };
  // dateCol and timeCol count from 1 while `add` takes indexes from 0; a number that names no
  // column is left to the contains check.
  add(ds.dateCol - 1, kUnconverted);
  add(ds.timeCol - 1, kUnconverted);
  for (int pane = 0; pane < 2; ++pane) {
    if (ds.pane[pane].chosen >= 0) add(paneColumn(ds, pane), panePlane(ds, pane));
  }
  if (columns.empty()) return {};

  std::string out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) out += '\t';
    out += cellText(labelOf(ds, columns[i].col));
  }
  out += '\n';
  for (int32_t r = ds.selStart; r <= ds.selEnd; ++r) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) out += '\t';
      const double v = ds.at(columns[i].plane, columns[i].col, r);
      if (!ds.isBlank(v)) out += formatPlain(v, NumberLocale{loc.decimalPoint, "", loc.negativeSign, false});
    }
    out += '\n';
  }
  return out;
}

PastedNumbers parsePastedNumbers(std::string_view text, const NumberLocale& loc, double blank) {
  PastedNumbers result;
  std::vector<std::string_view> lines = splitLines(text);
  while (!lines.empty() && blankText(lines.back())) lines.pop_back();
  if (lines.empty()) {
    result.message = "The clipboard holds no numbers to paste.";
    return result;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.find('\t') != std::string_view::npos) {
      result.message = "Paste takes one column of numbers; line " + std::to_string(i + 1) +
                       " of the clipboard holds several.";
      result.values.clear();
      return result;
    }
    // A blank line inside the text keeps its place as a missing value, or the numbers after it
    // would move up a row: "5", "" and "7" give three values.
    if (blankText(line)) {
      result.values.push_back(blank);
      continue;
    }
    const auto v = parseLocaleNumber(line, loc);
    if (!v) {
      // The heading adds no value, so "dT", "1.2" and "1.3" give two numbers for two rows.
      if (i == 0) continue;  // a heading
      result.message = "Line " + std::to_string(i + 1) +
                       " of the clipboard is not a number: " + std::string(line.substr(0, 40));
      result.values.clear();
      return result;
    }
    result.values.push_back(*v);
  }
  // Reached with no values when the text was a heading alone.
  if (result.values.empty()) {
    result.message = "The clipboard holds no numbers to paste.";
    return result;
  }
  result.ok = true;
  return result;
}

// Only words the message and does not compare the counts, so the caller must know that they
// differ.
std::string pasteCountMismatchText(std::size_t numbers, int64_t rows) {
  return "The clipboard holds " + std::to_string(numbers) + (numbers == 1 ? " number" : " numbers") +
         " but " + std::to_string(rows) + (rows == 1 ? " row is" : " rows are") +
         " selected. Select as many rows as there are numbers to paste.";
}

}  // namespace xylo
