// The models of the daily results and uncertainty dialogs: the output unit in the settings, the
// table and bar chart of one probe, the tree table read beside the data file, and the uncertainty
// dialog's fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/calibration.h"
#include "engine/sap_flux.h"
#include "engine/units.h"
#include "models/daily_results.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

// These tests feed small hand-made data to the models behind the daily results and uncertainty
// dialogs, then compare the results with values worked out by hand. The charts and the table all
// start from threeDays(), whose middle day has no total, so each test also covers a gap. The
// dialog tests start from smallData() and a set of default fields with one or two changes, so a
// refusal or a computed range can be traced to the field that was changed.
TEST(DailyResultsModel, OutputUnitFromTheSettings) {
  MapSettings store;
  EXPECT_EQ(outputUnitOf(store).label, "g m-2 s-1");
  saveOutputUnit(store, "cm3/cm2/h");
  EXPECT_EQ(outputUnitOf(store).label, "cm3 cm-2 h-1");
  // A bare number is taken as a factor of the user's own rather than as the name of a unit.
  saveOutputUnit(store, "2.5");
  EXPECT_EQ(outputUnitOf(store).factor, 2.5);
  // A text that is neither a known unit nor a number falls back to factor 1 instead of failing.
  saveOutputUnit(store, "furlongs");
  EXPECT_EQ(outputUnitOf(store).factor, 1);
}

// Three days of one probe: totals 10, none, 5.
DailyMetrics threeDays() {
  DailyMetrics m;
  // Holds the data column's number, while the charts and the table are asked for probe 0, its
  // position in this list.
  m.columns = {2};
  m.days = {MetricDay{0, 2014, 128}, MetricDay{1, 2014, 129}, MetricDay{2, 2014, 130}};
  m.hasYear = true;
  m.unitLabel = "g m-2 s-1";
  m.method = "pd";
  m.cells.resize(3);
  m.cells[0].total = 10;
  m.cells[0].coverage = 1;
  // Clock times are minutes after midnight: 13 * 60 + 30 = 810, which the table shows as 13:30.
  m.cells[0].maximumClock = 13 * 60 + 30;
  // NaN marks a day without a total; it must give no bar and an empty table cell, not a zero.
  m.cells[1].total = std::nan("");
  m.cells[2].total = 5;
  return m;
}

TEST(DailyResultsModel, BarsOfTheTotalsWithTheBand) {
  const DailyMetrics m = threeDays();
  // A pane of 302 x 101: three slots of 100 pixels from x = 1, values up from y = 100 to y = 1.
  DrawList bars = dailyBars(m, 0, nullptr, 302, 101);
  std::vector<Primitive> boxes;
  for (const Primitive& p : bars)
    if (p.kind == Primitive::Box) boxes.push_back(p);
  ASSERT_EQ(boxes.size(), 2u);  // the day without a total has no bar
  // A bar leaves 15 % of its slot free on either side: 1 + 15 = 16 to 1 + 85 = 86. The largest
  // total, 10, fills the full 99 pixels, so 5 reaches 100 - 49.5 = 50.5.
  EXPECT_EQ(boxes[0], Primitive::box(16, 1, 86, 100, kBarColour));
  EXPECT_EQ(boxes[1], Primitive::box(216, 50.5f, 286, 100, kBarColour));

  UncertaintyResult band;
  band.columns = {2};
  band.days = m.days;
  band.q05 = {8, std::nan(""), 4};
  band.q95 = {20, std::nan(""), 6};
  bars = dailyBars(m, 0, &band, 302, 101);
  std::vector<Primitive> lines;
  // The colour test keeps lines of other colours out of the count.
  for (const Primitive& p : bars)
    if (p.kind == Primitive::Line && p.colour == kBandColour) lines.push_back(p);
  ASSERT_EQ(lines.size(), 2u);
  // The scale now reaches the highest 95 % quantile, 20.
  EXPECT_EQ(lines[0], Primitive::line(51, 100 - 8 / 20.0f * 99, 51, 1, kBandColour));
  // Each band line stands at the middle of its slot, here 201 + 50 = 251, and runs from the 5 % to
  // the 95 % quantile: y = 80.2 up to 70.3.
  EXPECT_EQ(lines[1], Primitive::line(251, 100 - 4 / 20.0f * 99, 251, 100 - 6 / 20.0f * 99, kBandColour));
}

