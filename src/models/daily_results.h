#pragma once
// The models of Tools > Daily Results... and Tools > Uncertainty...: the daily metrics of the
// window's data in the output unit of the settings, the table of one probe column, the bar chart
// of its daily totals (with the uncertainty band when there is one) as primitives, the trees of
// the table kept beside the data file, and the uncertainty dialog's fields.

#include <optional>
#include <string>
#include <vector>

#include "core/seams.h"
#include "engine/daily.h"
#include "engine/trees.h"
#include "engine/uncertainty.h"
#include "engine/units.h"
#include "io/reports/tree_report.h"
#include "view/primitives.h"
#include "workspace/workspace.h"

namespace xylo {

// The output unit the settings hold ("OutputUnit"), g m-2 s-1 when it is missing or unknown.
ChosenUnit outputUnitOf(const Settings& settings);
void saveOutputUnit(Settings& settings, const std::string& idOrFactor);

// The daily options of the window: the series' time columns (its row times), every probe column
// but those and a second column, and the unit the probes' records give (`unit` for an output no
// step recorded).
DailyOptions windowDailyOptions(const Workspace& ds, const ChosenUnit& unit);

// Rows of texts with their column headings.
struct TextTable {
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;
};

// One row per day of the metrics' column `column` (an index into metrics.columns); with `shown`,
// the rates converted into that unit for the display (totals stay in kg m-2 d-1).
TextTable dailyTable(const DailyMetrics& metrics, std::size_t column, const ChosenUnit* shown = nullptr);
// One row per day, a column per tree (litres, and per ground area when given).
TextTable treeTable(const TreeWaterUse& use, const DailyMetrics& metrics);

// Bars of the daily totals of `column` over a width x height pane, the band from the 5 % to the
// 95 % quantile over each bar when `band` is given (the same columns and days). With `axes`, the
// bars leave room for a value axis (ticks and "Daily total (kg m⁻² d⁻¹)"), a date axis under
// them (the days that fit, and what their dates count from) and a line that says what the
// whiskers are; without, the bars fill the pane. Okabe-Ito colours.
inline constexpr Rgb kBarColour = okabeIto::kSkyBlue;
inline constexpr Rgb kBandColour = okabeIto::kVermillion;
struct DailyChartAxes {
  float textHeight = 12;  // pixels of one line of text
  std::string dateLabel = "Date (file's clock)";
};
DrawList dailyBars(const DailyMetrics& metrics, std::size_t column, const UncertaintyResult* band,
                   float width, float height, const DailyChartAxes* axes = nullptr);
// The probe columns the daily results leave out as discarded: "Discarded (dead or erratic
// sensors): TC3, TC5", or empty when none is.
std::string discardedColumnsNote(const Series& data);

// The note over a chart with whiskers.
inline constexpr const char* kWhiskerNote = "Whiskers: 5 % to 95 % quantiles of the uncertainty run";

// The tree table beside a data file: none when there is no such file, the table, or why it was
// refused.
struct SidecarTrees {
  bool found = false;
  std::string text;
  TreesRead read;
};
SidecarTrees readTreesSidecar(const std::string& dataFile);

// The fields of the uncertainty dialog as typed.
struct UncertaintyFields {
  bool lull = false, pd = true, ed = false, mw = false, dr = false;
  std::string lullVpdLimit = "0.03-0.15";  // kPa
  std::string pdWindowEnd = "06:00-09:00";
  std::string edSpread = "50";  // per cent
  std::string days = "5-11";
  std::string aSpread = "20";  // per cent
  std::string bSpread = "10";  // per cent
  std::string runs = "1000";
  std::string seed = "1";
  // The calibration drawn jointly from the database's curves (a column converted through curves
  // of its own from theirs) or, false, a and b from the uniform ranges above.
  bool drawFromDatabase = true;
};

struct UncertaintyCheck {
  std::optional<UncertaintyOptions> options;
  std::string message;
};
// The options of a run on the window's data with the window's zero-flow fields (their predawn
// window's start, radiation condition, year column, ed's window and limits), its detection
// parameters (the lull detection's columns, PAR limit and lull time) and daily options;
// a and b centred on the window's equation when it reads a*((B/X)-1)^b.
UncertaintyCheck readUncertaintyFields(const UncertaintyFields& fields, const Workspace& ds,
                                       const ZeroFlowFields& zeroFlow, const DailyOptions& daily);

}  // namespace xylo
