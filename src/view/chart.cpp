#include "view/chart.h"

#include <utility>

#include "view/baseline_line.h"
#include "view/viewport.h"

namespace xylo {

namespace {

// Everything a pane with a usable scale shows after its pen width, rows first..last. Kept out of line: the
// caller's scale texts would otherwise crowd the registers of the per-row loops.
[[gnu::noinline]] void drawPane(const Series& data, const ViewState& view, const PointerModes& modes,
                                const PointerState& pointer, const Selection& sel, int ai, int col,
                                int32_t first, int32_t last, bool move, const VerticalScale& scale,
                                const NumberLocale& loc, DrawList& out) {
  const int plane = panePlane(view, ai);
  const float zf = float(view.zoomFactor);
  const float h = float(view.paneHeight);

  // A moved view starts from a cleared pane.
  if (move) out.push_back(Primitive::clear());

  auto x = [&](int32_t r) { return float(double(r - first) * double(zf)); };
  const double* readings = data.dataArray.column(kUnconverted, col);

  if (ai == 0) {
    // Zero-flow bands behind everything else.
    if (data.automaticMode) {
      const int32_t flagged = std::min<int32_t>(last, int32_t(data.lullFlags.size()) - 1);
      for (int32_t r = first; r <= flagged; ++r) {
        if (data.lullFlags[std::size_t(r)])
          out.push_back(Primitive::box(x(r), 0, x(r) + zf, h, colours::kWhite));
      }
    }
    // View > Show Baseline: the baseline plane over the readings.
    if (view.showBaseline && plane == kUnconverted)
      appendBaselineLine(data.dataArray.column(kBaseline, col), double(data.blank), first, last, zf, scale,
                         out);
    // The current sensor's baseline points and the line through them, on the readings of the
    // input view.
    if (view.viewMode == kUnconverted && data.automaticMode) {
      const int sensor = pointer.curSensor;
      if (sensor < 0) return;  // not a sensor: the bands alone
      auto at = [&](int32_t r) { return yOfValue(scale, readings[r]); };
      if (pointer.dragRow >= 0 && pointer.dragRow < data.lines) {
        out.push_back(Primitive::circle(x(pointer.dragRow), at(pointer.dragRow), 3, colours::kYellow));
      } else if (pointer.dragRow < 0 && pointer.pickRow >= 0 && pointer.pickRow < data.lines) {
        out.push_back(Primitive::circle(x(pointer.pickRow), at(pointer.pickRow), 5, colours::kYellow));
      }
      const BasePoints& points = data.points;
      const char* flags = points.of(sensor);
      const int32_t rows = std::min(points.rows, data.lines);
      bool placed = false;
      if (first > 0) {
        const int32_t p = points.atOrBefore(sensor, first);
        if (p >= 0 && p < rows) {
          out.push_back(Primitive::move(x(p), at(p)));
          placed = true;
        }
      }
      const int32_t inView = std::min(last, rows - 1);
      for (int32_t r = first; flags && r <= inView; ++r) {
        if (!flags[r]) continue;
        if (!placed) {
          out.push_back(Primitive::move(x(r), at(r)));
          placed = true;
        } else {
          out.push_back(Primitive::lineTo(x(r), at(r), colours::kRed));
        }
        out.push_back(Primitive::circle(x(r), at(r), 3, colours::kRed));
      }
      // The line runs on towards the next point beyond the right edge; without any point to
      // its left there is no line to continue.
      if (placed && last < data.lines - 1) {
        const int32_t q = points.atOrAfter(sensor, last);
        if (q >= 0 && q < rows) out.push_back(Primitive::lineTo(x(q), at(q), colours::kRed));
      }
    }
  } else if (const auto refY = referenceLineY(view, scale, loc)) {
    // The reference line across the lower pane.
    out.push_back(Primitive::line(0, *refY, float(view.paneWidth), *refY, colours::kBlue));
  }

  // The data line over the visible rows, red in the selection and cyan at the snapped row; a
  // blank spikes to the top edge.
  const double* values = data.dataArray.column(plane, col);
  const double blank = double(data.blank);
  auto y = [&](double v) { return v == blank ? 0.0f : yOfValue(scale, v); };
  const int32_t selFrom = sel.selStart + 1;
  const int32_t selTo = sel.selEnd;
  const int32_t snap = modes.Sloppy ? pointer.snapRow : -1;
  auto colour = [&](int32_t r) {
    return r == snap ? colours::kCyan : (r >= selFrom && r <= selTo) ? colours::kRed : colours::kBlack;
  };
  if (view.showGaps) {
    // View > Show Gaps: a missing value breaks the line instead of spiking to the top edge, which
    // reads as a saturated probe; a value alone between gaps is a dot.
    bool drawing = false;
    for (int32_t r = first; r <= last; ++r) {
      if (values[r] == blank) {
        drawing = false;
        continue;
      }
      if (drawing) {
        out.push_back(Primitive::lineTo(x(r), y(values[r]), colour(r)));
        continue;
      }
      out.push_back(Primitive::move(x(r), y(values[r])));
      drawing = true;
      if (r == last || values[r + 1] == blank)
        out.push_back(Primitive::line(x(r), y(values[r]), x(r) + 1, y(values[r]), colour(r)));
    }
    return;
  }
  out.push_back(Primitive::move(0, y(values[first])));
  for (int32_t r = first; r <= last; ++r) out.push_back(Primitive::lineTo(x(r), y(values[r]), colour(r)));
}

}  // namespace

PaneScale redraw(const Series& data, const ViewState& view, const PointerModes& modes,
                 const PointerState& pointer, const Selection& sel, int ai, bool move,
                 const NumberLocale& loc, DrawList& out) {
  out.clear();
  PaneScale found;
  // A disabled pane, or one without a column, is not drawn.
  if (ai < 0 || ai > 1 || !view.pane[ai].enabled || data.lines <= 0) return found;
  const int col = paneColumn(data, view, ai);
  if (col < 0) return found;

  // The visible rows and the pen of the zoom level.
  const int32_t first = firstVisibleRow(data, view);
  const int32_t last = lastVisibleRow(data, view);
  out.reserve(std::size_t(last - first + 1) + 8);
  out.push_back(Primitive::penWidth(float(view.zoomLevel + 1)));

  // The vertical scale; without a usable range the pane is only cleared.
  VerticalScale scale = fitVerticalScale(data, view, ai, first, last, loc);
  found.texts = std::move(scale.autoTexts);
  if (!scale.usable) {
    out.push_back(Primitive::clear());
    return found;
  }
  found.yScale = scale.yScale;
  drawPane(data, view, modes, pointer, sel, ai, col, first, last, move, scale, loc, out);
  return found;
}

void applyPaneScale(ViewState& view, int ai, const PaneScale& scale) {
  if (ai < 0 || ai > 1) return;
  if (scale.texts) {
    view.pane[ai].minText = scale.texts->minText;
    view.pane[ai].maxText = scale.texts->maxText;
  }
  if (scale.yScale) view.yScale = *scale.yScale;
}

void switchShownPlane(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  if (ds.viewMode != kUnconverted) {
    ds.viewMode = kUnconverted;
    ctx.host.setStatusText(2, kViewingInput);
  } else {
    ds.viewMode = kConverted;
    ctx.host.setStatusText(2, kViewingOutput);
  }
  ctx.host.redraw(0, true);
  if (ds.pane[0].enabled) ctx.host.focusChart();
}

void showOpenedView(ViewContext& ctx) {
  ctx.host.setStatusText(2, ctx.ds.viewMode == kUnconverted ? kOpenedInput : kOpenedOutput);
}

}  // namespace xylo
