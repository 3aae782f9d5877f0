// The quality rules and a predawn run on the first two weeks of a real channel that is dead from
// the start (fluxfixer's Lambir "La1", fixture fluxfixer_lambir_La1_raw_dead_start.csv): the
// power-failure rule flags those first readings against the days after, so after blanking no flux
// comes from a reading near 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/gap_filling.h"
#include "pipeline/steps.h"
#include "pipeline/zero_flow_fields.h"

namespace xylo::testing {
namespace {

constexpr double kMissing = -9999;  // the package's missing reading

// Columns year, doy, hhmm, dT_C, sw_in_Wm2.
Series deadStart() {
  std::ifstream in(std::string(XYLOTRACE_FIXTURES) + "/fluxfixer_lambir_La1_raw_dead_start.csv");
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::vector<double> row;
    for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stod(cell));
    rows.push_back(row);
  }
  Series ds = makeData(5, int32_t(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < 5; ++c) {
      const double v = rows[r][std::size_t(c)];
      ds.at(kUnconverted, c, int32_t(r)) = v == kMissing ? double(ds.blank) : v;
    }
  ds.labels = {"year", "doy", "hhmm", "dT_C", "sw_in_Wm2", ""};
  for (int c : {0, 1, 2, 4}) markParameterColumn(ds, c);
  setTimeColumns(ds, defaultTimeColumns(ds, 2, 3));
  return ds;
}

// The done-when of the power rule on this channel: every reading below 1 deg C flagged, and the
// predawn run (00:00-08:00, radiation below 100 W m-2) on what is left gives no flux above 500
// g m-2 s-1 (before, the first day and a half set their own level and gave up to 982).
TEST(DeadStart, ReadingsBeforeTheChannelWorksAreFlaggedAndGiveNoFlux) {
  Series ds = deadStart();
  ASSERT_EQ(ds.lines, 671);
  constexpr int probe = 3;
  const QcResult flags = pipeline::checkQuality(ds, QcRules{}, 1);
  ASSERT_EQ(flags.columns.size(), 1u);
  const ColumnFlags& f = flags.columns[0];
  int64_t low = 0, lowFlagged = 0;
  for (int32_t r = 0; r < ds.lines; ++r) {
    const double dT = ds.at(kUnconverted, probe, r);
    if (dT == ds.blank || dT >= 1) continue;
    ++low;
    if (f.bits[std::size_t(r)]) ++lowFlagged;
  }
  EXPECT_GT(low, 400);
  EXPECT_EQ(lowFlagged, low);
  blankFlagged(ds, flags);

  ZeroFlowFields fields;
  fields.method = "pd";
  fields.window = "00:00-08:00";
  fields.radiationCondition = true;
  fields.radiationColumn = "5";
  fields.radiationLimit = "100";
  const FieldsCheck check = readZeroFlowFields(fields, ds, probe);
  ASSERT_TRUE(check.params) << check.message;
  RecordingContext rc;
  ASSERT_EQ(applyZeroFlow(ds, *check.params, rc.ctx).status, ZeroFlowStatus::Applied);
  double largest = 0;
  int64_t fluxes = 0;
  for (int32_t r = 0; r < ds.lines; ++r) {
    const double v = ds.at(kConverted, probe, r);
    if (v == ds.blank) continue;
    ++fluxes;
    largest = std::max(largest, v);
  }
  EXPECT_GT(fluxes, 100);  // the three working days are converted
  EXPECT_LE(largest, 500);
}

}  // namespace
}  // namespace xylo::testing
