// Quality rules on hand-made columns at a 30-minute step, each case with its boundary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numbers.h"
#include "engine/quality.h"
#include "engine/quality/rules.h"
#include "engine_fixture.h"

namespace xylo {
namespace {

constexpr double M = kDefaultBlank;  // a missing reading
constexpr double kStep = 30;         // minutes between rows

// One rule on alone, with parameters small enough for a handful of rows: range 2..5; the spike
// window 2 h (rows r-2 .. r+2) with k 5; the power rule over the 3 preceding rows; flat lines of
// 2 h (4 rows).
QcRules onlyRule(QcRule rule) {
  QcRules rules;
  rules.on.fill(false);
  rules.on[std::size_t(rule)] = true;
  rules.limits = {{-1, 2.0, 5.0}};
  rules.powerDays = 3 * kStep / 1440;
  rules.flatMinutes = 120;
  return rules;
}

struct RuleCase {
  const char* name;
  QcRule rule;
  std::vector<double> readings;
  std::vector<int32_t> flagged;
};

class QualityRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(QualityRule, FlagsExactlyTheseRows) {
  const RuleCase& c = GetParam();
  const QcRules rules = onlyRule(c.rule);
  const ColumnFlags f =
      flagReadings(c.readings.data(), int32_t(c.readings.size()), M, rules, rules.limitsOf(0), kStep);
  std::vector<int32_t> rows;
  for (std::size_t r = 0; r < f.bits.size(); ++r) {
    if (!f.bits[r]) continue;
    rows.push_back(int32_t(r));
    EXPECT_EQ(f.bits[r], 1u << int(c.rule)) << "row " << r;
  }
  EXPECT_EQ(rows, c.flagged);
  EXPECT_EQ(f.counts[std::size_t(c.rule)], int64_t(c.flagged.size()));
}

const double kAtLimit = 5 * 1.4826;  // k x 1.4826 x MAD with the MAD 1 of the windows below

INSTANTIATE_TEST_SUITE_P(
    Rules, QualityRule,
    ::testing::Values(
        // Limits themselves are in range; missing readings are never flagged.
        RuleCase{"range_just_outside_both_limits", QcRule::OutOfRange, {1.999, 2, 5, 5.001, M}, {0, 3}},
        // 0 is not positive, the smallest positive reading is.
        RuleCase{"positive_zero_and_negative", QcRule::NotPositive, {1, 0, -0.1, M, 0.001}, {1, 2}},
        // Median 0 and MAD 1 in the window of row 2: a spike exactly at the limit is not one.
        RuleCase{"spike_exactly_at_limit", QcRule::Spike, {-1, -1, kAtLimit, 0, 1}, {}},
        RuleCase{"spike_just_above_limit", QcRule::Spike, {-1, -1, kAtLimit + 1e-9, 0, 1}, {2}},
        RuleCase{"spike_in_full_window", QcRule::Spike, {1, 1.1, 100, 0.9, 1.0}, {2}},
        // At the first row the window is cut to rows 0..2: three values flag nothing.
        RuleCase{"spike_at_window_edge", QcRule::Spike, {100, 1, 1.1, 0.9, 1.0, 1.05}, {}},
        // A missing reading is skipped: four values left in the window flag nothing.
        RuleCase{"spike_four_values_with_missing", QcRule::Spike, {1, 1.1, 100, M, 0.9}, {}},
        // Readings logged with few decimals: no spread, no spike.
        RuleCase{"spike_window_without_spread", QcRule::Spike, {0.805, 0.805, 0.806, 0.805, 0.805}, {}},
        // 4 is exactly 0.4 of 10 (not flagged); row 4 no longer sees the 10 of row 0 but the 4 of
        // row 1; rows 5 and 6 have no valid reading in reach and keep that level.
        RuleCase{"power_fraction_and_window_edge",
                 QcRule::PowerFailure,
                 {10, 4, 3.999, 1, 1, 1, 1},
                 {2, 3, 4, 5, 6}},
        // An outage longer than the window stays flagged until the readings come back.
        RuleCase{
            "power_long_outage_and_recovery", QcRule::PowerFailure, {10, 1, 1, 1, 1, 8, 7}, {1, 2, 3, 4}},
        RuleCase{"power_nothing_before", QcRule::PowerFailure, {M, 1, 1}, {}},
        // Four identical readings make 2 h; three are one step short.
        RuleCase{"flat_one_step_short", QcRule::FlatLine, {1, 1, 1, 2, 2, 2}, {}},
        RuleCase{"flat_run_at_limit", QcRule::FlatLine, {2, 1, 1, 1, 1, 2}, {1, 2, 3, 4}},
        RuleCase{"flat_missing_ends_run", QcRule::FlatLine, {1, 1, M, 1, 1}, {}},
        RuleCase{"flat_dead_channel", QcRule::FlatLine, {0, 0, 0, 0}, {0, 1, 2, 3}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(QualityDurations, RowsFromTheIntervalOrTakenAsRows) {
  EXPECT_EQ(rowsOfDuration(120, 30), 4);
  EXPECT_EQ(rowsOfDuration(7 * 1440, 15), 672);
  EXPECT_EQ(rowsOfDuration(12, 0), 12);  // no row times: the duration counts rows
  EXPECT_EQ(rowsOfDuration(5, 30), 1);   // never less than one row
}

// Lengths far beyond the record: every window holds the whole record, nothing is reserved for the
// rows it does not have, and a length in rows stays a number an int64_t holds.
TEST(QualityDurations, LengthsBeyondTheRecordAreCutToIt) {
  const std::vector<double> readings = {1, 1.1, 100, 0.9, 1.0, 1.05};
  for (const double minutes : {4294967296.0 * kStep, 50000000.0 * 1440, 1e23, 1e300}) {
    SCOPED_TRACE(minutes);
    for (const QcRule rule : {QcRule::Spike, QcRule::PowerFailure, QcRule::FlatLine}) {
      QcRules rules = onlyRule(rule);
      rules.spikeWindowMinutes = rules.flatMinutes = minutes;
      rules.powerDays = minutes / 1440;
      const ColumnFlags f =
          flagReadings(readings.data(), int32_t(readings.size()), M, rules, rules.limitsOf(0), kStep);
      // The whole record is one window: the spike stands out of it, every other reading is far
      // below it (before and after alike), no run is that long.
      EXPECT_EQ(f.flaggedRows, rule == QcRule::Spike ? 1 : rule == QcRule::PowerFailure ? 5 : 0);
    }
    const Duration rows{minutes, true}, length{minutes, false};
    EXPECT_EQ(rows.wholeRowsAt(kStep), minutes < 1e15 ? int64_t(minutes) : int64_t(1e15));
    EXPECT_GT(length.wholeRowsAt(kStep), 0);
  }
}

TEST(QualityRules, OwnLimitsBeforeThoseOfEveryColumn) {
  QcRules rules;
  rules.limits = {{-1, 1.0, std::nullopt}, {2, std::nullopt, 9.0}};
  EXPECT_EQ(rules.limitsOf(0).lower, 1.0);
  EXPECT_FALSE(rules.limitsOf(0).upper);
  EXPECT_FALSE(rules.limitsOf(2).lower);
  EXPECT_EQ(rules.limitsOf(2).upper, 9.0);
  EXPECT_EQ(qcRuleFromName("power"), QcRule::PowerFailure);
  EXPECT_FALSE(qcRuleFromName("Power"));
}

// The rule table in the order of the flag codes, and the defaults QcRules starts from read as the
// batch options read them.
TEST(QualityTable, RulesInCodeOrderAndTheirDefaults) {
  const char* const names[] = {"range", "positive", "spike", "power", "flat", "diurnal"};
  const char* const titles[] = {"Out of range", "Not positive",      "Spike", "Heater or power failure",
                                "Flat line",    "No diurnal pattern"};
  ASSERT_EQ(qcRules().size(), std::size_t(kQcRuleCount));
  for (int i = 0; i < kQcRuleCount; ++i) {
    const QcRuleInfo& r = qcRules()[std::size_t(i)];
    EXPECT_EQ(int(r.rule), i);
    EXPECT_EQ(flagCode(uint8_t(1u << i)), i + 1);
    EXPECT_STREQ(r.name, names[i]);
    EXPECT_STREQ(qcRuleName(r.rule), names[i]);
    EXPECT_STREQ(qcRuleTitle(r.rule), titles[i]);
    EXPECT_EQ(qcRuleFromName(names[i]), r.rule);
    EXPECT_NE(r.flag, nullptr);
  }
  EXPECT_TRUE(qcRuleInfo(QcRule::NotPositive).fields.empty());
  EXPECT_EQ(qcRuleInfo(QcRule::Spike).fields.size(), 2u);

  const QcRules rules;
  struct Default {
    QcField field;
    double value;
    const char* option;
  };
  for (const Default& d : {Default{QcField::SpikeWindow, rules.spikeWindowMinutes, "--qc-spike-window"},
                           Default{QcField::SpikeK, rules.spikeK, "--qc-spike-k"},
                           Default{QcField::PowerFraction, rules.powerFraction, "--qc-power-fraction"},
                           Default{QcField::PowerDays, rules.powerDays, "--qc-power-days"},
                           Default{QcField::FlatLength, rules.flatMinutes, "--qc-flat"},
                           Default{QcField::PlateauLength, rules.plateauMinutes, "--qc-flat-plateau"},
                           Default{QcField::DiurnalCorrelation, rules.diurnalCorrelation, "--qc-diurnal"},
                           Default{QcField::DtmaxJump, rules.dtmaxJump, "--qc-dtmax-jump"}}) {
    const FieldInfo& f = qcField(d.field);
    SCOPED_TRACE(f.option);
    EXPECT_STREQ(f.option, d.option);
    const std::optional<double> typed = f.kind == FieldKind::Duration
                                            ? std::optional<double>(parseDuration(f.defaultText)->value)
                                            : parsePlainNumber(f.defaultText);
    ASSERT_TRUE(typed);
    EXPECT_EQ(d.value, *typed);
  }
  EXPECT_EQ(rules.spikeWindowMinutes, 120);
  EXPECT_EQ(rules.flatMinutes, 720);
  EXPECT_EQ(rules.powerFraction, 0.4);
  EXPECT_EQ(rules.plateauMinutes, 1440);
  EXPECT_EQ(rules.diurnalCorrelation, 0.3);
  EXPECT_EQ(rules.dtmaxJump, 0.05);
  EXPECT_FALSE(rules.enabled(QcRule::NoDiurnal));  // on request only
  EXPECT_TRUE(rules.enabled(QcRule::FlatLine));
  EXPECT_TRUE(rules.limits.empty());
  EXPECT_STREQ(qcField(QcField::Range).option, "--qc-range");
}

// Two rules on one row: the code names the first; each rule has its own count and stretch (the
// report of these stretches is tested with the report, tests/io/test_quality_report.cpp).
TEST(QualityColumns, CodesCountsAndStretches) {
  QcRules rules;
  const Series ds = testing::twoRulesOnOneRow(rules);
  const QcResult result = flagColumns(ds, {0, 1}, rules, kStep, 2);
  ASSERT_EQ(result.columns.size(), 2u);
  // Column 0 is one flat run of six rows.
  EXPECT_EQ(result.columns[0].counts[std::size_t(QcRule::FlatLine)], 6);
  const ColumnFlags& f = result.columns[1];
  EXPECT_EQ(f.counts[std::size_t(QcRule::NotPositive)], 4);
  EXPECT_EQ(f.counts[std::size_t(QcRule::FlatLine)], 4);
  EXPECT_EQ(f.flaggedRows, 4);
  EXPECT_EQ(flagCode(f.bits[0]), 2);  // not positive before flat line
  EXPECT_EQ(flagCode(f.bits[4]), 0);
  const std::vector<FlagStretch> stretches = flagStretches(result);
  ASSERT_EQ(stretches.size(), 3u);
  EXPECT_EQ(stretches[0].col, 0);
  EXPECT_EQ(stretches[0].rule, QcRule::FlatLine);
  EXPECT_EQ(stretches[0].count(), 6);
  EXPECT_EQ(stretches[1].rule, QcRule::NotPositive);  // the same rows: by rule
  EXPECT_EQ(stretches[2].rule, QcRule::FlatLine);
  EXPECT_EQ(stretches[2].last, 3);
}

}  // namespace
}  // namespace xylo
