#pragma once
// The calibration dialog (Tools > Calibration...) without widgets: the experiments as rows, the
// curves, band and points to plot with the current column's K range, the heartwood share typed
// in its fields (or given by the probe table beside the data file) and the columns it applies to.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/seams.h"
#include "engine/calibration.h"
#include "engine/calibration_conversion.h"
#include "engine/probes.h"
#include "workspace/workspace.h"

namespace xylo {

inline constexpr const char* kCalibrationHeaders[] = {"Study", "Species", "Wood", "n", "a", "b"};

// One row per experiment: the texts as kCalibrationHeaders (a and b with four significant digits).
std::vector<std::vector<std::string>> calibrationRows(const std::vector<CalibrationExperiment>& table);

using PlotPoint = std::pair<double, double>;  // K, sap flux density (cm3 cm-2 h-1)

// What the dialog's plot shows: each selected curve, the combined mean with its band, the
// selected experiments' points, the axes' ends and the K range of the current column.
struct CalibrationPlot {
  std::vector<std::vector<PlotPoint>> curves;
  std::vector<PlotPoint> mean, low, high;
  std::vector<PlotPoint> points;
  double kMax = 1, fluxMax = 1;
  double columnKLow = 0, columnKHigh = 0;  // 0, 0: no K in the column
};
CalibrationPlot calibrationPlot(const std::vector<const CalibrationExperiment*>& experiments,
                                const CombinedCalibration& combined, std::pair<double, double> columnK,
                                int samples = 100);

// The smallest and largest K of a column's readings against its baseline with the sapwood share;
// 0, 0 when it has none.
std::pair<double, double> columnKRange(const Series& series, int col, double sapwoodShare);

// The sapwood share of the dialog's fields (probe length and sapwood in reach, mm; an empty
// sapwood field: no correction), or the message to show.
struct ShareCheck {
  std::optional<double> share;
  std::string message;
};
ShareCheck sapwoodShareOfFields(const std::string& lengthText, const std::string& sapwoodText);

// The columns the dialog applies to: the current column, or every probe column; none when the
// current column is not one.
std::vector<int> calibrationColumns(const Workspace& ds, bool all);

// The probe table beside the window's data file (<name>.probes.csv), when there is one that reads.
std::optional<ProbeTable> probeTableBeside(const Workspace& ds);

// Each column's sapwood share: the probe table's where it gives one, else `typed`.
std::vector<double> sapwoodShares(const Workspace& ds, const std::vector<int>& columns, double typed,
                                  const std::optional<ProbeTable>& probes);

// The warning after a conversion whose K went beyond the curves' points: per such column its
// share of steps; empty when none did.
std::string beyondRangeText(const Series& series, const CalibrationConversion& conversion,
                            const CombinedCalibration& calibration);

// The user's calibration files kept in the settings (one path a line under kCalibrationFilesKey),
// in the order they were added, each once.
inline constexpr const char* kCalibrationFilesKey = "CalibrationFiles";
std::vector<std::string> keptCalibrationFiles(const Settings& settings);
void keepCalibrationFile(Settings& settings, const std::string& path);

// A user's calibration file read and fitted (pipeline/calibration_step.h's unit from its header),
// or why it was refused.
CalibrationTable readCalibrationFile(const std::string& path);

}  // namespace xylo
