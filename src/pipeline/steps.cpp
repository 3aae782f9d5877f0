#include "pipeline/steps.h"

#include <algorithm>

#include "engine/sap_flux.h"

namespace xylo::pipeline {

std::vector<int> probeColumns(const Series& ds) {
  std::vector<int> cols;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c) && !isFlagColumn(ds, c)) cols.push_back(c);
  return cols;
}

QcRules rulesAt(const QualityStep& step, double interval) {
  QcRules rules = step.rules;
  if (step.spikeWindow) rules.spikeWindowMinutes = step.spikeWindow->minutesAt(interval);
  if (step.flatLength) rules.flatMinutes = step.flatLength->minutesAt(interval);
  if (step.plateauLength) rules.plateauMinutes = step.plateauLength->minutesAt(interval);
  return rules;
}

QcResult checkQuality(const Series& ds, const QcRules& rules, int threads) {
  return flagColumns(ds, probeColumns(ds), rules, ds.times.intervalMinutes, threads);
}

int64_t shortFillRows(const Series& ds, const Duration& length) {
  // No gap is longer than the record.
  return std::min<int64_t>(length.wholeRowsAt(ds.times.intervalMinutes), std::max<int32_t>(ds.lines, 0));
}

ShortFillResult fillShort(Series& ds, int64_t maxRows, FillMarks& marks, EngineContext& ctx) {
  return fillShortGaps(ds, probeColumns(ds), maxRows, marks, ctx);
}

LongFillParams longFillAt(const Series& ds, double maxMinutes, int radiationCol, int vpdCol) {
  return longFillParams(ds.times.intervalMinutes, maxMinutes, radiationCol, vpdCol);
}

LongFillResult fillLong(Series& ds, const LongFillParams& params, FillMarks& marks, int threads) {
  return fillLongGaps(ds, probeColumns(ds), params, marks, threads);
}

DailyOptions dailyOptionsOf(const Series& ds, const DailyStep& o) {
  DailyOptions d;
  d.time = ds.timeColumns;
  d.dayStart = o.dayStart;
  d.stampEnd = o.stampEnd;
  d.coverageLimit = o.coverage;
  d.scaleToFull = o.scaleUp;
  d.predawnStart = o.predawnStart;
  d.predawnEnd = o.predawnEnd;
  d.middayStart = o.middayStart;
  d.middayEnd = o.middayEnd;
  d.columns = metricColumns(ds, d.time);
  d.unitFactor = o.unitFactor;
  d.unitLabel = o.unitLabel;
  for (int c : d.columns) {
    if (ds.recordOf(c).unitLabel.empty()) continue;
    d.unitFactor = unitFactorOf(ds, c);
    d.unitLabel = unitLabelOf(ds, c);
    break;
  }
  return d;
}

void centreDrawnRanges(UncertaintyOptions& o, const Series& ds, double edShare, double aShare,
                       double bShare) {
  auto spread = [](double centre, double share) {
    return DrawRange{centre * (1 - share), centre * (1 + share)};
  };
  o.edSrLimit = spread(o.fixed.srLimit, edShare);
  o.edVpdLimit = spread(o.fixed.vpdLimit, edShare);
  o.edCvLimit = spread(o.fixed.cvLimit, edShare);
  double a = kBuiltInA, b = kBuiltInExponent;
  calibrationOfEquation(ds.equation, a, b);
  o.a = spread(a, aShare);
  o.b = spread(b, bShare);
  o.daily.time = o.fixed.time;
}

}  // namespace xylo::pipeline
