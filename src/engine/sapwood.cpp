/*
 * Works out sapwood areas from stem measurements and turns fluxes measured at several depths into
 * one flux sum for the sapwood. An allometry table is read line by line into running sums of
 * logarithms per species, and a power law is fitted from those sums. The shipped table goes
 * through the same reader as a caller's text. For radial profiles there are two independent
 * routes: a ring area for each probe, or a Gaussian fitted to the probes and then integrated over
 * depth. Lengths are in cm and areas in cm2 throughout, and failures are reported through `ok`
 * flags, messages or null rather than exceptions.
 */
#include "engine/sapwood.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <numeric>

#include "engine/text_fields.h"

namespace xylo {

extern const unsigned char kSapwoodAllometryCsv[];
extern const std::size_t kSapwoodAllometryCsvSize;

namespace {

// Strips spaces and quotes from both ends, and a carriage return at the end, so files with Windows
// line ends read the same.
std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '"')) s.remove_suffix(1);
  return std::string(s);
}

// The allometry table is comma-separated with its text fields quoted.
std::vector<std::string> splitFields(std::string_view line) {
  return splitTrimmed(line, ',', trimmed);
}

// The whole text must be one finite number: "12 cm" and an empty field are refused. A refused text
// may still have changed `value`, so use it only after true.
bool numberOf(const std::string& text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Both clamps matter because the radii are squared: a negative inner radius would otherwise cut
// area away, and an outer radius below the inner one gives 0.
double annulus(double outerRadius, double innerRadius) {
  innerRadius = std::max(innerRadius, 0.0);
  outerRadius = std::max(outerRadius, innerRadius);
  return std::numbers::pi * (outerRadius * outerRadius - innerRadius * innerRadius);
}

}  // namespace

// DBH 20, bark 1 and sapwood 3 give radii 9 and 6, so pi (81 - 36) = 141.4 cm2.
double sapwoodAreaCm2(double dbhCm, double barkCm, double sapwoodCm) {
  const double inBark = dbhCm / 2 - barkCm;
  return annulus(inBark, inBark - sapwoodCm);
}

// Inverse of sapwoodAreaCm2: for 20, 1 and 141.4 the inner radius squared is 81 - 45 = 36, so the
// depth is 9 - 6 = 3. An area as large as the stem inside the bark, or larger, gives the full
// radius.
double sapwoodDepthOfArea(double dbhCm, double barkCm, double areaCm2) {
  const double inBark = dbhCm / 2 - barkCm;
  const double inner2 = inBark * inBark - areaCm2 / std::numbers::pi;
  return inner2 > 0 ? inBark - std::sqrt(inner2) : inBark;
}

double SapwoodAllometry::at(double dbhCm) const {
  return dbhCm > 0 ? alpha * std::pow(dbhCm, beta) : 0.0;
}

AllometryTable readSapwoodAllometry(std::string_view csv) {
  AllometryTable table;
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < csv.size();) {
    std::size_t end = csv.find('\n', at);
    if (end == std::string_view::npos) end = csv.size();
    if (!trimmed(csv.substr(at, end - at)).empty()) lines.push_back(csv.substr(at, end - at));
    at = end + 1;
  }
  if (lines.empty()) {
    table.message = "The sapwood table is empty.";
    return table;
  }
  const std::vector<std::string> header = splitFields(lines[0]);
  auto column = [&](const char* name) -> int {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (lowerText(header[i]) == lowerText(name)) return int(i);
    return -1;
  };
  const int species = column("Species"), dbh = column("DBH_cm"), area = column("Saparea_cm2"),
            bark = column("Bark_cm"), sap = column("Sap_cm");
  // A column that is not found is -1. Bark and sapwood depth stand in for the area only when both
  // are there.
  if (species < 0 || dbh < 0 || (area < 0 && (bark < 0 || sap < 0))) {
    table.message =
        "The sapwood table needs the columns Species, DBH_cm and Saparea_cm2 (or Bark_cm and Sap_cm).";
    return table;
  }
  struct Sums {
    double n = 0, x = 0, y = 0, xx = 0, xy = 0, yy = 0;
  };
  std::vector<Sums> sums;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> f = splitFields(lines[l]);
    // A missing column or a short row gives an empty text, which numberOf refuses.
    auto field = [&](int c) {
      return c >= 0 && std::size_t(c) < f.size() ? f[std::size_t(c)] : std::string();
    };
    double d = 0, a = 0, b = 0, s = 0;
    if (!numberOf(field(dbh), d)) continue;
    // The measured area comes first; the row falls back on bark and sapwood depth only where that
    // field holds no number.
    if (!numberOf(field(area), a)) {
      if (!numberOf(field(bark), b) || !numberOf(field(sap), s)) continue;
      a = sapwoodAreaCm2(d, b, s);
    }
    // Both values go through a logarithm, so zero and negative ones are left out.
    if (!(d > 0) || !(a > 0)) continue;
    const std::string name = field(species);
    auto found = std::find_if(table.species.begin(), table.species.end(),
                              [&](const SapwoodAllometry& x) { return x.species == name; });
    if (found == table.species.end()) {
      table.species.push_back(SapwoodAllometry{name});
      // `sums` runs parallel to `table.species`, so both must grow together. The push may move the
      // elements, hence the iterator is taken anew.
      sums.emplace_back();
      found = table.species.end() - 1;
    }
    Sums& z = sums[std::size_t(found - table.species.begin())];
    const double x = std::log(d), y = std::log(a);
    z.n += 1;
    z.x += x;
    z.y += y;
    z.xx += x * x;
    z.xy += x * y;
    z.yy += y * y;
  }
  for (std::size_t i = 0; i < table.species.size(); ++i) {
    const Sums& z = sums[i];
    SapwoodAllometry& s = table.species[i];
    s.n = int(z.n);
    // Sums of squares and products about the means, from the raw sums; n is at least 1 since a
    // species is added only with a usable row.
    const double sxx = z.xx - z.x * z.x / z.n, sxy = z.xy - z.x * z.y / z.n, syy = z.yy - z.y * z.y / z.n;
    if (z.n < 2 || !(sxx > 0)) {
      s.beta = 2;  // one size only: the area grows with the stem's cross-section
      // The curve passes through the mean of the logarithms: a single tree of DBH 10 and area 50
      // gives alpha 50 / 100 = 0.5. rSquared stays 0.
      s.alpha = std::exp(z.y / z.n - 2 * z.x / z.n);
      continue;
    }
    s.beta = sxy / sxx;
    s.alpha = std::exp((z.y - s.beta * z.x) / z.n);
    s.rSquared = syy > 0 ? sxy * sxy / (sxx * syy) : 1.0;
  }
  table.ok = !table.species.empty();
  if (!table.ok) table.message = "The sapwood table has no tree with a DBH and a sapwood area.";
  return table;
}

