#include "pipeline/detection_fields.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/numbers.h"

namespace xylo {

namespace {

// The whole text, blanks around it allowed, is one decimal number in the dialog's form (optional
// sign, digits, "." as decimal point, optional exponent) and finite. "0,05" is refused here
// although the leading-number rule would quietly read it as 0.
bool isNumberText(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const std::size_t length = leadingNumberLength(text);  // leading blanks included
  return length != 0 && length == text.size() && std::isfinite(leadingNumber(text));
}

// The box holds a 1-based column number; the member is 0-based.
int16_t columnIndexFrom(const std::string& text) {
  return roundToInt16(leadingNumber(text) - 1);
}

}  // namespace

std::string detectionFieldsRefusal(const DetectionFields& f, int columns) {
  if (columns < 1) return "VPD pre-process needs data: open a data file first.";
  const std::string range = "a column number from 1 to " + std::to_string(columns) + ".";
  const int16_t vpd = columnIndexFrom(f.vpd);
  if (vpd < 0 || vpd >= columns) return "The VPD column must be " + range;
  const int16_t par = columnIndexFrom(f.par);
  if (par < 0 || par >= columns) return "The PAR column must be " + range;
  if (!isNumberText(f.vpdLimit)) return "The VPD limit must be a number.";
  if (!isNumberText(f.parLimit)) return "The PAR limit must be a number.";
  // The detection adds to lullTime; keep it clear of the 32-bit limit.
  const double lull = isNumberText(f.lullTime) ? roundHalfEven(leadingNumber(f.lullTime)) : -1;
  if (!(lull >= 0 && lull <= double(std::numeric_limits<int32_t>::max() - 2)))
    return "The minimum time intervals must be a whole number of 0 or more.";
  return {};
}

DetectionParams detectionParamsOf(const DetectionFields& f) {
  DetectionParams p;
  p.vpdCol = columnIndexFrom(f.vpd);
  p.parCol = columnIndexFrom(f.par);
  p.vpdLimit = float(leadingNumber(f.vpdLimit));
  p.parLimit = float(leadingNumber(f.parLimit));
  p.lullTime = roundToInt32(leadingNumber(f.lullTime));
  return p;
}

}  // namespace xylo
