/*
 * Binds the engine's quality, gap-filling, daily and uncertainty routines to one series, supplying
 * its probe columns, logging interval and time columns. Column lists are worked out afresh on each
 * call, so a change of column role takes effect at the next step. Most functions only prepare or
 * check; the two fills take the series as mutable.
 */
#include "pipeline/steps.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "engine/sap_flux.h"

namespace xylo::pipeline {

std::vector<int> probeColumns(const Series& ds) {
  std::vector<int> cols;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c) && !isFlagColumn(ds, c)) cols.push_back(c);
  return cols;
}

// Works on a copy, so the step keeps its durations and can be set again at another interval. A
// duration left out keeps the minutes already in the rules.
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

// Columns pass through unchanged, 0-based with -1 for none. FillStep holds them 1-based with 0 for
// none, so a caller starting from it subtracts one.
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
  // Needs the time columns set above.
  d.columns = metricColumns(ds, d.time);
  d.unitFactor = o.unitFactor;
  d.unitLabel = o.unitLabel;
  // An output a step produced is in the unit its record names (g m-2 s-1 when it names none): a
  // unit chosen for the display does not relabel it.
  for (int c : d.columns) {
    const ColumnRecord& r = ds.recordOf(c);
    // A record with neither unit nor conversion says nothing about the output, so the next column
    // is tried. The first that does decides the unit for all columns; if none does, the step's
    // unit stays.
    if (r.unitLabel.empty() && r.conversion.empty()) continue;
    d.unitFactor = unitFactorOf(ds, c);
    d.unitLabel = unitLabelOf(ds, c);
    break;
  }
  return d;
}

namespace {

std::string columnName(const Series& ds, int c) {
  std::string name = "column " + std::to_string(c + 1);
  // Labels may be fewer than columns. A column of -1 becomes a huge index here, fails the test and
  // reads no label.
  if (std::size_t(c) < ds.labels.size() && !ds.labels[std::size_t(c)].empty())
    name += " (" + ds.labels[std::size_t(c)] + ")";
  return name;
}

}  // namespace

std::string dailyTimesRefusal(const Series& ds, const DailyMetrics* metrics) {
  const TimeColumns& t = ds.timeColumns;
  const std::string columns = "the day of year in " + columnName(ds, t.dateCol) + " and the time (hhmm) in " +
                              columnName(ds, t.timeCol);
  auto refusal = [&](const std::string& why) {
    return "The daily results need " + columns + ": " + why + ". Are these the date and time columns?";
  };
  // With either column missing or out of range, nothing is checked and no refusal is given,
  // whatever the metrics hold.
  if (t.dateCol < 0 || t.timeCol < 0 || t.dateCol >= ds.columns || t.timeCol >= ds.columns) return "";
  for (const auto& [col, low, high, what] :
       {std::tuple{t.dateCol, 1.0, 366.0, "a day of year"}, std::tuple{t.timeCol, 0.0, 2400.0, "a time"}}) {
    const double* v = ds.dataArray.column(kUnconverted, col);
    for (int32_t r = 0; r < ds.lines; ++r) {
      // Blank cells pass, and both limits are allowed. Written as a test for being inside the
      // range, it also refuses a NaN that does not count as blank.
      if (ds.isBlank(v[r]) || (v[r] >= low && v[r] <= high)) continue;
      return refusal("row " + std::to_string(r + 1) + " holds " + formatPlain(v[r], NumberLocale::c()) +
                     ", not " + what + " (" + formatPlain(low, NumberLocale::c()) + " to " +
                     formatPlain(high, NumberLocale::c()) + ")");
    }
  }
  if (metrics) {
    for (std::size_t c = 0; c < metrics->columns.size(); ++c)
      for (std::size_t d = 0; d < metrics->days.size(); ++d) {
        const double coverage = metrics->at(c, d).coverage;
        // The small margin lets a full day pass when rounding puts it just above 1. Turned round
        // like this, the test also skips a NaN coverage.
        if (!(coverage > 1 + 1e-9)) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", coverage);
        const MetricDay& day = metrics->days[d];
        return refusal("day " + (metrics->hasYear ? dayDate(day, true) : "DOY " + std::to_string(day.doy)) +
                       " holds more steps than a day has (coverage " + text + ")");
      }
  }
  return "";
}

// Reads the fixed parameters, so they must be filled in before the call.
void centreDrawnRanges(UncertaintyOptions& o, const Series& ds, double edShare, double aShare,
                       double bShare) {
  auto spread = [](double centre, double share) {
    // A centre of 0.5 with a share of 0.2 gives 0.4 to 0.6. The ends rise only when centre and
    // share are not negative.
    return DrawRange{centre * (1 - share), centre * (1 + share)};
  };
  o.edSrLimit = spread(o.fixed.srLimit, edShare);
  o.edVpdLimit = spread(o.fixed.vpdLimit, edShare);
  o.edCvLimit = spread(o.fixed.cvLimit, edShare);
  // Starting values, kept as the centres when the equation does not give its own a and b.
  double a = kBuiltInA, b = kBuiltInExponent;
  calibrationOfEquation(ds.equation, a, b);
  o.a = spread(a, aShare);
  o.b = spread(b, bShare);
  o.daily.time = o.fixed.time;
}

}  // namespace xylo::pipeline
