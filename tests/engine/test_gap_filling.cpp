// Long gap filling, the flag columns and the fill report, on hand-made columns whose boundaries
// are named in the comments. The steps with Edit > Undo are the workspace's (test_gap_steps.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gap_filling.h"
#include "engine_fixture.h"

namespace xylo {
namespace {

constexpr double M = kDefaultBlank;

using testing::column;
using testing::setColumn;

// Four rows per day, +-2 days (8 rows) for the first fallback, +-1 row for the clock time.
LongFillParams smallParams() {
  LongFillParams p;
  p.maxRows = 3;
  p.rowsPerDay = 4;
  p.windowRows = 8;
  p.hourRows = 1;
  return p;
}

struct LongCase {
  const char* name;
  int rows;
  std::vector<int> similarRows;  // rows whose radiation and VPD match row 10's
  bool radiationAtGap = true;
  uint8_t code;
  double value;
};

class LongGaps : public ::testing::TestWithParam<LongCase> {};

// Row 10 is missing; every other output is its row number squared, so a wrong set of rows
// gives a different mean. Matching rows have radiation 100 +- 50 and VPD 1 +- 0.5 (the
// tolerances themselves), the others radiation 1000.
TEST_P(LongGaps, FillsTheStepByTheFirstFallbackThatHasData) {
  const LongCase& c = GetParam();
  std::vector<double> out(std::size_t(c.rows)), rad(std::size_t(c.rows), 1000), vpd(std::size_t(c.rows), 1);
  for (int r = 0; r < c.rows; ++r) out[std::size_t(r)] = double(r) * r;
  out[10] = M;
  rad[10] = c.radiationAtGap ? 100 : M;
  for (std::size_t i = 0; i < c.similarRows.size(); ++i) {
    rad[std::size_t(c.similarRows[i])] = i % 2 ? 150 : 50;
    vpd[std::size_t(c.similarRows[i])] = i % 2 ? 1.5 : 0.5;
  }
  std::vector<uint8_t> codes(std::size_t(c.rows), 0);
  const LongFillResult r =
      fillLongColumn(out.data(), c.rows, M, rad.data(), vpd.data(), smallParams(), codes.data());
  EXPECT_EQ(codes[10], c.code);
  EXPECT_DOUBLE_EQ(out[10], c.value);
  EXPECT_EQ(r.byCode[c.code - kCodeSimilar7], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, LongGaps,
    ::testing::Values(
        // Rows 2 and 18 are the edges of +-8 rows; row 19 matches but lies outside.
        LongCase{"similar_within_window", 20, {2, 6, 18, 19}, true, kCodeSimilar7, (4 + 36 + 324) / 3.0},
        // Two matches within +-8 are too few; row 26 is the edge of +-16.
        LongCase{"similar_in_wider_window", 30, {2, 6, 26}, true, kCodeSimilar14, (4 + 36 + 676) / 3.0},
        // No radiation at the gap: the same clock time +-1 row on each day within +-8 rows
        // (rows 2,3 5,6,7 9,11 13,14,15 17,18; not 1 or 19, beyond the window).
        LongCase{"diurnal_without_radiation",
                 20,
                 {2, 6, 18},
                 false,
                 kCodeDiurnal,
                 (4 + 9 + 25 + 36 + 49 + 81 + 121 + 169 + 196 + 225 + 289 + 324) / 12.0},
        LongCase{"diurnal_too_few_similar",
                 20,
                 {2, 6},
                 true,
                 kCodeDiurnal,
                 (4 + 9 + 25 + 36 + 49 + 81 + 121 + 169 + 196 + 225 + 289 + 324) / 12.0}),
    [](const ::testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

TEST(LongGapLimits, GapOneStepLongerStaysAndStepsWithoutDataStayMissing) {
  std::vector<double> out(12, 1.0);
  for (int r = 4; r < 8; ++r) out[std::size_t(r)] = M;  // 4 rows: one longer than 3
  LongFillResult r = fillLongColumn(out.data(), 12, M, nullptr, nullptr, smallParams(), nullptr);
  EXPECT_EQ(r.gaps, 0);
  EXPECT_EQ(out[5], M);

  // Nothing measured within reach of the clock-time fallback: the gap is treated, not filled.
  std::vector<double> lone(40, M);
  lone[39] = 1.0;
  lone[3] = M;
  r = fillLongColumn(
      lone.data(), 40, M, nullptr, nullptr,
      [] {
        LongFillParams p = smallParams();
        p.maxRows = 40;
        return p;
      }(),
      nullptr);
  EXPECT_EQ(r.gaps, 1);
  EXPECT_GT(r.leftMissing, 0);
  EXPECT_EQ(lone[0], M);
}

TEST(LongGapParams, FromTheInterval) {
  const LongFillParams p = longFillParams(15, 7 * 1440, 6, 5);
  EXPECT_EQ(p.rowsPerDay, 96);
  EXPECT_EQ(p.windowRows, 672);
  EXPECT_EQ(p.hourRows, 4);
  EXPECT_EQ(p.maxRows, 672);
}

// A length beyond any record (10^23 days) stays a number of rows an int64_t holds.
TEST(LongGapParams, ALengthBeyondAnyRecord) {
  for (const double minutes : {50000000.0 * 1440, 1e23 * 1440, 1e300}) {
    const LongFillParams p = longFillParams(15, minutes, -1, -1);
    EXPECT_EQ(p.maxRows, minutes / 15 < 1e15 ? int64_t(minutes / 15) : int64_t(1e15)) << minutes;
  }
}

TEST(FlagColumns, OneParameterColumnPerProbeWithItsCodes) {
  Series ds = testing::makeData(2, 4, 2.0);
  ds.labels = {"Time", "dT", ""};
  setColumn(ds, kUnconverted, 1, {2, -1, M, M});
  setColumn(ds, kConverted, 1, {1, M, M, 3});
  QcResult flags;
  ColumnFlags f;
  f.col = 1;
  f.bits = {0, 2, 0, 0};
  flags.columns = {f};
  FillMarks marks;
  marks.mark(1, 3, kCodeDiurnal, 4);
  ASSERT_TRUE(addFlagColumns(ds, {1}, &flags, &marks));
  ASSERT_EQ(ds.columns, 3);
  EXPECT_EQ(ds.labels, (std::vector<std::string>{"Time", "dT", "dT flag", ""}));
  EXPECT_TRUE(ds.isParameterColumn(2));
  for (int p : {kUnconverted, kBaseline, kConverted})
    EXPECT_EQ(column(ds, p, 2), (std::vector<double>{0, 2, kCodeMissing, kCodeDiurnal}));
  EXPECT_EQ(column(ds, kUnconverted, 1), (std::vector<double>{2, -1, M, M}));
  // Again: the existing column is written over, none added.
  ASSERT_TRUE(addFlagColumns(ds, {1}, nullptr, nullptr));
  EXPECT_EQ(ds.columns, 3);
  EXPECT_EQ(column(ds, kUnconverted, 2), (std::vector<double>{0, 0, kCodeMissing, 0}));
}

// A table whose roles were never loaded (no "Do not convert" yet) with a flag column of a file
// saved before: the column written over becomes a parameter column, every other one a probe.
TEST(FlagColumns, WrittenOverBeforeTheRolesAreKnown) {
  Series ds = testing::makeData(2, 3, 2.0);
  ds.rolesLoaded = false;
  ds.doNotConvert.clear();
  ds.labels = {"dT", "dT flag", ""};
  ASSERT_TRUE(addFlagColumns(ds, {0}, nullptr, nullptr));
  EXPECT_EQ(ds.columns, 2);
  EXPECT_EQ(ds.doNotConvert, (std::vector<char>{0, 1}));
  EXPECT_TRUE(ds.isParameterColumn(1));
  EXPECT_TRUE(ds.saveLabels);
}

// The codes of a saved flag column as the marks of its probe; the missing code, fractions, codes
// no rule or fill has and a column named after no probe are no marks. Row 0 was saved in the
// output plane only: the readings read 0 there, the baseline blank.
TEST(FlagColumns, MarksReadBackFromTheColumns) {
  Series ds = testing::makeData(4, 8);
  ds.labels = {"a", "a flag", "x flag", "b flag", ""};
  setColumn(ds, kUnconverted, 1, {0, 2, 2, kCodeMissing, 11, 23, 2.5, 7});
  ds.at(kConverted, 1, 0) = 3;
  setColumn(ds, kUnconverted, 2, {1, 1, 1, 1, 1, 1, 1, 1});
  setColumn(ds, kUnconverted, 3, {1, 1, 1, 1, 1, 1, 1, 1});
  const ColumnMarks read = marksFromFlagColumns(ds);
  ASSERT_EQ(read.flags.columns.size(), 1u);
  const ColumnFlags& f = read.flags.columns[0];
  EXPECT_EQ(f.col, 0);
  EXPECT_EQ(f.bits, (std::vector<uint8_t>{4, 2, 2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.counts[std::size_t(QcRule::NotPositive)], 2);
  EXPECT_EQ(f.counts[std::size_t(QcRule::Spike)], 1);
  EXPECT_EQ(f.flaggedRows, 3);
  EXPECT_EQ(read.fills.cols, std::vector<int>{0});
  EXPECT_EQ(read.fills.codes[0], (std::vector<uint8_t>{0, 0, 0, 0, kCodeShortGap, kCodeDiurnal, 0, 0}));
}

// What addFlagColumns writes, marksFromFlagColumns reads: each rule's code and each fill's.
TEST(FlagColumns, WrittenCodesReadBackAsTheSameMarks) {
  constexpr int rows = kQcRuleCount + 4;  // one row per rule, then one per fill
  Series ds = testing::makeData(1, rows);
  ds.labels = {"dT", ""};
  QcResult flags;
  ColumnFlags f;
  f.col = 0;
  f.bits.assign(rows, 0);
  for (int i = 0; i < kQcRuleCount; ++i) f.bits[std::size_t(i)] = uint8_t(1u << i);
  flags.columns = {f};
  FillMarks marks;
  const uint8_t fills[] = {kCodeShortGap, kCodeSimilar7, kCodeSimilar14, kCodeDiurnal};
  for (int i = 0; i < 4; ++i) marks.mark(0, kQcRuleCount + i, fills[i], rows);
  ASSERT_TRUE(addFlagColumns(ds, {0}, &flags, &marks));
  const ColumnMarks read = marksFromFlagColumns(ds);
  ASSERT_EQ(read.flags.columns.size(), 1u);
  EXPECT_EQ(read.flags.columns[0].bits, f.bits);
  EXPECT_EQ(read.fills.codes, marks.codes);
}

}  // namespace
}  // namespace xylo