TEST(DailyResultsModel, BarChartAxesAndWhiskerNote) {
  const DailyMetrics m = threeDays();
  DailyChartAxes axes;
  axes.textHeight = 10;
  axes.dateLabel = "Date (local solar time)";
  auto texts = [](const DrawList& list) {
    std::vector<std::string> out;
    for (const Primitive& p : list)
      if (p.kind == Primitive::Text) out.push_back(list.textOf(p));
    return out;
  };
  const DrawList plain = dailyBars(m, 0, nullptr, 600, 200, &axes);
  const std::vector<std::string> t = texts(plain);
  auto has = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) != t.end(); };
  EXPECT_TRUE(has("Daily total (kg m⁻² d⁻¹)"));
  EXPECT_TRUE(has("Date (local solar time)"));
  EXPECT_TRUE(has("2014-05-08"));
  EXPECT_TRUE(has("2014-05-10"));
  // Value ticks at whole steps from 0 to the axis's top at or above the highest total, 10.
  EXPECT_TRUE(has("0"));
  EXPECT_TRUE(has("10"));
  EXPECT_FALSE(has(kWhiskerNote));  // no whiskers drawn
  // The bars stand on the date axis, inside the room the value axis leaves.
  float axisLeft = 0;
  for (const Primitive& p : plain)
    if (p.kind == Primitive::Line && p.x1 == p.x2 && axisLeft == 0) axisLeft = p.x1;
  for (const Primitive& p : plain) {
    if (p.kind != Primitive::Box) continue;
    EXPECT_GT(p.x1, axisLeft);
    EXPECT_LE(p.x2, 600);
    EXPECT_LT(p.y2, 200 - 2 * axes.textHeight);  // room for the dates and their label
  }
  UncertaintyResult band;
  band.columns = {2};
  band.days = m.days;
  band.q05 = {8, std::nan(""), 4};
  band.q95 = {20, std::nan(""), 6};
  const std::vector<std::string> withBand = texts(dailyBars(m, 0, &band, 600, 200, &axes));
  EXPECT_NE(std::find(withBand.begin(), withBand.end(), kWhiskerNote), withBand.end());
  EXPECT_NE(std::find(withBand.begin(), withBand.end(), "20"), withBand.end());
  // Days too many for their dates to fit: every few days, the first among them.
  DailyMetrics many = m;
  many.days.clear();
  many.cells.assign(60, DayMetrics{});
  for (int d = 0; d < 60; ++d) many.days.push_back(MetricDay{d, 2014, 128 + d});
  int dates = 0;
  for (const std::string& s : texts(dailyBars(many, 0, nullptr, 600, 200, &axes)))
    dates += s.rfind("2014-", 0) == 0;
  EXPECT_GT(dates, 3);
  EXPECT_LT(dates, 15);
}

TEST(DailyResultsModel, DiscardedColumnsAreNamed) {
  Series s;
  s.columns = 4;
  s.labels = {"TC1", "TC2", "", "VPD", ""};
  EXPECT_EQ(discardedColumnsNote(s), "");
  s.setDiscarded(1, true);
  s.setDiscarded(2, true);
  EXPECT_EQ(discardedColumnsNote(s), "Discarded (dead or erratic sensors): TC2, column 3");
}

TEST(DailyResultsModel, TableOfOneProbe) {
  const TextTable t = dailyTable(threeDays(), 0);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.headings[1], "Total (kg m-2 d-1)");
  // Day 128 of 2014, not a leap year: 120 days to the end of April, then 8 May.
  EXPECT_EQ(t.rows[0][0], "2014-05-08");
  EXPECT_EQ(t.rows[0][1], "10.000");
  EXPECT_EQ(t.rows[0][6], "13:30");
  EXPECT_EQ(t.rows[1][1], "");
  EXPECT_EQ(t.rows[0].back(), "pd");
}

// The built-in conversion gave g m-2 s-1: a unit chosen for the display converts the rates and
// names them, the totals stay in kg m-2 d-1.
TEST(DailyResultsModel, AChosenUnitConvertsTheDisplay) {
  DailyMetrics m = threeDays();
  m.cells[0].mean = 5;
  const ChosenUnit shown = *unitFromText("cm3/cm2/h");
  const TextTable t = dailyTable(m, 0, &shown);
  EXPECT_EQ(t.headings[4], "Mean (cm3 cm-2 h-1)");
  EXPECT_EQ(t.rows[0][4], "1.8000");  // 5 g m-2 s-1 = 1.8 cm3 cm-2 h-1
  EXPECT_EQ(t.rows[0][1], "10.000");
  EXPECT_EQ(dailyTable(m, 0).rows[0][4], "5.0000");
}

TEST(DailyResultsModel, TreeTableBesideTheDataFile) {
  ScratchFolder dir;
  // Must run before the write below, as it checks that a missing tree table is reported as not
  // found.
  EXPECT_FALSE(readTreesSidecar(dir.file("spruce.csv")).found);
  // The name is the data file's with .trees.csv in place of .csv. The share is left empty, which
  // the reader accepts.
  dir.write("spruce.trees.csv", "tree,probe,area_cm2,share\nT1,3,100,\n");
  const SidecarTrees s = readTreesSidecar(dir.file("spruce.csv"));
  ASSERT_TRUE(s.found);
  ASSERT_TRUE(s.read.ok) << s.read.message;
  EXPECT_EQ(s.read.table.trees[0].probes[0].areaCm2, 100);
}

// A data set with Year, DOY, Time and one probe column over two rows.
Workspace smallData() {
  Workspace ds;
  ds.columns = 4;
  ds.lines = 2;
  ds.dataArray.allocate(4, 2);
  ds.labels = {"Year", "DOY", "Time", "probe", ""};
  ds.rolesLoaded = true;
  ds.doNotConvert = {1, 1, 1, 0};
  ds.dateCol = 2;
  ds.timeCol = 3;
  setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
  return ds;
}

