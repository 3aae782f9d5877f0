#pragma once
// Reading the hand-written CSV tables kept beside the data file (trees, probes): what a reading
// gives, the lines that count, their fields, and their numbers as such tables give them.

#include <istream>
#include <string>
#include <vector>

namespace xylo {

// What reading a table gives: the table, or why the text was refused, with its line.
template <typename Table>
struct TableRead {
  bool ok = false;
  Table table;
  std::string message;
};

// One line of a table that counts: its fields, trimmed, and the fields lower-cased and joined by
// commas, as a header line is compared.
struct TableLine {
  std::vector<std::string> fields;
  std::string joined;
};

// The next line that is neither blank nor a '#' comment; `number` counts every line read, for the
// messages. False at the end of the text.
bool nextTableLine(std::istream& in, int& number, TableLine& line);

std::string trimmedField(const std::string& s);
std::string loweredField(std::string s);

// Fields of one line; a field in double quotes may hold commas and "" for a quote.
std::vector<std::string> tableFields(const std::string& line);

// Empty: `empty`; otherwise a finite number of at least `low` (above it when `strict`).
bool readTableNumber(const std::string& text, double& value, double empty, double low, bool strict);

// The shortest text that reads back as `v`; empty for NaN.
std::string shortestNumber(double v);

}  // namespace xylo
