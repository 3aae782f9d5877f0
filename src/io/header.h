#pragma once
// The header line of our own output files ("Xylotrace output: ..."): which planes follow, how many
// columns and rows, whether each section starts with a labels line, and how missing values are
// written. The fields are found by their words, not by position, because the date before them
// may itself contain blanks or commas.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/numbers.h"

namespace xylo {

// Texts of the header rejections, in the order the header is examined.
inline constexpr const char* kNoContentInfo = "no U-B-C info in the header!";
inline constexpr const char* kNoColumnNumber = "No column number in header!";
inline constexpr const char* kNoRowNumber = "No row number in the header!";
inline constexpr const char* kNoLabelsInfo = "No labels info in the header!";
inline constexpr const char* kNoBlankInfo = "No blank character info in header!";
inline constexpr const char* kLostLastQuote = "Lost that last quote somewhere!";

struct HeaderInfo {
  int contentCode = 0;  // 4 unconverted + 2 baseline + 1 converted
  int64_t columns = 0;  // as declared; checked against the 16-bit field by the reader
  int64_t rows = 0;
  bool withLabels = false;
  bool dots = false;  // missing values are written as "."
  int32_t blank = 0;  // the blank number, when not dots
  std::string error;  // one of the texts above; empty when the header was understood
};

bool isHeaderLine(std::string_view firstLine);
HeaderInfo parseHeader(std::string_view header, const NumberLocale& locale);

}  // namespace xylo
