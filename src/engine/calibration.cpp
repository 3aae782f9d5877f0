/*
 * Turns tables of K against sap flux density into fitted power curves and joins a chosen set of
 * them into one conversion with a band. Text is cut into lines and fields, grouped into
 * experiments and fitted by damped least squares; a choice then picks from the fitted experiments,
 * their curves are gathered with a spread around them, and a table over ln K makes repeated
 * conversion cheap. Selections and lookups keep pointers to what they were built from, so the
 * experiments and the combined calibration must stay in place while those are used. K at or below
 * 0 gives a flux of 0 throughout.
 */
#include "engine/calibration.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <utility>

#include "core/parallel.h"
#include "engine/text_fields.h"

namespace xylo {

// The shipped table comes as bytes plus a separate length; it is read by pointer and size, so no
// terminating zero is relied on.
extern const unsigned char kCalibrationDatabaseCsv[];
extern const std::size_t kCalibrationDatabaseCsvSize;

namespace {

// The sum of squares and, when wanted, the normal equations of a K^b at (a, b).
struct Normal {
  // Residuals are data minus prediction, so the solved step is added to a and b. The matrix is
  // symmetric and its off-diagonal term is stored once.
  double rss = 0;
  double jtj[3] = {0, 0, 0};  // aa, ab, bb
  double jtr[2] = {0, 0};
};

Normal normalAt(const std::vector<double>& k, const std::vector<double>& y, double a, double b) {
  Normal n;
  for (std::size_t i = 0; i < k.size(); ++i) {
    // K = 0 predicts 0 whatever a and b are: d/da = 0, d/db = a K^b ln K -> 0.
    const double kb = k[i] > 0 ? std::pow(k[i], b) : 0.0;
    const double da = kb;
    const double db = k[i] > 0 ? a * kb * std::log(k[i]) : 0.0;
    const double r = y[i] - a * kb;
    n.rss += r * r;
    n.jtj[0] += da * da;
    n.jtj[1] += da * db;
    n.jtj[2] += db * db;
    n.jtr[0] += da * r;
    n.jtr[1] += db * r;
  }
  return n;
}

// The sum of squares alone, for trying a step without the cost of logarithms and derivatives. It
// must predict exactly as normalAt does, because the two sums are compared to accept or refuse the
// step.
double rssAt(const std::vector<double>& k, const std::vector<double>& y, double a, double b) {
  double rss = 0;
  for (std::size_t i = 0; i < k.size(); ++i) {
    const double r = y[i] - (k[i] > 0 ? a * std::pow(k[i], b) : 0.0);
    rss += r * r;
  }
  return rss;
}

// A counter-based stream: the same draws on every machine and thread.
uint64_t mix(uint64_t z) {
  // No state is kept: the result depends on the argument alone, so draws can be made in any order.
  // Unsigned arithmetic wraps by definition, and that wrapping is part of the result.
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Linear interpolation between order statistics. With 100 values and p = 0.025, h = 99 * 0.025 =
// 2.475, which gives v[2] + 0.475 * (v[3] - v[2]). The values must be in ascending order and there
// must be at least one, since size() - 1 would wrap on an empty vector.
double quantileOfSorted(const std::vector<double>& v, double p) {
  const double h = double(v.size() - 1) * p;
  const std::size_t lo = std::size_t(std::floor(h));
  // Reached for p = 1 or a single value, where there is no upper neighbour to interpolate towards.
  if (lo + 1 >= v.size()) return v.back();
  return v[lo] + (h - double(lo)) * (v[lo + 1] - v[lo]);
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

std::vector<std::string> splitFields(std::string_view line, char delimiter) {
  return splitTrimmed(line, delimiter, trimmed);
}

bool numberOf(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars does not accept a leading plus sign, so it is stepped over first.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // The whole field has to be consumed, so "12abc" is refused, and isfinite turns away "nan" and
  // "inf", which std::from_chars would parse.
  return first != last && ec == std::errc() && end == last && std::isfinite(value);
}

// The lines are views into the text passed in, which must outlive them. Lines of nothing but
// blanks are dropped, and a carriage return before the line feed is removed.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!trimmed(line).empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// One experiment's start: Paudel et al. (2013)'s peach reaches its minimum only from a = 100.
double startAOf(const CalibrationExperiment& e) {
  // rfind with position 0 tests for a prefix, so whatever follows the name in the study field does
  // not matter; the species must match exactly.
  return e.study.rfind("Paudel", 0) == 0 && e.species == "Prunus persica" ? 100.0 : kCalibrationStartA;
}

}  // namespace

double PowerCurve::at(double k) const {
  return k > 0 ? a * std::pow(k, b) : 0.0;
}

// Each round solves the damped normal equations for a step and keeps it only if the sum of squares
// does not grow. Fewer than two points or vectors of unequal length return with ok false.
// Otherwise ok says that a and b are finite, not that the iteration converged.
PowerFit fitPowerCurve(const std::vector<double>& k, const std::vector<double>& sfd, double startA,
                       double startB) {
  PowerFit fit;
  fit.n = int(std::min(k.size(), sfd.size()));
  if (fit.n < 2 || k.size() != sfd.size()) return fit;
  double a = startA, b = startB;
  double lambda = 1e-3;
  Normal n = normalAt(k, sfd, a, b);
  for (int iteration = 0; iteration < 500; ++iteration) {
    bool stepped = false;
    for (int tries = 0; tries < 60 && !stepped; ++tries) {
      // Marquardt's scaling: the damping follows each parameter's own curvature.
      const double m00 = n.jtj[0] * (1 + lambda), m11 = n.jtj[2] * (1 + lambda), m01 = n.jtj[1];
      const double det = m00 * m11 - m01 * m01;
      // A singular matrix gives no step; more damping is tried instead. The negated comparison
      // also catches a determinant that is NaN.
      if (!(std::fabs(det) > 0)) {
        lambda *= 10;
        continue;
      }
      const double da = (m11 * n.jtr[0] - m01 * n.jtr[1]) / det;
      const double db = (m00 * n.jtr[1] - m01 * n.jtr[0]) / det;
      const double rss = rssAt(k, sfd, a + da, b + db);
      // An overflowing or NaN trial is refused like a worse one, and the damping grows tenfold,
      // which shortens the next step. An accepted step divides it by ten, so lambda goes from 1e-3
      // to 1e-4, with a floor of 1e-12 so that it can still grow again.
      if (std::isfinite(rss) && rss <= n.rss) {
        const double before = n.rss;
        a += da;
        b += db;
        n = normalAt(k, sfd, a, b);
        lambda = std::max(lambda / 10, 1e-12);
        stepped = true;
        const bool small = std::fabs(da) <= 1e-12 * (std::fabs(a) + 1e-12) &&
                           std::fabs(db) <= 1e-12 * (std::fabs(b) + 1e-12);
        // Setting the counter to its limit ends the outer loop; stepped, already true, ends the
        // inner one.
        if (small || before - rss <= 1e-16 * before) iteration = 500;
      } else {
        lambda *= 10;
      }
    }
    if (!stepped) break;
  }
  fit.curve = {a, b};
  fit.ok = std::isfinite(a) && std::isfinite(b);
  // Two parameters use up two degrees of freedom, so with exactly two points there is nothing left
  // to estimate the scatter from and 0 is reported.
  fit.residualSd = fit.n > 2 ? std::sqrt(n.rss / double(fit.n - 2)) : 0.0;
  return fit;
}

CalibrationTable readCalibrationTable(std::string_view csv) {
  CalibrationTable table;
  const std::vector<std::string_view> lines = linesOf(csv);
  if (lines.empty()) {
    table.message = "The calibration table is empty.";
    return table;
  }
  const std::vector<std::string> header = splitFields(lines[0], ',');
  auto column = [&](const char* name) -> int {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (lowerText(header[i]) == lowerText(name)) return int(i);
    return -1;
  };
  const int study = column("Study"), genus = column("Genus"), species = column("Species"),
            wood = column("Wood_porosity"), k = column("k"), sfd = column("SFD_cm3cm2h");
  // Genus and Wood_porosity may be absent: their column index stays -1 and the field lambda then
  // yields an empty string.
  if (study < 0 || species < 0 || k < 0 || sfd < 0) {
    table.message = "The calibration table needs the columns Study, Species, k and SFD_cm3cm2h.";
    return table;
  }
  // Maps study and species to a position in the vector rather than a pointer, because push_back
  // may move the experiments. Rows of one experiment therefore need not be adjacent.
  std::map<std::pair<std::string, std::string>, std::size_t> index;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> f = splitFields(lines[l], ',');
    auto field = [&](int c) {
      return c >= 0 && std::size_t(c) < f.size() ? f[std::size_t(c)] : std::string();
    };
    double kv = 0, sv = 0;
    // A row without two finite numbers is left out before its experiment is looked up, so it
    // cannot create an experiment without points.
    if (!numberOf(field(k), kv) || !numberOf(field(sfd), sv)) continue;
    const auto key = std::make_pair(field(study), field(species));
    auto found = index.find(key);
    if (found == index.end()) {
      found = index.emplace(key, table.experiments.size()).first;
      CalibrationExperiment e;
      e.study = key.first;
      e.species = key.second;
      e.genus = field(genus);
      e.wood = field(wood);
      table.experiments.push_back(std::move(e));
    }
    CalibrationExperiment& e = table.experiments[found->second];
    e.k.push_back(kv);
    e.sfd.push_back(sv);
  }
  for (CalibrationExperiment& e : table.experiments)
    e.fit = fitPowerCurve(e.k, e.sfd, startAOf(e), kCalibrationStartB);
  table.ok = !table.experiments.empty();
  if (!table.ok) table.message = "The calibration table has no points.";
  return table;
}

const std::vector<CalibrationExperiment>& calibrationDatabase() {
  // Initialization of a local static runs once even when several threads arrive together; the
  // others wait. The vector then lives until the program ends, so pointers selected from it stay
  // valid.
  static const std::vector<CalibrationExperiment> database = [] {
    const std::string_view text(reinterpret_cast<const char*>(kCalibrationDatabaseCsv),
                                kCalibrationDatabaseCsvSize);
    return readCalibrationTable(text).experiments;
  }();
  return database;
}

CalibrationTable readUserCalibration(std::string_view text, double toCm3PerCm2PerHour,
                                     const std::string& name) {
  CalibrationTable table;
  CalibrationExperiment e;
  e.study = name;
  e.species = "";
  for (std::string_view line : linesOf(text)) {
    // The separator is chosen line by line, a comma before all others, so numbers have to be
    // written with a decimal point.
    const char delimiter = line.find(',') != std::string_view::npos    ? ','
                           : line.find(';') != std::string_view::npos  ? ';'
                           : line.find('\t') != std::string_view::npos ? '\t'
                                                                       : ' ';
    std::vector<std::string> f = splitFields(line, delimiter);
    // Runs of blanks produce empty fields; removing them makes "0.5   12" two fields. Fields after
    // the second are ignored.
    f.erase(std::remove(f.begin(), f.end(), std::string()), f.end());
    double kv = 0, sv = 0;
    if (f.size() < 2 || !numberOf(f[0], kv) || !numberOf(f[1], sv)) {
      // Unreadable lines are passed over only until the first point has been read; after that one
      // of them refuses the whole file.
      if (e.k.empty()) continue;  // a header
      table.message = "The line \"" + std::string(line) + "\" of the calibration file is not K and a flux.";
      return table;
    }
    e.k.push_back(kv);
    // The factor multiplies the file's flux: a value of 10 in g m-2 s-1 with the factor 0.36 is
    // stored as 3.6.
    e.sfd.push_back(sv * toCm3PerCm2PerHour);
  }
  if (e.k.size() < 3) {
    table.message = "The calibration file needs at least three points of K and sap flux density.";
    return table;
  }
  e.fit = fitPowerCurve(e.k, e.sfd, kCalibrationStartA, kCalibrationStartB);
  if (!e.fit.ok) {
    table.message = "a K^b could not be fitted to the calibration file.";
    return table;
  }
  table.experiments.push_back(std::move(e));
  table.ok = true;
  return table;
}

std::string CalibrationChoice::text() const {
  switch (kind) {
    case Kind::All:
      return "all";
    case Kind::Species:
      return "species:" + name;
    case Kind::Genus:
      return "genus:" + name;
    case Kind::Wood:
      return "wood:" + name;
    case Kind::Study:
      return "study:" + name;
    case Kind::File:
      return "file:" + name;
  }
  return {};
}

std::optional<CalibrationChoice> calibrationChoiceFromText(const std::string& text) {
  if (lowerText(trimmed(text)) == "all") return CalibrationChoice{};
  // Only the first colon separates, so a path such as "file:C:\data.csv" keeps its own colon.
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string kind = lowerText(trimmed(text.substr(0, colon)));
  const std::string name = trimmed(text.substr(colon + 1));
  if (name.empty()) return std::nullopt;
  using K = CalibrationChoice::Kind;
  // A path is kept as typed, including blanks at its ends, while the other names are trimmed.
  for (const auto& [word, k] :
       {std::pair{"species", K::Species}, std::pair{"genus", K::Genus}, std::pair{"wood", K::Wood},
        std::pair{"study", K::Study}, std::pair{"file", K::File}})
    if (kind == word) return CalibrationChoice{k, kind == "file" ? text.substr(colon + 1) : name};
  return std::nullopt;
}

// The result points into the table, which must neither be destroyed nor grow while it is in use.
// Experiments whose fit failed are left out even when the choice names them.
std::vector<const CalibrationExperiment*> selectExperiments(const std::vector<CalibrationExperiment>& table,
                                                            const CalibrationChoice& choice) {
  using K = CalibrationChoice::Kind;
  std::vector<const CalibrationExperiment*> chosen;
  const std::string name = lowerText(choice.name);
  for (const CalibrationExperiment& e : table) {
    bool take = false;
    switch (choice.kind) {
      case K::All:
        take = true;
        break;
      case K::Species:
        take = lowerText(e.species) == name;
        break;
      case K::Genus:
        take = lowerText(e.genus) == name;
        break;
      case K::Wood:
        take = lowerText(e.wood) == name;
        break;
      case K::Study:
        take = lowerText(e.study) == name;
        break;
      case K::File:
        break;
    }
    if (take && e.fit.ok) chosen.push_back(&e);
  }
  return chosen;
}

double CombinedCalibration::mean(double k) const {
  if (curves.empty()) return 0;
  double sum = 0;
  for (const PowerCurve& c : curves) sum += c.at(k);
  return sum / double(curves.size());
}

void CombinedCalibration::band(double k, double& low, double& high) const {
  std::vector<double> values;
  values.reserve(bandCurves.size());
  for (const PowerCurve& c : bandCurves) values.push_back(c.at(k));
  // With no curves for a band it collapses onto the mean.
  if (values.empty()) {
    low = high = mean(k);
    return;
  }
  std::sort(values.begin(), values.end());
  low = quantileOfSorted(values, 0.025);
  high = quantileOfSorted(values, 0.975);
}

CombinedCalibration combineCalibrations(const std::vector<const CalibrationExperiment*>& experiments,
                                        const std::string& description) {
  CombinedCalibration c;
  c.description = description;
  // Infinite starting limits let the first K replace both; they are set to 0 at the end if no
  // curve was selected.
  c.kLow = std::numeric_limits<double>::infinity();
  c.kHigh = -std::numeric_limits<double>::infinity();
  for (const CalibrationExperiment* e : experiments) {
    c.curves.push_back(e->fit.curve);
    c.names.push_back(e->species.empty() ? e->study : e->study + ": " + e->species);
    for (double k : e->k) {
      c.kLow = std::min(c.kLow, k);
      c.kHigh = std::max(c.kHigh, k);
    }
  }
  if (experiments.size() == 1) {
    const CalibrationExperiment& e = *experiments.front();
    const std::size_t n = e.k.size();
    std::vector<double> k(n), y(n);
    // Points are drawn with replacement, K and flux together, and refitted from the original fit.
    // A draw depends only on the seed, the resample and the position, so the same points give the
    // same band on each run. Resamples whose fit fails are dropped.
    for (int r = 0; r < kBootstrapResamples; ++r) {
      for (std::size_t i = 0; i < n; ++i) {
        const uint64_t draw = mix(mix(kBootstrapSeed ^ uint64_t(r)) + i);
        const std::size_t j = std::size_t(draw % n);
        k[i] = e.k[j];
        y[i] = e.sfd[j];
      }
      const PowerFit fit = fitPowerCurve(k, y, e.fit.curve.a, e.fit.curve.b);
      if (fit.ok) c.bandCurves.push_back(fit.curve);
    }
  } else {
    c.bandCurves = c.curves;
  }
  if (c.curves.empty()) c.kLow = c.kHigh = 0;
  return c;
}

// Keeps a pointer to the calibration, which must outlive the lookup. A kMax that is not positive
// and finite, or fewer than two nodes, leaves the tables empty, and each query is then computed
// exactly.
CalibrationLookup::CalibrationLookup(const CombinedCalibration& calibration, double kMax, int nodes)
    : calibration_(&calibration) {
  single_ = calibration.curves.size() == 1;
  if (!(kMax > 0) || !std::isfinite(kMax) || nodes < 2) return;
  // Below a hundred-millionth of the largest K the flux is exact again (and next to nothing).
  lnLast_ = std::log(kMax);
  lnFirst_ = lnLast_ - std::log(1e8);
  // Nodes are evenly spaced in ln K: with 65536 of them the step is ln(1e8) / 65535, about
  // 0.00028, so neighbouring K differ by about 0.03 %.
  step_ = (lnLast_ - lnFirst_) / double(nodes - 1);
  mean_.resize(std::size_t(nodes));
  low_.resize(std::size_t(nodes));
  high_.resize(std::size_t(nodes));
  // Each node sorts the curves' predictions: blocks of nodes go to every core.
  constexpr std::size_t kBlock = 2048;
  const std::size_t count = std::size_t(nodes);
  // The block count is rounded up to cover a partial last block. Each block writes only its own
  // indices, so the threads need no lock.
  parallelFor((count + kBlock - 1) / kBlock, [&](std::size_t block) {
    for (std::size_t i = block * kBlock; i < std::min(count, (block + 1) * kBlock); ++i) {
      const double k = std::exp(lnFirst_ + step_ * double(i));
      mean_[i] = calibration.mean(k);
      calibration.band(k, low_[i], high_[i]);
    }
  });
}

void CalibrationLookup::at(double k, double& mean, double& low, double& high) const {
  if (!(k > 0)) {
    mean = low = high = 0;
    return;
  }
  const double t = (std::log(k) - lnFirst_) / step_;
  // Outside the table, or without one, the exact calculation is used. The upper test also
  // guarantees that node i + 1 exists; !(t >= 0) catches NaN as well.
  if (mean_.empty() || !(t >= 0) || t >= double(mean_.size() - 1)) {
    mean = calibration_->mean(k);
    calibration_->band(k, low, high);
    return;
  }
  const std::size_t i = std::size_t(t);
  const double f = t - double(i);
  // For t = 10.25 the result is 0.75 of node 10 plus 0.25 of node 11. A single curve's mean is
  // evaluated directly, while its band still comes from the table.
  mean = single_ ? calibration_->curves.front().at(k) : mean_[i] + f * (mean_[i + 1] - mean_[i]);
  low = low_[i] + f * (low_[i + 1] - low_[i]);
  high = high_[i] + f * (high_[i + 1] - high_[i]);
}

// Gives the same mean as at() without the band, and for a single curve needs neither the logarithm
// nor the table. Changes to the range tests belong in both.
double CalibrationLookup::meanAt(double k) const {
  if (!(k > 0)) return 0;
  if (single_) return calibration_->curves.front().at(k);
  const double t = (std::log(k) - lnFirst_) / step_;
  if (mean_.empty() || !(t >= 0) || t >= double(mean_.size() - 1)) return calibration_->mean(k);
  const std::size_t i = std::size_t(t);
  const double f = t - double(i);
  return mean_[i] + f * (mean_[i + 1] - mean_[i]);
}

double CurveSpread::sdLogA() const {
  return std::sqrt(varLogA);
}
double CurveSpread::sdB() const {
  return std::sqrt(varB);
}
double CurveSpread::correlation() const {
  // Without spread in one of the two parameters the quotient would be 0 / 0, so 0 is returned.
  return varLogA > 0 && varB > 0 ? covariance / std::sqrt(varLogA * varB) : 0.0;
}

// Each curve must have a > 0, since its logarithm is taken. One curve gives means with zero
// variances; none gives all zeros.
CurveSpread curveSpread(const std::vector<PowerCurve>& curves) {
  CurveSpread s;
  s.n = int(curves.size());
  if (curves.empty()) return s;
  for (const PowerCurve& c : curves) {
    s.meanLogA += std::log(c.a);
    s.meanB += c.b;
  }
  s.meanLogA /= double(s.n);
  s.meanB /= double(s.n);
  if (s.n < 2) return s;
  for (const PowerCurve& c : curves) {
    const double x = std::log(c.a) - s.meanLogA, y = c.b - s.meanB;
    s.varLogA += x * x;
    s.varB += y * y;
    s.covariance += x * y;
  }
  s.varLogA /= double(s.n - 1);
  s.varB /= double(s.n - 1);
  s.covariance /= double(s.n - 1);
  return s;
}

std::string calibrationFitsCsv(const std::vector<const CalibrationExperiment*>& experiments) {
  // A field with a comma or quote is wrapped in quotes and its inner quotes are doubled: a "b"
  // becomes "a ""b""".
  auto quoted = [](const std::string& s) {
    if (s.find_first_of(",\"") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  std::string text = "study,species,genus,wood,n,a,b,residual_sd\n";
  char numbers[128];
  for (const CalibrationExperiment* e : experiments) {
    std::snprintf(numbers, sizeof numbers, "%d,%.10g,%.10g,%.10g", e->fit.n, e->fit.curve.a, e->fit.curve.b,
                  e->fit.residualSd);
    text += quoted(e->study) + "," + quoted(e->species) + "," + quoted(e->genus) + "," + quoted(e->wood) +
            "," + numbers + "\n";
  }
  return text;
}

}  // namespace xylo
