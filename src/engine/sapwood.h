#pragma once
// A tree's sapwood: its area from DBH, bark thickness and sapwood depth, or from DBH alone
// through an allometry sapwood area = alpha DBH^beta fitted per species (the shipped trees of
// Pappas et al., or the user's own file of the same columns); and the radial profile that turns
// probes at several depths into the tree's water use.

#include <string>
#include <string_view>
#include <vector>

namespace xylo {

// pi (DBH/2 - bark)^2 - pi (DBH/2 - bark - sapwood)^2, in cm2 from cm; the whole stem inside the
// bark when the sapwood reaches the centre.
double sapwoodAreaCm2(double dbhCm, double barkCm, double sapwoodCm);

// The sapwood depth (cm) that gives `areaCm2` inside the bark.
double sapwoodDepthOfArea(double dbhCm, double barkCm, double areaCm2);

struct SapwoodAllometry {
  std::string species;
  int n = 0;
  double alpha = 0, beta = 0;  // cm2 from cm
  double rSquared = 0;         // of ln area on ln DBH
  double at(double dbhCm) const;
};

struct AllometryTable {
  bool ok = false;
  std::string message;
  std::vector<SapwoodAllometry> species;  // in the order they first appear
};

// Fits ln(area) = ln(alpha) + beta ln(DBH) by least squares per species to a CSV with the columns
// Species, DBH_cm and Saparea_cm2 (or Bark_cm and Sap_cm, from which the area is computed).
AllometryTable readSapwoodAllometry(std::string_view csv);

// The shipped fits, made once on first use.
const std::vector<SapwoodAllometry>& sapwoodAllometries();

// The fit of a species (any case) in `table`, or null.
const SapwoodAllometry* allometryOf(const std::vector<SapwoodAllometry>& table, const std::string& species);

// One probe of a radial profile: its depth below the cambium (cm, the middle of the probe's
// reach) and its flux (any unit).
struct ProfilePoint {
  double depthCm = 0;
  double flux = 0;
};

// The annuli the probes stand for: each probe's annulus runs between the midpoints of its
// neighbours' depths, the outermost from the cambium, the deepest to the inner sapwood boundary.
// Areas in cm2 in the order of `depthsCm` (need not be sorted).
std::vector<double> annulusAreasCm2(const std::vector<double>& depthsCm, double radiusInBarkCm,
                                    double sapwoodCm);

// Ford et al. (2004): flux(x) = a exp(-(x - x0)^2 / (2 s^2)) over the depth x, fitted to three or
// more probes (through ln flux, quadratic in x). `ok` is false when the points make no peak.
struct GaussianProfile {
  bool ok = false;
  double a = 0, x0 = 0, s = 0;
  double at(double depthCm) const;
};
GaussianProfile fitGaussianProfile(const std::vector<ProfilePoint>& points);

// The profile integrated over the sapwood annulus: the sum of flux x area, in flux x cm2.
double integrateProfile(const GaussianProfile& profile, double radiusInBarkCm, double sapwoodCm);

}  // namespace xylo