const std::vector<SapwoodAllometry>& sapwoodAllometries() {
  // A local static is initialised once even when several threads call first, and the reference
  // stays valid until the program ends.
  static const std::vector<SapwoodAllometry> fits = [] {
    return readSapwoodAllometry(std::string_view(reinterpret_cast<const char*>(kSapwoodAllometryCsv),
                                                 kSapwoodAllometryCsvSize))
        .species;
  }();
  return fits;
}

// The pointer points into `table` and lasts only as long as its elements stay in place.
const SapwoodAllometry* allometryOf(const std::vector<SapwoodAllometry>& table, const std::string& species) {
  for (const SapwoodAllometry& s : table)
    if (lowerText(s.species) == lowerText(species)) return &s;
  return nullptr;
}

// With depths 1 and 3, radius 10 and sapwood 5, the boundary lies at 2: the areas are pi (100 -
// 64) and pi (64 - 25), which add up to the whole sapwood ring.
std::vector<double> annulusAreasCm2(const std::vector<double>& depths, double radius, double sapwood) {
  std::vector<std::size_t> order(depths.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depths[a] < depths[b]; });
  std::vector<double> areas(depths.size(), 0);
  double outer = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double inner =
        k + 1 < order.size() ? std::min(sapwood, (depths[order[k]] + depths[order[k + 1]]) / 2) : sapwood;
    // `outer` never moves back, so rings cannot overlap; a probe whose ring would start at the
    // sapwood boundary gets area 0.
    areas[order[k]] = annulus(radius - outer, radius - std::max(inner, outer));
    outer = std::max(inner, outer);
  }
  return areas;
}

double GaussianProfile::at(double x) const {
  return a * std::exp(-(x - x0) * (x - x0) / (2 * s * s));
}

GaussianProfile fitGaussianProfile(const std::vector<ProfilePoint>& points) {
  GaussianProfile g;
  if (points.size() < 3) return g;
  // ln flux = c0 + c1 x + c2 x^2 by least squares (exact through three points).
  double m[3][4] = {};
  for (const ProfilePoint& p : points) {
    // One probe without positive flux has no logarithm and makes the whole fit fail.
    if (!(p.flux > 0)) return g;
    const double x[3] = {1, p.depthCm, p.depthCm * p.depthCm};
    const double y = std::log(p.flux);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += x[r] * x[c];
      m[r][3] += x[r] * y;
    }
  }
  for (int c = 0; c < 3; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    // No usable pivot means no unique parabola, as with every probe at depth 1.
    if (!(std::fabs(m[pivot][c]) > 0)) return g;
    for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[pivot][k]);
    for (int r = 0; r < 3; ++r) {
      if (r == c) continue;
      // The factor is taken before the loop, which overwrites m[r][c]. Clearing the rows above as
      // well leaves a diagonal, so each coefficient is a single division.
      const double f = m[r][c] / m[c][c];
      for (int k = 0; k < 4; ++k) m[r][k] -= f * m[c][k];
    }
  }
  const double c0 = m[0][3] / m[0][0], c1 = m[1][3] / m[1][1], c2 = m[2][3] / m[2][2];
  // Only a parabola that opens downwards has a peak, and the square root below needs c2 < 0.
  if (!(c2 < 0)) return g;
  // Matching the exponent's terms gives s and x0: c1 = 1 and c2 = -0.5 give s = 1 and x0 = 1.
  g.s = std::sqrt(-1 / (2 * c2));
  g.x0 = -c1 / (2 * c2);
  g.a = std::exp(c0 - c1 * c1 / (4 * c2));
  g.ok = std::isfinite(g.a) && std::isfinite(g.x0) && std::isfinite(g.s);
  return g;
}

double integrateProfile(const GaussianProfile& g, double radius, double sapwood) {
  if (!g.ok) return 0;
  // Beyond the centre the circumference would turn negative and take flux away.
  sapwood = std::min(sapwood, radius);
  // Simpson's rule over the depth; the ring at depth x has circumference 2 pi (R - x).
  constexpr int kIntervals = 2000;
  const double h = sapwood / kIntervals;
  double sum = 0;
  for (int i = 0; i <= kIntervals; ++i) {
    const double x = h * i;
    // Weights run 1, 4, 2, ..., 4, 1, which needs an even number of intervals.
    const double w = i == 0 || i == kIntervals ? 1 : (i % 2 ? 4 : 2);
    sum += w * g.at(x) * 2 * std::numbers::pi * (radius - x);
  }
  return sum * h / 3;
}

}  // namespace xylo
