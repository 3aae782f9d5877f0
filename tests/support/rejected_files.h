#pragma once
// Files the reader refuses, each with the message it is refused with: a logger file with nothing
// to read, and our own files whose header cannot be used.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace xylo::testing {

struct RejectedFile {
  const char* name;  // [A-Za-z0-9_]
  std::string bytes;
  char delim;  // the file type it is opened as
  std::string text;
  std::string title;
};

inline void PrintTo(const RejectedFile& c, std::ostream* os) {
  *os << c.name;
}

// The memory limit they are read with.
inline constexpr uint64_t kRejectedFilesMemoryLimit = uint64_t(1) << 30;

// Read with kRejectedFilesMemoryLimit, so that a header asking for more memory is refused.
inline std::vector<RejectedFile> rejectedFiles() {
  const std::string kH = "Xylotrace output: Monday, December 13, 2010,";
  const std::string rows = "\r\n1,2,\r\n3,4,\r\n";
  const std::string app = "Xylotrace";
  const std::string read = "Error reading file:";
  std::string manyRows;  // as many rows as the header claims: only the memory is short
  for (int r = 0; r < 2000; ++r) manyRows += "1,2,\r\n";
  return {
      {"labels_line_only", "Time,VPD,S1\r\n", ',', "This file holds no data rows!", read},
      {"blanks_only", "   \n1 2\n", ' ', "This file holds no data columns!", read},
      // A program: NUL bytes in its first line.
      {"not_a_text_file",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0\n1,2\n",
                   25),
       ',', "This file is not a text file.", read},
      {"nul_bytes_after_empty_lines", std::string("\r\n\r\nA\0,B\r\n1,2\r\n", 15), ',',
       "This file is not a text file.", read},
      {"nul_bytes_after_the_labels_line", std::string("A,B\r\n\0\0\0\0", 9), ',',
       "This file holds no data rows!", read},
      {"foreign_too_many_columns", std::string(40000, ',') + "\n1\n", ',',
       "This file has more than 32767 columns!", read},
      {"only_the_first_word", "Xylotrace" + rows, ',', "no U-B-C info in the header!", app},
      {"no_content_word", kH + "2 columns,2 rows each,without labels,blank='1'" + rows, ',',
       "no U-B-C info in the header!", app},
      {"no_columns", kH + "converted,2 rows each,without labels,blank='1'" + rows, ',',
       "No column number in header!", app},
      {"column_count_not_a_number", kH + "converted,two columns,2 rows each,without labels,blank='1'" + rows,
       ',', "No column number in header!", app},
      {"no_rows", kH + "converted,2 columns,without labels,blank='1'" + rows, ',',
       "No row number in the header!", app},
      {"rows_before_columns", kH + "converted,2 rows each,2 columns,without labels,blank='1'" + rows, ',',
       "No column number in header!", app},
      {"no_labels_word", kH + "converted,2 columns,2 rows each,blank='1'" + rows, ',',
       "No labels info in the header!", app},
      {"no_blank", kH + "converted,2 columns,2 rows each,without labels" + rows, ',',
       "No blank character info in header!", app},
      {"blank_not_a_number", kH + "converted,2 columns,2 rows each,without labels,blank='x'" + rows, ',',
       "No blank character info in header!", app},
      {"blank_beyond_32_bits",
       kH + "converted,2 columns,2 rows each,without labels,blank='9999999999'" + rows, ',',
       "No blank character info in header!", app},
      {"lost_last_quote", kH + "converted,2 columns,2 rows each,without labels,blank='99999" + rows, ',',
       "Lost that last quote somewhere!", app},
      {"absurd_row_count",
       kH + "converted,2 columns,999999999999 rows each,with labels,blank='1'\r\nA,B,\r\n", ',',
       "This file holds no data rows!", read},
      {"more_than_memory",
       kH + "converted,30000 columns,2000 rows each,with labels,blank='1'\r\nA,B,\r\n" + manyRows, ',',
       "Not enough memory for 2000 rows of 30000 columns!", read},
      {"header_too_many_columns", kH + "converted,40000 columns,2 rows each,with labels,blank='1'" + rows,
       ',', "This file has more than 32767 columns!", read},
      {"zero_rows", kH + "converted,2 columns,0 rows each,with labels,blank='1'" + rows, ',',
       "This file holds no data rows!", read},
  };
}

}  // namespace xylo::testing
