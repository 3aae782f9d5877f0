// The quality rules on hand-made half-hourly days with row times, as real loggers write them:
// readings in 0.01 mV steps with flat nights at the day's largest reading, a spike in such a
// night, an erratic day, a channel dead from the start; and the dTmax jump on a daily table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "engine/engine_fixture.h"
#include "engine/quality.h"
#include "engine/quality/dtmax_jump.h"

namespace xylo {
namespace {

constexpr int kPerDay = 48;  // half-hourly rows

int rowAt(int day, int hour, int minute) {
  return day * kPerDay + hour * 2 + minute / 30;
}

// A working probe in `decimals` decimals: `night` from 20:00 to 06:00, falling by day to 0.10
// below it at 13:00.
double goodReading(int row, double night, int decimals = 2) {
  const double clock = (row % kPerDay) * 30.0;
  double v = night;
  if (clock > 360 && clock < 1200) v -= 0.10 * std::sin(std::numbers::pi * (clock - 360) / 840);
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

std::vector<double> goodDays(int days, double night, int decimals = 2) {
  std::vector<double> x(std::size_t(days * kPerDay));
  for (int r = 0; r < int(x.size()); ++r) x[std::size_t(r)] = goodReading(r, night, decimals);
  return x;
}

// Columns Year, DOY, Time and the probe from 2015-05-23 (DOY 143) 00:00.
Series withTimes(const std::vector<double>& readings) {
  const int rows = int(readings.size());
  Series ds = testing::makeData(4, rows);
  for (int r = 0; r < rows; ++r) {
    const int minutes = r * 30;
    ds.at(kUnconverted, 0, r) = 2015;
    ds.at(kUnconverted, 1, r) = 143 + minutes / 1440;
    ds.at(kUnconverted, 2, r) = (minutes % 1440 / 60) * 100 + minutes % 60;
    ds.at(kUnconverted, 3, r) = readings[std::size_t(r)];
  }
  for (int c : {0, 1, 2}) testing::markParameterColumn(ds, c);
  ds.labels = {"Year", "DOY", "Time", "probe", ""};
  setTimeColumns(ds, TimeColumns{1, 2, 0});
  return ds;
}

// The rows `rule` alone flags in the probe column, at the defaults of every other field.
std::vector<int32_t> flaggedBy(QcRule rule, const std::vector<double>& readings) {
  QcRules rules;
  rules.on.fill(false);
  rules.on[std::size_t(rule)] = true;
  const Series ds = withTimes(readings);
  const QcResult result = flagColumns(ds, {3}, rules, ds.times.intervalMinutes, 1);
  std::vector<int32_t> rows;
  const ColumnFlags& f = result.columns.at(0);
  for (std::size_t r = 0; r < f.bits.size(); ++r)
    if (f.bits[r]) rows.push_back(int32_t(r));
  EXPECT_EQ(f.counts[std::size_t(rule)], int64_t(rows.size()));
  return rows;
}

std::vector<int32_t> rowsFrom(int first, int last) {
  std::vector<int32_t> rows;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

struct PatternCase {
  const char* name;
  QcRule rule;
  std::vector<double> readings;
  std::vector<int32_t> flagged;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << c.name;
}

class QualityPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(QualityPattern, FlagsExactlyTheseRows) {
  EXPECT_EQ(flaggedBy(GetParam().rule, GetParam().readings), GetParam().flagged);
}

// 0.60, 0.60, 1.00, 1.10, 0.60 from 02:30 in a flat night of 0.01 mV steps: the window's MAD is
// 0, the resolution 0.01 puts the limit at 5 x 1.4826 x 0.01 = 0.074 from the median.
std::vector<double> spikeInFlatNight() {
  std::vector<double> x = goodDays(3, 0.60);
  x[std::size_t(rowAt(1, 3, 30))] = 1.00;
  x[std::size_t(rowAt(1, 4, 0))] = 1.10;
  return x;
}

// A night in 0.001 steps, its plateau wobbling by one step, as the Loetschental logger writes it.
std::vector<double> wobblingNight() {
  std::vector<double> x = goodDays(3, 0.805, 3);
  for (int day = 0; day < 3; ++day)
    for (int hour : {1, 2, 3}) x[std::size_t(rowAt(day, hour, 0))] = 0.806;
  return x;
}

// A reading 7 steps of 0.01 above a flat night stays within 0.074; 8 steps lie beyond it.
std::vector<double> stepsAboveNight(double above) {
  std::vector<double> x = goodDays(3, 0.60);
  x[std::size_t(rowAt(1, 3, 0))] = 0.60 + above;
  return x;
}

// Nights flat at the day's largest reading from 20:00 to 08:30 (26 rows, beyond 12 h): zero flow.
std::vector<double> plateauNights(int days) {
  std::vector<double> x = goodDays(days, 0.60);
  for (int r = 0; r < int(x.size()); ++r) {
    const int clock = (r % kPerDay) * 30;
    if (clock <= 510) x[std::size_t(r)] = 0.60;
  }
  return x;
}

// A run of 0.55 from 09:00 to 21:30 on day 1 (13 h), below that day's largest reading.
std::vector<double> stuckBelowMaximum() {
  std::vector<double> x = plateauNights(3);
  for (int r = rowAt(1, 9, 0); r <= rowAt(1, 21, 30); ++r) x[std::size_t(r)] = 0.55;
  return x;
}

// The plateau from day 0's 20:00 held through day 1 into its night, to day 2's 08:30: 37 h.
std::vector<double> plateauBeyondADay() {
  std::vector<double> x = plateauNights(3);
  for (int r = rowAt(0, 20, 0); r <= rowAt(1, 20, 30); ++r) x[std::size_t(r)] = 0.60;
  return x;
}

// Day 3 of seven wanders between 0.55 and 0.60 with no course of its own (a fixed sequence).
std::vector<double> erraticDay() {
  std::vector<double> x = goodDays(7, 0.60);
  uint32_t state = 12345;
  for (int r = rowAt(3, 0, 0); r < rowAt(4, 0, 0); ++r) {
    state = state * 1103515245u + 12345u;
    x[std::size_t(r)] = 0.55 + double((state >> 16) % 6) / 100;
  }
  return x;
}

// A channel that reads 0.05 for its first two days, then works for eight.
std::vector<double> deadFromTheStart() {
  std::vector<double> x = goodDays(10, 0.60);
  for (int r = 0; r < 2 * kPerDay; ++r) x[std::size_t(r)] = 0.05;
  x[0] = kDefaultBlank;
  return x;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, QualityPattern,
    ::testing::Values(
        PatternCase{"spike_in_quantized_flat_night",
                    QcRule::Spike,
                    spikeInFlatNight(),
                    {rowAt(1, 3, 30), rowAt(1, 4, 0)}},
        PatternCase{"spike_seven_steps_above_night", QcRule::Spike, stepsAboveNight(0.07), {}},
        PatternCase{"spike_eight_steps_above_night", QcRule::Spike, stepsAboveNight(0.08), {rowAt(1, 3, 0)}},
        PatternCase{"spike_none_in_wobbling_three_decimal_night", QcRule::Spike, wobblingNight(), {}},
        PatternCase{"spike_none_in_good_days", QcRule::Spike, goodDays(4, 0.60), {}},
        PatternCase{"flat_zero_flow_nights_at_day_maximum", QcRule::FlatLine, plateauNights(4), {}},
        PatternCase{"flat_run_below_day_maximum", QcRule::FlatLine, stuckBelowMaximum(),
                    rowsFrom(rowAt(1, 9, 0), rowAt(1, 21, 30))},
        PatternCase{"flat_plateau_beyond_a_day", QcRule::FlatLine, plateauBeyondADay(),
                    rowsFrom(rowAt(0, 20, 0), rowAt(2, 8, 30))},
        PatternCase{"diurnal_erratic_day", QcRule::NoDiurnal, erraticDay(),
                    rowsFrom(rowAt(3, 0, 0), rowAt(3, 23, 30))},
        PatternCase{"diurnal_none_in_good_days", QcRule::NoDiurnal, goodDays(5, 0.60), {}},
        PatternCase{"power_dead_from_the_start", QcRule::PowerFailure, deadFromTheStart(),
                    rowsFrom(1, 2 * kPerDay - 1)},
        PatternCase{"power_none_in_good_days", QcRule::PowerFailure, goodDays(10, 0.60), {}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// Without row times there are no days: the plateau is not known and a long run is a flat line.
TEST(QualityPattern, WithoutRowTimesEveryLongRunIsFlat) {
  const std::vector<double> x = plateauNights(2);
  QcRules rules;
  rules.on.fill(false);
  rules.on[std::size_t(QcRule::FlatLine)] = true;
  rules.on[std::size_t(QcRule::NoDiurnal)] = true;
  const ColumnFlags f =
      flagReadings(x.data(), int32_t(x.size()), kDefaultBlank, rules, rules.limitsOf(0), 30);
  // Day 0's 00:00 to 08:30 is 18 rows, short of 12 h; its 20:00 to day 1's 08:30 is 26.
  EXPECT_EQ(f.counts[std::size_t(QcRule::FlatLine)], 26);
  EXPECT_EQ(f.counts[std::size_t(QcRule::NoDiurnal)], 0);
}

// Ten days of one column and two of another; day numbers as the calendar counts them.
DailyTable jumpTable(const std::vector<double>& first, const std::vector<double>& second) {
  DailyTable t;
  for (int32_t d = 0; d < 12; ++d) t.days.push_back(RowDay{.number = d < 10 ? d : d + 10});
  for (std::size_t i = 0; i < first.size(); ++i)
    t.rows.push_back({.col = 3, .day = int32_t(i), .value = first[i]});
  for (std::size_t i = 0; i < second.size(); ++i)
    t.rows.push_back({.col = 4, .day = int32_t(10 + i), .value = second[i]});
  return t;
}

// Day 3 lies 20 % above the median 10 of days 0, 2 and 4-6 (day 1 has no value); day 6 exactly
// 5 % (not a jump); day 9 6 % below the median of days 6-8. Day 0 has two neighbours with a value
// and days 20 and 21 of the other column one each, too few to judge by.
TEST(DtmaxJump, DaysOffTheMedianOfTheirNeighbours) {
  const double nan = std::nan("");
  DailyTable t = jumpTable({10, nan, 10, 12, 10, 10, 10.5, 10, 10, 9.4}, {5, 50});
  EXPECT_EQ(markDtmaxJumps(t, 0.05), 2);
  EXPECT_EQ(jumpDays(t, 3), (std::vector<int32_t>{3, 9}));
  EXPECT_TRUE(jumpDays(t, 4).empty());
  // A larger share lets day 9 pass; a smaller one catches day 6 as well, and marks are set anew.
  EXPECT_EQ(markDtmaxJumps(t, 0.1), 1);
  EXPECT_EQ(jumpDays(t, 3), (std::vector<int32_t>{3}));
  EXPECT_EQ(markDtmaxJumps(t, 0.04), 3);
  EXPECT_EQ(jumpDays(t, 3), (std::vector<int32_t>{3, 6, 9}));
}

// Days of year without a year column: the numbers start again, and the days of one number in
// each pass are all within reach of each other. Every row is judged against every row of its
// column, as the rule reads, on three columns of pseudo-random values with gaps.
TEST(DtmaxJump, RepeatedDayNumbersAreNeighboursAsTheRuleReads) {
  DailyTable t;
  constexpr int32_t kDays = 40;
  for (int32_t d = 0; d < kDays; ++d) t.days.push_back(RowDay{.number = d % 15});
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  for (int col = 0; col < 3; ++col)
    for (int32_t d = 0; d < kDays; ++d) {
      const double r = next();
      t.rows.push_back({.col = col, .day = d, .value = r < 0.15 ? std::nan("") : 10 + 2 * next()});
    }
  std::vector<bool> expected;
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    std::vector<double> around;
    for (std::size_t j = 0; j < t.rows.size(); ++j) {
      const int32_t gap =
          t.days[std::size_t(t.rows[j].day)].number - t.days[std::size_t(t.rows[i].day)].number;
      if (j != i && t.rows[j].col == t.rows[i].col && !std::isnan(t.rows[j].value) &&
          std::abs(gap) <= kJumpReachDays)
        around.push_back(t.rows[j].value);
    }
    std::sort(around.begin(), around.end());
    const std::size_t n = around.size();
    const double median = n == 0 ? 0 : n % 2 ? around[n / 2] : (around[n / 2 - 1] + around[n / 2]) / 2;
    expected.push_back(!std::isnan(t.rows[i].value) && n >= std::size_t(kJumpLeastNeighbours) &&
                       std::fabs(t.rows[i].value - median) > 0.05 * std::fabs(median));
  }
  const int64_t marked = markDtmaxJumps(t, 0.05);
  EXPECT_EQ(marked, std::count(expected.begin(), expected.end(), true));
  EXPECT_GT(marked, 0);
  for (std::size_t i = 0; i < t.rows.size(); ++i) EXPECT_EQ(t.rows[i].jump, expected[i]) << "row " << i;
}

}  // namespace
}  // namespace xylo
