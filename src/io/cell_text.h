#pragma once
// Cells and labels of delimited text: the number form of a cell and the two ways a line is split.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xylo {

// A cell read as a decimal number: "." as decimal point, optional sign and exponent, blanks
// around it ignored. Empty when the text is not a number (an empty text, "1.5abc", "inf").
// Texts below the smallest double read as 0; texts just above the largest, up to
// 1.79769313486232E+308 (its fifteen-digit form in our files), read as the largest.
std::optional<double> cellNumber(std::string_view text);

inline bool isBlankDelimiter(char delim) {
  return delim == ' ' || delim == '\t';
}

// The labels of one line: runs of spaces or tabs (leading ones too) separate like one; with a
// comma every comma separates, so two in a row give an empty label. A line that ends with the
// delimiter gives no empty last label. Stops after `limit` + 1 labels (a huge line of
// delimiters is refused by its count without building millions of labels).
// A label in double quotes (with its quotes doubled) reads as its text.
std::vector<std::string> splitLabels(std::string_view line, char delim,
                                     std::size_t limit = std::size_t(-1) - 1);

// A label as the labels line writes it: as it is, or in double quotes (its quotes doubled) when
// it holds the delimiter or starts with a quote, so that "dV_mV flag" reads back whole from a
// space-delimited file.
std::string labelField(const std::string& label, char delim);

// One data row into `columns` cell texts. Like splitLabels, except that the row is cut after
// `columns` cells (values beyond are ignored) and, once the line holds text, the rest after a
// final delimiter is one more (empty) cell. Cells the row does not reach are not produced.
// `cell(c, text)` is called for each cell in order; returns the number of cells produced.
template <typename CellFn>
int splitRow(std::string_view line, char delim, int columns, CellFn&& cell) {
  const bool blankDelim = isBlankDelimiter(delim);
  const std::size_t n = line.size();
  std::size_t pos = 0;
  int c = 0;
  while (c < columns) {
    const std::size_t d = line.find(delim, pos);
    if (d == std::string_view::npos) {
      if (n > 0) cell(c++, line.substr(pos));
      break;
    }
    if (blankDelim && d == pos) {
      pos = d + 1;
      continue;
    }
    cell(c++, line.substr(pos, d - pos));
    pos = d + 1;
  }
  return c;
}

}  // namespace xylo
