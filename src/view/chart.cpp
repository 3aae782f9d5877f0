#include "view/chart.h"

#include "view/viewport.h"

namespace xylo {

void redraw(DataSet& ds, int ai, bool move, const NumberLocale& loc, DrawList& out) {
  out.clear();
  // 1. Nothing to draw on a disabled pane or without a column.
  if (ai < 0 || ai > 1 || !ds.pane[ai].enabled || ds.lines <= 0) return;
  const int col = paneColumn(ds, ai);
  if (col < 0) return;

  // 2. Rows, plane, pen.
  const int32_t first = firstVisibleRow(ds);
  const int32_t last = lastVisibleRow(ds);
  const int plane = panePlane(ds, ai);
  const float zf = float(ds.zoomFactor);
  const float h = float(ds.paneHeight);
  out.reserve(std::size_t(last - first + 1) + 8);
  out.push_back(Primitive::penWidth(float(ds.zoomLevel + 1)));

  // 3. Scale; an empty range only clears.
  const VerticalScale scale = fitVerticalScale(ds, ai, first, last, loc);
  if (!scale.usable) {
    out.push_back(Primitive::clear());
    return;
  }
  ds.yScale = scale.yScale;

  // 4.
  if (move) out.push_back(Primitive::clear());

  auto x = [&](int32_t r) { return float(double(r - first) * double(zf)); };
  const double* readings = ds.dataArray.column(kUnconverted, col);

  if (ai == 0) {
    // 5. Zero-flow bands.
    if (ds.Turbo) {
      const int32_t flagged = std::min<int32_t>(last, int32_t(ds.lullFlags.size()) - 1);
      for (int32_t r = first; r <= flagged; ++r) {
        if (ds.lullFlags[std::size_t(r)])
          out.push_back(Primitive::box(x(r), 0, x(r) + zf, h, colours::kWhite));
      }
    }
    // 7. Baseline overlay in the input view.
    if (ds.viewMode == kUnconverted && ds.Turbo) {
      if (ds.curSensor < 0) return;  // not a sensor: the bands alone
      auto at = [&](int32_t r) { return yOfValue(scale, readings[r]); };
      if (ds.dragRow >= 0 && ds.dragRow < ds.lines) {
        out.push_back(Primitive::circle(x(ds.dragRow), at(ds.dragRow), 3, colours::kYellow));
      } else if (ds.dragRow < 0 && ds.pickRow >= 0 && ds.pickRow < ds.lines) {
        out.push_back(Primitive::circle(x(ds.pickRow), at(ds.pickRow), 5, colours::kYellow));
      }
      const char* flags = ds.points.of(ds.curSensor);
      const int32_t rows = std::min(ds.points.rows, ds.lines);
      bool placed = false;
      if (first > 0) {
        const int32_t p = ds.points.atOrBefore(ds.curSensor, first);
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
      if (placed && last < ds.lines - 1) {
        const int32_t q = ds.points.atOrAfter(ds.curSensor, last);
        if (q >= 0 && q < rows) out.push_back(Primitive::lineTo(x(q), at(q), colours::kRed));
      }
    }
  } else if (const auto refY = referenceLineY(ds, scale, loc)) {
    // 6. Reference line of the lower pane.
    out.push_back(Primitive::line(0, *refY, float(ds.paneWidth), *refY, colours::kBlue));
  }

  // 8. Data line; a blank spikes to the top edge.
  const double* values = ds.dataArray.column(plane, col);
  const double blank = double(ds.blank);
  auto y = [&](double v) { return v == blank ? 0.0f : yOfValue(scale, v); };
  out.push_back(Primitive::move(0, y(values[first])));
  const int32_t selFrom = ds.selStart + 1;
  const int32_t selTo = ds.selEnd;
  const int32_t snap = ds.Sloppy ? ds.snapRow : -1;
  for (int32_t r = first; r <= last; ++r) {
    const Rgb c = r == snap ? colours::kCyan : (r >= selFrom && r <= selTo) ? colours::kRed : colours::kBlack;
    out.push_back(Primitive::lineTo(x(r), y(values[r]), c));
  }
}

void viewButton_Click(ViewContext& ctx) {
  DataSet& ds = ctx.ds;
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
