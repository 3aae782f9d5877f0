#pragma once
// Calibration curves SFD = a K^b: the published experiments shipped with the program (Flo et al.
// 2019, 42 study x species experiments, a in cm3 cm-2 h-1), fitted by unweighted least squares
// when first asked for, the user's own calibration file fitted the same way, and a choice of
// curves combined into one conversion with a band.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xylo {

// The start of every fit: Granier's curve in cm3 cm-2 h-1 (119e-6 m3 m-2 s-1 = 42.84 cm3 cm-2 h-1).
inline constexpr double kCalibrationStartA = 42.84;
inline constexpr double kCalibrationStartB = 1.231;
// 1 cm3 cm-2 h-1 in g m-2 s-1.
inline constexpr double kCm3PerCm2PerHour = 1e4 / 3600;

struct PowerCurve {
  double a = 0, b = 0;
  double at(double k) const;  // 0 for K <= 0
};

struct PowerFit {
  bool ok = false;
  PowerCurve curve;
  double residualSd = 0;  // sqrt(residual sum of squares / (n - 2))
  int n = 0;
};

// SFD = a K^b fitted to the points by least squares (Levenberg-Marquardt from the start given).
PowerFit fitPowerCurve(const std::vector<double>& k, const std::vector<double>& sfd, double startA,
                       double startB);

struct CalibrationExperiment {
  std::string study, species, genus, wood;
  std::vector<double> k, sfd;  // sfd in cm3 cm-2 h-1
  PowerFit fit;
};

struct CalibrationTable {
  bool ok = false;
  std::string message;  // why the text was refused
  std::vector<CalibrationExperiment> experiments;
};

// The experiments of a CSV with the database's columns (Study, Genus, Species, Wood_porosity, k,
// SFD_cm3cm2h; others ignored): one per study and species, in the order they first appear, each
// fitted.
CalibrationTable readCalibrationTable(std::string_view csv);

// The shipped experiments, read and fitted once on first use (from any thread).
const std::vector<CalibrationExperiment>& calibrationDatabase();

// The user's calibration: two columns, K and sap flux density (a header line is skipped when its
// fields are not numbers), comma, semicolon, tab or blank separated; the flux in a unit whose factor
// to cm3 cm-2 h-1 is given. One experiment named `name`, fitted as the database's are.
CalibrationTable readUserCalibration(std::string_view text, double toCm3PerCm2PerHour,
                                     const std::string& name);

// What --calibration chooses: all experiments, or those of one species, genus, wood porosity or
// study (names in any case), or a user's file.
struct CalibrationChoice {
  enum class Kind { All, Species, Genus, Wood, Study, File };
  Kind kind = Kind::All;
  std::string name;          // the name or the file's path
  std::string text() const;  // as typed: "all", "species:Fagus sylvatica"
};
std::optional<CalibrationChoice> calibrationChoiceFromText(const std::string& text);

// The experiments of `table` a choice selects (File: none; the caller reads the file).
std::vector<const CalibrationExperiment*> selectExperiments(const std::vector<CalibrationExperiment>& table,
                                                            const CalibrationChoice& choice);

// Selected curves as one conversion: the mean of their predictions at each K, and the 2.5 % and
// 97.5 % of the predictions as a band. A single experiment takes its band from 100 bootstrap
// resamples of its points (fixed seed).
struct CombinedCalibration {
  std::vector<PowerCurve> curves;      // the selected fits
  std::vector<PowerCurve> bandCurves;  // the curves the band is made of
  std::vector<std::string> names;      // "study: species" per curve
  double kLow = 0, kHigh = 0;          // the K range of the selected points
  std::string description;             // what the column's record says

  bool empty() const { return curves.empty(); }
  double mean(double k) const;
  // The band's 2.5 % and 97.5 % at K.
  void band(double k, double& low, double& high) const;
};
inline constexpr int kBootstrapResamples = 100;
inline constexpr uint64_t kBootstrapSeed = 20190301;
CombinedCalibration combineCalibrations(const std::vector<const CalibrationExperiment*>& experiments,
                                        const std::string& description);

// The mean and band of a combined calibration at K, from a table over ln K up to kMax (exact
// above it and below its first node): converting millions of steps then costs a lookup each.
class CalibrationLookup {
public:
  CalibrationLookup(const CombinedCalibration& calibration, double kMax, int nodes = 1 << 16);
  void at(double k, double& mean, double& low, double& high) const;
  double meanAt(double k) const;

private:
  const CombinedCalibration* calibration_;
  double lnFirst_ = 0, step_ = 1, lnLast_ = 0;
  std::vector<double> mean_, low_, high_;  // ln of the value at each node
  bool single_ = false;
};

// The mean and covariance of (ln a, b) of curves, for drawing calibrations jointly.
struct CurveSpread {
  int n = 0;
  double meanLogA = 0, meanB = 0;
  double varLogA = 0, varB = 0, covariance = 0;  // sample (n - 1)
  double sdLogA() const;
  double sdB() const;
  double correlation() const;
};
CurveSpread curveSpread(const std::vector<PowerCurve>& curves);

// The fitted experiments as CSV: study,species,genus,wood,n,a,b,residual_sd.
std::string calibrationFitsCsv(const std::vector<const CalibrationExperiment*>& experiments);

}  // namespace xylo
