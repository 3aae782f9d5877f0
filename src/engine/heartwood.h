#pragma once
// A probe partly in heartwood: only its sapwood share senses the flow, and the heartwood part
// reads as zero flow all day. The reading is corrected before K (Clearwater et al. 1999):
// with a the sapwood share of the probe and b = 1 - a, dT_sw = (dT - b dTmax) / a.

#include <cmath>

namespace xylo {

inline constexpr double kDefaultProbeLengthMm = 20;

// The sapwood share of a probe of `probeLengthMm` with `sapwoodInReachMm` of sapwood; 1 when the
// sapwood reaches past the probe or its depth is not known (NaN).
inline double sapwoodShareOf(double probeLengthMm, double sapwoodInReachMm) {
  if (!(probeLengthMm > 0) || std::isnan(sapwoodInReachMm)) return 1;
  const double share = sapwoodInReachMm / probeLengthMm;
  return share < 1 ? share : 1.0;
}

// The reading of the sapwood part; a share of 1 or more means no correction.
inline double sapwoodReading(double dT, double dTmax, double share) {
  if (!(share < 1)) return dT;
  return (dT - (1 - share) * dTmax) / share;
}

}  // namespace xylo
