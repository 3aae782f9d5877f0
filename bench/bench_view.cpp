// Chart redraw cost: one 2,000-pixel pane over columns of 10,000, 1,000,000 and ten million rows,
// plain and in automatic mode with the nearest baseline points far outside the window.

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "generator.h"
#include "view/chart.h"
#include "view/figure.h"
#include "view/overview.h"
#include "view/time_axis.h"
#include "view/viewport.h"

namespace {

using namespace xylo;

constexpr int kProbeColumn = 5;  // first probe after DOY, time, VPD, PAR, temperature

Workspace& dataSetOf(int32_t rows) {
  static Workspace small, large;
  Workspace& ds = rows <= 10000 ? small : large;
  if (ds.lines != rows) {
    bench::GenSpec spec;
    spec.rows = rows;
    spec.probes = 2;
    bench::fillDataSet(ds, spec);
    setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
    for (auto& p : ds.pane) {
      p.enabled = true;
      p.chosen = kProbeColumn;
    }
    ds.curCol = kProbeColumn;
    ds.paneWidth = 2000;
    ds.paneHeight = 400;
    ds.zoomFactor = 1;
    ds.zoomLevel = 0;
    ds.scroll.max = rows - 2001;
    ds.scroll.value = rows / 2;  // the middle of the data
    ds.selStart = rows / 2 + 500;
    ds.selEnd = rows / 2 + 900;
  }
  return ds;
}

void setAutomaticMode(Workspace& ds, bool on) {
  ds.automaticMode = on;
  if (!on) return;
  ds.sensors = 1;
  ds.points.sensorCol = {kProbeColumn + 1};
  ds.curSensor = 0;
  ds.points.rows = ds.lines;
  // Only the first and the last row: both searches cross half the data.
  std::vector<char> flags(std::size_t(ds.lines), 0);
  flags.front() = 1;
  flags.back() = 1;
  ds.points.setAllFlags(std::move(flags));
  ds.lullFlags.assign(std::size_t(ds.lines), 0);
  for (int32_t r = ds.lines / 2; r < ds.lines / 2 + 2000; r += 7) ds.lullFlags[std::size_t(r)] = 1;
}

// The timed loop: pane `pane` redrawn again and again; the list's length is reported.
void redrawRepeatedly(benchmark::State& state, Workspace& ds, int pane) {
  DrawList out;
  for (auto _ : state) {
    redraw(ds, pane, true, NumberLocale::english(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["primitives"] = double(out.size());
}

void BM_RedrawUpperPane(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  setAutomaticMode(ds, false);
  redrawRepeatedly(state, ds, 0);
}

void BM_RedrawLowerPaneWithReference(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  setAutomaticMode(ds, false);
  DrawList out;
  // A reference value halfway up the visible range, so the line is drawn.
  applyPaneScale(ds, 1, redraw(ds, 1, true, NumberLocale::english(), out));
  const double lo = *parseLocaleNumber(ds.pane[1].minText, NumberLocale::english());
  const double hi = *parseLocaleNumber(ds.pane[1].maxText, NumberLocale::english());
  ds.refCheck = true;
  ds.refText = formatPlain((lo + hi) / 2, NumberLocale::english());
  redrawRepeatedly(state, ds, 1);
}

// The automatic mode with its only two points at the ends of the data.
void BM_RedrawFarBaselinePoints(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  setAutomaticMode(ds, true);
  redrawRepeatedly(state, ds, 0);
  setAutomaticMode(ds, false);
}

BENCHMARK(BM_RedrawUpperPane)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawLowerPaneWithReference)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawFarBaselinePoints)->Arg(10000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// The overview's envelope of a whole column on 2,000 pixels: built once per data change.
void BM_OverviewEnvelope(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  for (auto _ : state) {
    OverviewEnvelope env = buildOverviewEnvelope(ds, kProbeColumn, kUnconverted, 2000);
    benchmark::DoNotOptimize(env.lo.data());
  }
}

// Both panes as one scroll step redraws them, without and with the strips beside them (the time
// axis under the lower pane, the overview from its kept envelope): the difference is what the
// strips cost per step.
void redrawBoth(Workspace& ds, DrawList& upper, DrawList& lower) {
  redraw(ds, 0, true, NumberLocale::english(), upper);
  redraw(ds, 1, true, NumberLocale::english(), lower);
}

void BM_ScrollStepPanes(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  setAutomaticMode(ds, false);
  DrawList upper, lower;
  for (auto _ : state) {
    redrawBoth(ds, upper, lower);
    benchmark::DoNotOptimize(lower.data());
  }
}

void BM_ScrollStepPanesWithStrips(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  setAutomaticMode(ds, false);
  const OverviewEnvelope env = buildOverviewEnvelope(ds, kProbeColumn, kUnconverted, 2000);
  DrawList upper, lower, axis, overview;
  for (auto _ : state) {
    redrawBoth(ds, upper, lower);
    axis.clear();
    AxisRows rows{firstVisibleRow(ds), lastVisibleRow(ds), 0, double(ds.zoomFactor), float(ds.paneWidth), 0};
    timeAxis(ds, rows, AxisStyle{}, axis);
    overview.clear();
    overviewPrimitives(env, rows.first, rows.last, float(kOverviewHeight), overview);
    benchmark::DoNotOptimize(overview.data());
  }
  state.counters["axis_primitives"] = double(axis.size());
}

// The figure of 2,000 visible rows of both panes as primitives (before any painter).
void BM_FigurePrimitives(benchmark::State& state) {
  Workspace& ds = dataSetOf(int32_t(state.range(0)));
  const FigureRequest f = windowFigure(ds, NumberLocale::english());
  DrawList out;
  for (auto _ : state) {
    out.clear();
    figurePrimitives(ds, f, figureLayout(ds, f), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["primitives"] = double(out.size());
}

BENCHMARK(BM_OverviewEnvelope)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStepPanes)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStepPanesWithStrips)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FigurePrimitives)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
