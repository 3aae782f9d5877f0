#pragma once
// Sap flux density a K^b with K = B/X - 1: the built-in conversion, the default equation and the
// uncertainty run's drawn calibrations all convert through this one function.

#include <cmath>
#include <string>
#include <utility>

#include "core/numbers.h"
#include "core/series.h"

namespace xylo {

// The calibration of the built-in conversion and of the default equation (core/series.h's
// kDefaultEquation reads as these).
inline constexpr double kBuiltInA = 119;
inline constexpr double kBuiltInExponent = 1.23;

// A reading at or above its baseline is zero flow: it is lowered to its baseline. No "Baseline is
// high" message, as the automatic mode converts.
inline double loweredToBaseline(double x, double b) {
  return x > b ? b : x;
}

// K = B/X - 1 of a reading X > 0 and its baseline B > 0, the reading lowered to its baseline.
inline double builtInK(double x, double b) {
  return b / loweredToBaseline(x, b) - 1;
}

// a K^b as the automatic mode converts: `blank` for X <= 0 or B <= 0 and for a result that is not
// finite; a reading at or above its baseline is zero flow.
inline double sapFluxDensity(double x, double b, double a, double exponent, double blank) {
  if (x <= 0 || b <= 0) return blank;
  const double k = builtInK(x, b);
  // Zero flow needs no power: 0^b is 0.
  return k == 0 ? 0.0 : storedResult(a * std::pow(k, exponent), blank);
}

// What a column's record says of the built-in conversion; its output is in g m-2 s-1.
inline constexpr const char* kBuiltInConversion = "built-in 119*((B/X)-1)^1.23";

// The record of a column whose baseline `baseline` laid and that the built-in conversion
// converted.
inline void recordBuiltIn(ColumnRecord& record, std::string baseline) {
  record.baseline = std::move(baseline);
  record.conversion = kBuiltInConversion;
  record.unitId = "g/m2/s";
  record.unitLabel = "g m-2 s-1";
  record.unitFactor = 1;
}

}  // namespace xylo
