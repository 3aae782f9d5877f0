#pragma once
// The hot loop of the reader: one data row split and converted in a single pass over its bytes.
// It gives exactly what splitRow with cellNumber gives (cell_text.h), only faster: plain numbers
// are converted while the cell is scanned, anything else takes the general path.

#include <cstdint>
#include <string_view>

namespace xylo {

// Stores the cells of `line` in col[c][row] for c below `columns`: the number, or `bv` when the
// cell is not a number. Returns the number of cells stored; the caller sets the rest.
int parseRow(std::string_view line, char delim, int columns, double bv, double* const* col, int32_t row);

// Where the line that starts at `p` ends: the first CR or LF at or after p, or `end`.
const char* findLineEnd(const char* p, const char* end);

}  // namespace xylo