struct FieldsCase {
  const char* name;
  UncertaintyFields fields;
  const char* message;
};

class UncertaintyDialogFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(UncertaintyDialogFields, RefusedWithAMessage) {
  const Workspace ds = smallData();
  const UncertaintyCheck c = readUncertaintyFields(GetParam().fields, ds, ZeroFlowFields{}, DailyOptions{});
  EXPECT_FALSE(c.options);
  EXPECT_EQ(c.message, GetParam().message);
}

// Takes a plain function pointer, so the lambdas passed to it cannot capture anything.
UncertaintyFields with(void (*change)(UncertaintyFields&)) {
  UncertaintyFields f;
  change(f);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UncertaintyDialogFields,
    ::testing::Values(
        FieldsCase{"NoMethod", with([](UncertaintyFields& f) { f.pd = false; }),
                   "Choose at least one zero-flow method to draw from."},
        FieldsCase{"LullVpdBackwards", with([](UncertaintyFields& f) { f.lullVpdLimit = "0.15-0.03"; }),
                   "The range of the lull VPD limit must be two numbers as LOW-HIGH."},
        FieldsCase{
            "LullWithoutItsColumns", with([](UncertaintyFields& f) { f.lull = true; }),
            "The lull detection needs the VPD and PAR columns of the data; set them in Tools > Options."},
        FieldsCase{
            "PdEndBackwards", with([](UncertaintyFields& f) { f.pdWindowEnd = "09:00-06:00"; }),
            "The range of the predawn window's end must be two times as HH:MM-HH:MM, the first not after "
            "the second."},
        FieldsCase{"DaysNotWhole", with([](UncertaintyFields& f) { f.days = "5-7.5"; }),
                   "The range of days must be two whole numbers as N-M, from 1 on, N at most M."},
        FieldsCase{"SpreadOfAll", with([](UncertaintyFields& f) { f.aSpread = "100"; }),
                   "The spread of a must be a per cent from 0 to below 100."},
        FieldsCase{"NoRuns", with([](UncertaintyFields& f) { f.runs = "0"; }),
                   "The number of runs must be a whole number from 1 to 1000000."},
        FieldsCase{"SeedNotANumber", with([](UncertaintyFields& f) { f.seed = "x"; }),
                   "The seed must be a whole number from 0 on."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UncertaintyDialogFields, RangesCentredOnTheWindowsEquation) {
  Workspace ds = smallData();
  ds.equation = "42.84*((B/X)-1)^1.231";
  UncertaintyFields f;
  f.mw = true;
  f.bSpread = "0";
  const UncertaintyCheck c = readUncertaintyFields(f, ds, ZeroFlowFields{}, DailyOptions{});
  ASSERT_TRUE(c.options) << c.message;
  const UncertaintyOptions& o = *c.options;
  EXPECT_EQ(o.methods, (std::vector<ZeroFlowMethod>{ZeroFlowMethod::Predawn, ZeroFlowMethod::MovingWindow}));
  EXPECT_DOUBLE_EQ(o.a.low, 42.84 * 0.8);
  EXPECT_DOUBLE_EQ(o.a.high, 42.84 * 1.2);
  EXPECT_TRUE(o.b.fixed());
  EXPECT_EQ(o.b.low, 1.231);
  EXPECT_EQ(o.pdWindowEnd.low, 360);
  EXPECT_EQ(o.pdWindowEnd.high, 540);
  EXPECT_EQ(o.fixed.time.dateCol, 1);
  EXPECT_EQ(o.fixed.time.yearCol, 0);
  EXPECT_EQ(o.runs, 1000);
}

// By default the calibration is drawn from the 42 curves of the database; uniform keeps the ranges.
TEST(UncertaintyDialogFields, CalibrationDrawnFromTheDatabaseOrTheRanges) {
  const Workspace ds = smallData();
  UncertaintyFields f;
  const UncertaintyCheck database = readUncertaintyFields(f, ds, ZeroFlowFields{}, DailyOptions{});
  ASSERT_TRUE(database.options) << database.message;
  EXPECT_TRUE(database.options->drawCalibration);
  EXPECT_EQ(database.options->calibrationSpread.n, 42);
  EXPECT_NEAR(database.options->calibrationSpread.meanLogA, 4.0853, 1e-4);
  EXPECT_DOUBLE_EQ(database.options->calibrationScale, kCm3PerCm2PerHour);
  f.drawFromDatabase = false;
  const UncertaintyCheck uniform = readUncertaintyFields(f, ds, ZeroFlowFields{}, DailyOptions{});
  ASSERT_TRUE(uniform.options) << uniform.message;
  EXPECT_FALSE(uniform.options->drawCalibration);
  EXPECT_DOUBLE_EQ(uniform.options->a.low, kBuiltInA * 0.8);
}

}  // namespace
}  // namespace xylo::testing
