// The zero-flow method's fields as typed, checked against the series (the messages of bad input),
// and the published tools' numbers on excerpts of their own data (TREX, Loetschental; fluxfixer,
// Lambir) through the fields as the dialog and the batch converter give them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/zero_flow_tables.h"
#include "pipeline/zero_flow_fields.h"

namespace xylo::testing {
namespace {

TEST(ClockMinutes, HoursAndMinutesOfTheDayOrNone) {
  struct Case {
    const char* text;
    std::optional<double> minutes;
  } cases[] = {
      {"00:00", 0},   {"8:30", 510}, {"23:59", 1439}, {"24:00", 1440}, {"24:01", {}}, {"8:60", {}},
      {"123:00", {}}, {":30", {}},   {"0800", {}},    {"8:3", {}},     {"8:3a", {}},  {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(clockMinutes(c.text), c.minutes) << c.text;
}

struct FieldsCase {
  std::string name;
  void (*change)(ZeroFlowFields&, Series&);
  std::string message;
  int currentColumn = 2;  // the window's current column
};

class ZeroFlowFieldsCheck : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(ZeroFlowFieldsCheck, Message) {
  Series ds = threeNights();
  ZeroFlowFields f;
  GetParam().change(f, ds);
  const FieldsCheck check = readZeroFlowFields(f, ds, GetParam().currentColumn);
  EXPECT_EQ(check.message, GetParam().message);
  EXPECT_EQ(check.params.has_value(), GetParam().message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ZeroFlowFieldsCheck,
    ::testing::Values(
        FieldsCase{"Good", [](ZeroFlowFields&, Series&) {}, ""},
        FieldsCase{"NoDateColumn",
                   [](ZeroFlowFields&, Series& ds) { setTimeColumns(ds, defaultTimeColumns(ds, 0, 2)); },
                   "These methods need the date and time columns; set them in Tools > Options."},
        FieldsCase{"TimeColumnBeyondTheData",
                   [](ZeroFlowFields&, Series& ds) { setTimeColumns(ds, defaultTimeColumns(ds, 1, 5)); },
                   "These methods need the date and time columns; set them in Tools > Options."},
        FieldsCase{"WindowNotATime", [](ZeroFlowFields& f, Series&) { f.window = "0:00-8:61"; },
                   "The predawn window must be two times as HH:MM-HH:MM, not '0:00-8:61'."},
        FieldsCase{"DaysBelowOne",
                   [](ZeroFlowFields& f, Series&) {
                     f.method = "mw";
                     f.days = "0";
                   },
                   "The number of days must be a whole number of at least 1, not '0'."},
        FieldsCase{"RadiationColumnOutside",
                   [](ZeroFlowFields& f, Series&) {
                     f.radiationCondition = true;
                     f.radiationColumn = "9";
                   },
                   "The radiation column 9 is not a column of the data (1 to 4)."},
        FieldsCase{"LimitNotANumber",
                   [](ZeroFlowFields& f, Series& ds) {
                     ds.vpdCol = 3;
                     ds.parCol = 3;
                     f.method = "ed";
                     f.cvLimit = "half";
                   },
                   "The CV limit must be a number, not 'half'."},
        FieldsCase{"AutomaticWindow", [](ZeroFlowFields& f, Series&) { f.window = "auto"; }, ""},
        FieldsCase{"PlacementNotAWord", [](ZeroFlowFields& f, Series&) { f.place = "both"; },
                   "The placement must be first or last, not 'both'."},
        FieldsCase{"SegmentsNotAWord", [](ZeroFlowFields& f, Series&) { f.segments = ""; },
                   "The segments must be none or trex, not ''."},
        FieldsCase{"CurrentColumnIsAParameterColumn",
                   [](ZeroFlowFields& f, Series&) { f.allColumns = false; },
                   "The current column is marked \"Do not convert\"; choose a probe column.", 0}),
    [](const auto& info) { return info.param.name; });

TEST(ZeroFlowFieldsRead, ConventionsAndTheAutomaticWindow) {
  Series ds = threeNights();
  ZeroFlowFields f;
  f.method = "dr";
  f.window = "auto";
  f.place = "first";
  f.drDrop = "window";
  f.windowEnds = "shrink";
  f.segments = "trex";
  const FieldsCheck check = readZeroFlowFields(f, ds, 2);
  ASSERT_TRUE(check.params) << check.message;
  EXPECT_TRUE(check.params->autoWindow);
  EXPECT_TRUE(check.params->placeFirst);
  EXPECT_TRUE(check.params->dropByWindow);
  EXPECT_TRUE(check.params->shrinkEnds);
  EXPECT_TRUE(check.params->trexSegments);
  const FieldsCheck defaults = readZeroFlowFields(ZeroFlowFields{}, ds, 2);
  ASSERT_TRUE(defaults.params);
  EXPECT_FALSE(defaults.params->autoWindow || defaults.params->placeFirst || defaults.params->dropByWindow ||
               defaults.params->shrinkEnds || defaults.params->trexSegments);
}

TEST(ZeroFlowFieldsRead, LikeSetsThePackagesConventionsButNotTheTypedOnes) {
  ZeroFlowFields f;
  EXPECT_FALSE(applyLike(f, "TREX"));
  EXPECT_EQ(conventionsText(f), "--place last --dr-drop day --window-ends hold --segments none");
  EXPECT_TRUE(f.like.empty());
  ASSERT_TRUE(applyLike(f, "fluxfixer"));
  EXPECT_EQ(conventionsText(f), "--place first --dr-drop window --window-ends shrink --segments none");
  EXPECT_EQ(f.like, "fluxfixer");
  ZeroFlowFields typed;
  typed.segments = "none";
  ASSERT_TRUE(applyLike(typed, "trex", [](std::string_view option) { return option == "--segments"; }));
  EXPECT_EQ(conventionsText(typed), "--place first --dr-drop day --window-ends hold --segments none");
}

// A numeric CSV fixture with a header line; "NA" cells become the blank number.
Series readFixture(const std::string& name, std::vector<std::string>& labels) {
  std::ifstream in(std::string(XYLOTRACE_FIXTURES) + "/" + name);
  std::string line;
  std::getline(in, line);
  std::stringstream header(line);
  labels.clear();
  for (std::string cell; std::getline(header, cell, ',');) labels.push_back(cell);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::vector<double> row;
    for (std::string cell; std::getline(cells, cell, ',');)
      row.push_back(cell == "NA" ? kBlank : std::stod(cell));
    rows.push_back(row);
  }
  Series ds = makeData(int(labels.size()), int32_t(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < labels.size(); ++c) ds.at(kUnconverted, int(c), int32_t(r)) = rows[r][c];
  ds.labels = labels;
  ds.labels.push_back("");
  return ds;
}

int columnNamed(const std::vector<std::string>& labels, const std::string& name) {
  return int(std::find(labels.begin(), labels.end(), name) - labels.begin());
}

// Every column but `probe` a parameter column; the row times from the day in the second column
// and the time in the third (the year found by its label).
void onlyProbeConverted(Series& ds, int probe) {
  for (int c = 0; c < ds.columns; ++c)
    if (c != probe) markParameterColumn(ds, c);
  setTimeColumns(ds, defaultTimeColumns(ds, 2, 3));
}

TEST(PublishedNumbers, TrexPredawnOnLoetschental) {
  std::vector<std::string> labels;
  Series ds = readFixture("trex_loetschental_2014_ten_nights.csv", labels);
  const int probe = columnNamed(labels, "dV_mV");
  onlyProbeConverted(ds, probe);
  ZeroFlowFields f;  // pd 00:00-08:00, the year column found by its label
  const FieldsCheck check = readZeroFlowFields(f, ds, probe);
  ASSERT_TRUE(check.params) << check.message;
  EXPECT_EQ(check.params->time.yearCol, 0);
  RecordingContext rc;
  const ZeroFlowResult r = applyZeroFlow(ds, *check.params, rc.ctx);
  ASSERT_EQ(r.status, ZeroFlowStatus::Applied);

  // The same points as TREX, every step tied with the night's maximum.
  const int refPoint = columnNamed(labels, "pd_point");
  int32_t first = -1, last = -1;
  for (int32_t row = 0; row < ds.lines; ++row) {
    EXPECT_EQ(ds.points.at(0, row), ds.at(kUnconverted, refPoint, row) == 1) << "row " << row;
    if (ds.points.at(0, row)) {
      if (first < 0) first = row;
      last = row;
    }
  }
  EXPECT_EQ(r.points, 91);
  const int refDaily = columnNamed(labels, "dTmax_pd0008");
  ASSERT_EQ(r.daily.rows.size(), 10u);
  for (const DailyDtmax& day : r.daily.rows)
    EXPECT_NEAR(day.P, ds.at(kUnconverted, refDaily, r.daily.days[std::size_t(day.day)].first), 5e-7);
  // B and 119 K^1.23 as TREX gives them, to the file's six decimals (half a unit of the sixth
  // decimal, and the rounding of that in binary), up to the excerpt's last
  // point (beyond it TREX interpolates towards a night the excerpt lacks).
  const int refB = columnNamed(labels, "B_pd0008_interp");
  const int refSfd = columnNamed(labels, "SFD_119K123");
  const double kSixDecimals = 5e-7 + 1e-12;
  EXPECT_EQ(first, 0);
  for (int32_t row = 0; row <= last; ++row) {
    EXPECT_NEAR(ds.at(kBaseline, probe, row), ds.at(kUnconverted, refB, row), kSixDecimals) << "row " << row;
    EXPECT_NEAR(ds.at(kConverted, probe, row), ds.at(kUnconverted, refSfd, row), kSixDecimals)
        << "row " << row;
  }
}

TEST(PublishedNumbers, FluxfixerOnLambir) {
  std::vector<std::string> labels;
  Series ds = readFixture("fluxfixer_lambir_La1_forty_days.csv", labels);
  const int probe = columnNamed(labels, "dT_gf_C");
  onlyProbeConverted(ds, probe);
  const int seriesRow = columnNamed(labels, "row");
  // The package's days are those of the steps' ends: 00:30 .. 24:00, that is 00:00 .. 23:30 as
  // the steps' starts the excerpt gives, and its window 00:30 .. 08:00 is 00:00 .. 07:30.
  ZeroFlowFields f;
  struct MethodCase {
    const char* method;
    const char* reference;
    double medianDifference;
  };
  struct ConventionCase {
    MethodCase method;
    const char* like;
  };
  // The package's double regression drops a day against the mean of the window centred on the
  // day being computed; ours, as TREX's, against each day's own window mean. Like fluxfixer it
  // meets the package's own criterion.
  for (const ConventionCase& c :
       {ConventionCase{{"pd", "dTmax_pd", 0}, ""}, ConventionCase{{"mw", "dTmax_mw", 0}, ""},
        ConventionCase{{"dr", "dTmax_dr", 0.002379}, ""}, ConventionCase{{"dr", "dTmax_dr", 0}, "fluxfixer"},
        ConventionCase{{"mw", "dTmax_mw", 0}, "fluxfixer"}}) {
    const MethodCase& m = c.method;
    SCOPED_TRACE(std::string(m.method) + " like " + c.like);
    f = ZeroFlowFields{};
    f.window = "00:00-07:30";
    f.radiationCondition = true;
    f.radiationColumn = std::to_string(columnNamed(labels, "sw_in_Wm2") + 1);
    f.radiationLimit = "100";
    f.days = "11";
    if (*c.like) {
      ASSERT_TRUE(applyLike(f, c.like));
    }
    f.method = m.method;
    const FieldsCheck check = readZeroFlowFields(f, ds, probe);
    ASSERT_TRUE(check.params) << check.message;
    const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, check.params->time), *check.params, probe);
    const RowTimes times = rowTimes(ds, check.params->time);
    std::vector<double> differences;
    for (int32_t row = 0; row < ds.lines; ++row) {
      const double n = ds.at(kUnconverted, seriesRow, row);
      if (n < 1441 || n > 2881) continue;
      const DailyDtmax& day = z.days[std::size_t(times.dayOf[std::size_t(row)])];
      differences.push_back(ds.at(kUnconverted, columnNamed(labels, m.reference), row) - day.value);
    }
    ASSERT_EQ(differences.size(), 1441u);
    std::nth_element(differences.begin(), differences.begin() + 720, differences.end());
    EXPECT_NEAR(differences[720], m.medianDifference, 1e-6);
  }
}

// The day of a (year, day of year) pair, as the daily fixtures name their days.
int64_t dayKey(double year, double doy) {
  return int64_t(year) * 1000 + int64_t(doy);
}

constexpr double kSixDecimals = 5e-7 + 1e-12;

TEST(PublishedNumbers, TrexConventionsOnLoetschentalSeason) {
  std::vector<std::string> labels;
  auto season = [&] {
    Series ds = readFixture("trex_loetschental_2014_season.csv", labels);
    const int probe = columnNamed(labels, "dV_mV");
    onlyProbeConverted(ds, probe);
    ds.vpdCol = int16_t(columnNamed(labels, "VPD_kPa"));
    ds.parCol = int16_t(columnNamed(labels, "SR_Wm2"));
    return ds;
  };
  std::vector<std::string> dailyLabels;
  const Series daily = readFixture("trex_loetschental_2014_daily.csv", dailyLabels);
  struct MethodCase {
    const char* method;
    const char* daily;               // the reference's daily value
    const char* baseline;            // its baseline in daily steps; "" for none
    std::vector<int> differingDays;  // days of year whose daily value differs
  };
  // Every day agrees, the automatic window's too: its rule counts a point landing on midnight to
  // the day before (2014-07-11, day 192, has its only points at 14:00 and 20:30).
  for (const MethodCase& m :
       {MethodCase{"pd", "dTmax_pd_auto", "", {}}, MethodCase{"mw", "dTmax_mw10", "B_mw10", {}},
        MethodCase{"dr", "dTmax_dr10", "B_dr10", {}}, MethodCase{"ed", "dTmax_ed", "B_ed", {}}}) {
    SCOPED_TRACE(m.method);
    Series run = season();
    const int probe = columnNamed(labels, "dV_mV");
    ZeroFlowFields f;
    f.method = m.method;
    f.window = "auto";
    f.days = "10";
    f.dailySteps = true;
    ASSERT_TRUE(applyLike(f, "trex"));
    const FieldsCheck check = readZeroFlowFields(f, run, probe);
    ASSERT_TRUE(check.params) << check.message;
    RecordingContext rc;
    const ZeroFlowResult r = applyZeroFlow(run, *check.params, rc.ctx);
    ASSERT_EQ(r.status, ZeroFlowStatus::Applied) << r.message;
    std::map<int64_t, double> ours;
    for (const DailyDtmax& day : r.daily.rows) {
      const RowDay& d = r.daily.days[std::size_t(day.day)];
      ours[dayKey(d.year, d.doy)] = day.value;
    }
    const int refCol = columnNamed(dailyLabels, m.daily);
    std::vector<int> differing;
    int compared = 0;
    for (int32_t row = 0; row < daily.lines; ++row) {
      const double expected = daily.at(kUnconverted, refCol, row);
      if (expected == kBlank) continue;
      ++compared;
      const int64_t key = dayKey(daily.at(kUnconverted, 0, row), daily.at(kUnconverted, 1, row));
      if (!ours.count(key) || !(std::fabs(ours[key] - expected) <= kSixDecimals))
        differing.push_back(int(key % 1000));
    }
    EXPECT_EQ(compared, m.method == std::string("pd") ? 70 : 79);
    EXPECT_EQ(differing, m.differingDays);
    if (!*m.baseline) continue;
    // The baseline rows where the reference and the reading have a value: at least 98 % agree
    // (the steps change at another row of a few nights).
    const int refB = columnNamed(labels, m.baseline);
    int rows = 0, agree = 0;
    for (int32_t row = 0; row < run.lines; ++row) {
      if (run.at(kUnconverted, refB, row) == kBlank || run.at(kUnconverted, probe, row) == kBlank) continue;
      ++rows;
      agree += std::fabs(run.at(kBaseline, probe, row) - run.at(kUnconverted, refB, row)) <= kSixDecimals;
    }
    EXPECT_EQ(rows, 6618);
    EXPECT_GE(double(agree), 0.98 * rows) << agree << " of " << rows;
  }
}

TEST(PublishedNumbers, FluxfixerMovingWindowOnLambirYear) {
  std::vector<std::string> labels;
  Series ds = readFixture("fluxfixer_lambir_La1_predawn_year.csv", labels);
  const int probe = columnNamed(labels, "dT_gf_C");
  onlyProbeConverted(ds, probe);
  ZeroFlowFields f;
  f.method = "mw";
  f.window = "00:00-07:30";
  f.radiationCondition = true;
  f.radiationColumn = std::to_string(columnNamed(labels, "sw_in_Wm2") + 1);
  f.days = "11";
  ASSERT_TRUE(applyLike(f, "fluxfixer"));
  const FieldsCheck check = readZeroFlowFields(f, ds, probe);
  ASSERT_TRUE(check.params) << check.message;
  EXPECT_TRUE(check.params->shrinkEnds);
  const ColumnZeroFlow z = zeroFlowColumn(ds, ds.times, *check.params, probe);
  ASSERT_EQ(z.days.size(), 365u);
  const int ref = columnNamed(labels, "dTmax_mw");
  int agree = 0;
  for (const DailyDtmax& day : z.days) {
    const double expected = ds.at(kUnconverted, ref, ds.times.days[std::size_t(day.day)].first);
    agree += std::fabs(day.value - expected) <= kSixDecimals;
  }
  EXPECT_EQ(agree, 365);
}

}  // namespace
}  // namespace xylo::testing
