/*
 * Prepares what the daily results and the uncertainty run show and take in: daily options, text
 * tables, a bar chart as primitives, short notes and checked run options. The tables and the chart
 * take finished DailyMetrics and label their days alike through dayText. readUncertaintyFields
 * needs the daily options as an input, so those are made first, as windowDailyOptions does from
 * the data set and a chosen unit. No state is kept between calls. Values that are not finite
 * become empty cells or marks left out, while a typed field that cannot be read stops the check
 * with a message.
 */
#include "models/daily_results.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/calibration.h"
#include "engine/recorded_conversion.h"
#include "io/file_bytes.h"
#include "models/settings_keys.h"
#include "pipeline/steps.h"
#include "pipeline/zero_flow_fields.h"
#include "view/figure.h"
#include "view/figure_labels.h"

namespace xylo {
namespace {

// A missing value (NaN or infinite) becomes an empty text, so tables show a blank cell instead of
// "nan".
std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string clock(double minutes) {
  if (!std::isfinite(minutes)) return {};
  // The small addition keeps a time that rounding left just under a whole minute from losing that
  // minute: 719.9999999999 gives 12:00, not 11:59. Hours wrap at 24, so 1440 gives 00:00.
  const int m = int(std::floor(minutes + 1e-9));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", (m / 60) % 24, m % 60);
  return text;
}

std::string dayText(const MetricDay& day, bool hasYear) {
  return hasYear ? dayDate(day, true) : "DOY " + std::to_string(day.doy);
}

std::optional<double> number(const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "5x" and " 5" are refused. from_chars also accepts "inf"
  // and "nan", which is why the result is tested for being finite.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

}  // namespace

ChosenUnit outputUnitOf(const Settings& settings) {
  const auto unit = unitFromText(settingText(settings, SettingId::OutputUnit));
  // The default text is dereferenced without a test, so it must stay one that unitFromText can
  // read.
  return unit ? *unit : *unitFromText(settingKey(SettingId::OutputUnit).defaultText);
}

void saveOutputUnit(Settings& settings, const std::string& idOrFactor) {
  settings.save(settingKey(SettingId::OutputUnit).name, idOrFactor);
}

DailyOptions windowDailyOptions(const Workspace& ds, const ChosenUnit& unit) {
  // The run's own options: the unit chosen is the one of an output no step recorded (a file read
  // with its converted values, an equation of the user's); a recorded unit wins.
  pipeline::DailyStep step;
  step.unitId = unit.id;
  step.unitLabel = unit.label;
  step.unitFactor = unit.factor;
  DailyOptions d = pipeline::dailyOptionsOf(ds, step);
  // The zero-flow method's own daily dTmax and name, as the batch converter reports them.
  if (ds.work.method && *ds.work.method != ZeroFlowMethod::Lull && !ds.workDaily.rows.empty()) {
    // This is the address of a member of ds, so ds must outlive the returned options.
    d.dtmax = &ds.workDaily;
    d.method = methodName(*ds.work.method);
  }
  return d;
}

TextTable dailyTable(const DailyMetrics& metrics, std::size_t column, const ChosenUnit* shown) {
  TextTable t;
  // The values are in the output's unit; a unit chosen for the display converts them.
  const double scale = shown && shown->factor > 0 ? metrics.unitFactor / shown->factor : 1;
  const std::string& u = shown ? shown->label : metrics.unitLabel;
  t.headings = {"Date",
                "Total (kg m-2 d-1)",
                "Coverage",
                "Filled",
                "Mean (" + u + ")",
                "Max (" + u + ")",
                "Max time",
                "Predawn (" + u + ")",
                "Midday (" + u + ")",
                "dTmax",
                "Method"};
  // A column out of range gives a table with headings and no rows.
  if (column >= metrics.columns.size()) return t;
  for (std::size_t d = 0; d < metrics.days.size(); ++d) {
    const DayMetrics& m = metrics.at(column, d);
    t.rows.push_back({dayText(metrics.days[d], metrics.hasYear), fixed(m.total, 3), fixed(m.coverage, 3),
                      fixed(m.filledShare, 3), fixed(m.mean * scale, 4), fixed(m.maximum * scale, 4),
                      clock(m.maximumClock), fixed(m.predawn * scale, 4), fixed(m.midday * scale, 4),
                      fixed(m.dtmax, 4), metrics.method});
  }
  return t;
}

TextTable treeTable(const TreeWaterUse& use, const DailyMetrics& metrics) {
  TextTable t;
  t.headings = {"Date"};
  // Decided once for the whole table, so that the headings and every row have the same number of
  // cells.
  const bool perGround = !use.perGround.empty();
  for (const std::string& name : use.names) {
    t.headings.push_back(name + " (L d-1)");
    if (perGround) t.headings.push_back(name + " (mm d-1)");
  }
  for (std::size_t d = 0; d < use.days && d < metrics.days.size(); ++d) {
    std::vector<std::string> row = {dayText(metrics.days[d], metrics.hasYear)};
    for (std::size_t i = 0; i < use.names.size(); ++i) {
      // Values lie tree after tree, each with use.days entries: with 3 days, tree 1 on day 2 is at
      // 1 * 3 + 2 = 5.
      row.push_back(fixed(use.litres[i * use.days + d], 2));
      if (perGround) row.push_back(fixed(use.perGround[i * use.days + d], 4));
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

DrawList dailyBars(const DailyMetrics& metrics, std::size_t column, const UncertaintyResult* band,
                   float width, float height, const DailyChartAxes* axes) {
  DrawList list{Primitive::clear()};
  const std::size_t days = metrics.days.size();
  if (column >= metrics.columns.size() || days == 0 || width <= 2 || height <= 2) return list;
  // The band is used only when its days and its column match the metrics, because its quantiles
  // are read below with the metrics' own column and day indexes.
  const bool banded = band && band->columns.size() > column && band->days.size() == days &&
                      band->columns[column] == metrics.columns[column];
  // The scale covers the upper quantiles as well as the totals, so no whisker rises above the
  // plot. It stays 0 when there is no positive value.
  double top = 0;
  for (std::size_t d = 0; d < days; ++d) {
    const double total = metrics.at(column, d).total;
    if (std::isfinite(total)) top = std::max(top, total);
    if (banded && std::isfinite(band->q95[column * days + d]))
      top = std::max(top, band->q95[column * days + d]);
  }
  // The plot's corners: the whole pane, or what the axes leave.
  const float th = axes ? axes->textHeight : 0;
  constexpr float kCharWidth = 0.6f;
  double step = 1;
  int decimals = 0;
  std::size_t widest = 1;
  if (axes && top > 0) {
    // As many ticks as fit with two lines of room between their labels, two to four.
    const float plotHeight = height - th * 4.4f;
    // For a height of 200 and text of 12, the plot is 147.2 high and 5 labels would fit, which the
    // clamp brings down to 4.
    step = niceStep(top, std::clamp(int(plotHeight / (th * 2.2f)), 2, 4));
    // Enough decimals to tell the ticks apart: a step of 0.5 gives 1, 0.02 gives 2, and 1 or more
    // gives 0. The small addition guards exact powers of ten against a logarithm rounded slightly
    // low.
    decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 6);
    top = std::ceil(top / step - 1e-9) * step;  // the axis ends on a tick
    // The top tick has the longest label, since all ticks share the same decimals, and so it sets
    // the left margin: "1.5" at text height 12 puts the axis at 7.2 + 21.6 + 7.2 = 36.
    widest = fixed(top, decimals).size();
  }
  const float left = axes ? th * 0.6f + float(widest) * kCharWidth * th + th * 0.6f : 1;
  const float right = axes ? width - th : width - 1;
  const float upper = axes ? th * 1.6f : 1;
  const float bottom = axes ? height - th * 2.8f : height - 1;
  if (right - left < 2 || bottom - upper < 2) return list;
  const float slot = (right - left) / float(days);
  list.push_back(Primitive::penWidth(1));
  list.push_back(Primitive::line(left, bottom, right, bottom, colours::kBlack));
  if (axes) {
    list.push_back(Primitive::line(left, bottom, left, upper, colours::kBlack));
    list.text(left, 0, th, -1, "Daily total (" + printedUnit("kg m-2 d-1") + ")", colours::kBlack);
    if (banded) list.text(right, 0, th, 1, kWhiskerNote, colours::kBlack);
    list.text((left + right) / 2, height - th * 1.3f, th, 0, axes->dateLabel, colours::kBlack);
    // The days whose dates fit beside each other, from the first.
    const std::string sample = dayText(metrics.days[0], metrics.hasYear);
    const float labelWidth = float(sample.size()) * kCharWidth * th + th;
    // A label 62.4 wide over slots of 20 needs 3.12 slots, so every fourth day is labelled. The
    // lower limit of 1 matters because a stride of 0 would never end the loop.
    const std::size_t every = std::max<std::size_t>(1, std::size_t(std::ceil(labelWidth / slot)));
    for (std::size_t d = 0; d < days; d += every) {
      const float xm = left + slot * (float(d) + 0.5f);
      list.push_back(Primitive::line(xm, bottom, xm, bottom + th * 0.35f, colours::kBlack));
      list.text(xm, bottom + th * 0.4f, th, 0, dayText(metrics.days[d], metrics.hasYear), colours::kBlack);
    }
  }
  // y divides by top, so without a positive value the chart ends here with its frame and dates but
  // no ticks or bars.
  if (!(top > 0)) return list;
  // Pixel rows count downwards: a value of 0 lands on bottom and top lands on upper.
  const auto y = [&](double v) { return bottom - float(v / top) * (bottom - upper); };
  if (axes) {
    // The tolerance keeps the last tick when repeated addition of step overshoots top by a
    // rounding error.
    for (double v = 0; v <= top + step * 1e-9; v += step) {
      list.push_back(Primitive::line(left - th * 0.35f, y(v), left, y(v), colours::kBlack));
      list.text(left - th * 0.5f, y(v) - th * 0.5f, th, 1, fixed(v, decimals), colours::kBlack);
    }
  }
  for (std::size_t d = 0; d < days; ++d) {
    const double total = metrics.at(column, d).total;
    const float x0 = left + slot * float(d);
    if (std::isfinite(total) && total > 0)
      list.push_back(Primitive::box(x0 + slot * 0.15f, y(total), x0 + slot * 0.85f, bottom, kBarColour));
  }
  if (banded) {
    // The whiskers come after the bars so that they lie over them. Their width follows the slot
    // between 1 and 3 pixels: a slot of 10 gives 1.5.
    list.push_back(Primitive::penWidth(std::max(1.0f, std::min(3.0f, slot * 0.15f))));
    for (std::size_t d = 0; d < days; ++d) {
      const double lo = band->q05[column * days + d], hi = band->q95[column * days + d];
      if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
      const float xm = left + slot * (float(d) + 0.5f);
      list.push_back(Primitive::line(xm, y(lo), xm, y(hi), kBandColour));
    }
  }
  return list;
}

std::string discardedColumnsNote(const Series& data) {
  std::string names;
  for (int c = 0; c < data.columns; ++c) {
    if (!data.isDiscarded(c)) continue;
    if (!names.empty()) names += ", ";
    const std::size_t i = std::size_t(c);
    // A column without a label is named by its position counted from 1, so index 2 reads "column
    // 3".
    names += i < data.labels.size() && !data.labels[i].empty() ? data.labels[i]
                                                               : "column " + std::to_string(c + 1);
  }
  return names.empty() ? names : "Discarded (dead or erratic sensors): " + names;
}

SidecarTrees readTreesSidecar(const std::string& dataFile) {
  SidecarTrees s;
  if (dataFile.empty()) return s;
  // Read as the data file is, so that a sidecar that is a pipe stops at the memory limit.
  FileBytes text;
  // An empty path or a file that does not load leaves found false. Once loaded, the text is kept
  // beside the parse result, even if readTrees refuses it.
  if (!text.load(treesSidecarPath(dataFile), 1)) return s;
  s.found = true;
  s.text = std::string(text.bytes());
  s.read = readTrees(s.text);
  return s;
}

// Checks the fields one after another and returns at the first that fails. The options are set
// only at the very end, so their presence tells the caller that every check passed.
UncertaintyCheck readUncertaintyFields(const UncertaintyFields& f, const Workspace& ds,
                                       const ZeroFlowFields& zeroFlow, const DailyOptions& daily) {
  UncertaintyCheck check;
  auto fail = [&](std::string text) {
    check.message = std::move(text);
    return check;
  };
  UncertaintyOptions o;
  // Starts from an empty list so that only the ticked methods are drawn from.
  o.methods.clear();
  if (f.lull) o.methods.push_back(ZeroFlowMethod::Lull);
  if (f.pd) o.methods.push_back(ZeroFlowMethod::Predawn);
  if (f.ed) o.methods.push_back(ZeroFlowMethod::Environmental);
  if (f.mw) o.methods.push_back(ZeroFlowMethod::MovingWindow);
  if (f.dr) o.methods.push_back(ZeroFlowMethod::DoubleRegression);
  if (o.methods.empty()) return fail("Choose at least one zero-flow method to draw from.");
  const auto dash = f.pdWindowEnd.find('-');
  const auto from = dash == std::string::npos ? std::nullopt : clockMinutes(f.pdWindowEnd.substr(0, dash));
  const auto to = dash == std::string::npos ? std::nullopt : clockMinutes(f.pdWindowEnd.substr(dash + 1));
  // Equal times are accepted, but a range across midnight such as 23:00-01:00 is refused.
  if (!from || !to || *to < *from)
    return fail(
        "The range of the predawn window's end must be two times as HH:MM-HH:MM, the first not after "
        "the second.");
  o.pdWindowEnd = {*from, *to};
  // The first dash splits the range, so a negative lower limit cannot be typed: "-0.1-0.2" leaves
  // an empty first part, which number refuses.
  const auto ld = f.lullVpdLimit.find('-');
  const auto l0 = ld == std::string::npos ? std::nullopt : number(f.lullVpdLimit.substr(0, ld));
  const auto l1 = ld == std::string::npos ? std::nullopt : number(f.lullVpdLimit.substr(ld + 1));
  if (!l0 || !l1 || *l1 < *l0)
    return fail("The range of the lull VPD limit must be two numbers as LOW-HIGH.");
  o.lullVpdLimit = {*l0, *l1};
  o.lull = ds;
  if (f.lull && (ds.vpdCol < 0 || ds.vpdCol >= ds.columns || ds.parCol < 0 || ds.parCol >= ds.columns))
    return fail("The lull detection needs the VPD and PAR columns of the data; set them in Tools > Options.");
  const auto dd = f.days.find('-');
  const auto d0 = dd == std::string::npos ? std::nullopt : number(f.days.substr(0, dd));
  const auto d1 = dd == std::string::npos ? std::nullopt : number(f.days.substr(dd + 1));
  // The tests for a missing number come first, since the later ones dereference both. "7-7"
  // passes, "5.5-11" does not.
  if (!d0 || !d1 || *d0 < 1 || *d1 < *d0 || *d0 != std::floor(*d0) || *d1 != std::floor(*d1) || *d1 > 100000)
    return fail("The range of days must be two whole numbers as N-M, from 1 on, N at most M.");
  o.days = {*d0, *d1};
  double spreads[3] = {};
  // The texts, the names and the spreads share one order, which is also the order in which
  // centreDrawnRanges is given them. "50" is stored as 0.5.
  const std::string* texts[3] = {&f.edSpread, &f.aSpread, &f.bSpread};
  const char* names[3] = {"ed limits", "a", "b"};
  for (int i = 0; i < 3; ++i) {
    const auto v = number(*texts[i]);
    if (!v || *v < 0 || *v >= 100)
      return fail(std::string("The spread of ") + names[i] + " must be a per cent from 0 to below 100.");
    spreads[i] = *v / 100;
  }
  const auto runs = number(f.runs);
  // The limits are checked before the conversion to int, which could not hold every double.
  if (!runs || *runs < 1 || *runs > 1000000 || *runs != std::floor(*runs))
    return fail("The number of runs must be a whole number from 1 to 1000000.");
  o.runs = int(*runs);
  uint64_t seed = 0;
  // Read directly as a 64-bit integer, because a double would lose digits above 2^53. A minus sign
  // or a value too large for 64 bits is refused.
  const auto [end, ec] = std::from_chars(f.seed.data(), f.seed.data() + f.seed.size(), seed);
  if (f.seed.empty() || ec != std::errc() || end != f.seed.data() + f.seed.size())
    return fail("The seed must be a whole number from 0 on.");
  o.seed = seed;

  // The method is changed on a copy, leaving the caller's fields as they were. It is ed when that
  // method is drawn and pd otherwise, even if neither is ticked.
  ZeroFlowFields zf = zeroFlow;
  zf.method = f.ed ? "ed" : "pd";
  zf.allColumns = true;
  const FieldsCheck fields = readZeroFlowFields(zf, ds, ds.curCol);
  if (!fields.params) return fail(fields.message);
  o.fixed = *fields.params;
  o.daily = daily;
  pipeline::centreDrawnRanges(o, ds, spreads[0], spreads[1], spreads[2]);
  if (f.drawFromDatabase) {
    std::vector<PowerCurve> curves;
    for (const CalibrationExperiment& e : calibrationDatabase()) curves.push_back(e.fit.curve);
    o.drawCalibration = true;
    o.calibrationSpread = curveSpread(curves);
    // The curves give cm3 cm-2 h-1; the totals count the output in its own unit.
    o.calibrationScale = kCm3PerCm2PerHour / o.daily.unitFactor;
    o.columnSpreads.clear();
    // One spread is added per daily column, in the same order, so the position in columnSpreads
    // matches that in o.daily.columns.
    for (int c : o.daily.columns) {
      const CombinedCalibration own = calibrationOfRecord(ds.recordOf(c));
      o.columnSpreads.push_back(curveSpread(own.curves));
    }
  }
  check.options = o;
  return check;
}

}  // namespace xylo
