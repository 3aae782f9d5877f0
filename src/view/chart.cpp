#include "view/chart.h"

#include <cstring>

#include "view/viewport.h"

namespace xylo {

namespace {

// Rows of sensor k's baseline points, or null when k has none allocated.
const char* pointFlags(const DataSet& ds, int k) {
  if (k < 0 || k >= int(ds.sensorCol.size()) || ds.basePointLines <= 0) return nullptr;
  const std::size_t need = (std::size_t(k) + 1) * std::size_t(ds.basePointLines);
  if (ds.basePoints.size() < need) return nullptr;
  return ds.basePoints.data() + std::size_t(k) * std::size_t(ds.basePointLines);
}

// Nearest point at or before `from`, -1 when none. Only these two searches may reach beyond the
// window, so they skip empty stretches a block of flags at a time.
int32_t pointAtOrBefore(const char* flags, int32_t rows, int32_t from) {
  if (!flags || rows <= 0) return -1;
  if (from >= rows) from = rows - 1;
  int32_t r = from;
  while (r >= 0 && (r & 7) != 7) {
    if (flags[r]) return r;
    --r;
  }
  // 32 flags per step while a whole block is clear, then 8.
  while (r >= 31) {
    uint64_t words[4];
    std::memcpy(words, flags + r - 31, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) != 0) break;
    r -= 32;
  }
  while (r >= 7) {
    uint64_t word;
    std::memcpy(&word, flags + r - 7, sizeof word);
    if (word != 0) break;
    r -= 8;
  }
  for (; r >= 0; --r) {
    if (flags[r]) return r;
  }
  return -1;
}

// Nearest point at or after `from`, -1 when none.
int32_t pointAtOrAfter(const char* flags, int32_t rows, int32_t from) {
  if (!flags || from < 0 || from >= rows) return -1;
  const void* hit = std::memchr(flags + from, 1, std::size_t(rows - from));
  if (hit) return int32_t(static_cast<const char*>(hit) - flags);
  // Flags hold 0 or 1; anything else non-zero still counts as set.
  for (int32_t r = from; r < rows; ++r) {
    if (flags[r]) return r;
  }
  return -1;
}

}  // namespace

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
      const char* flags = pointFlags(ds, ds.curSensor);
      const int32_t rows = std::min(ds.basePointLines, ds.lines);
      bool placed = false;
      if (first > 0) {
        const int32_t p = pointAtOrBefore(flags, rows, first);
        if (p >= 0) {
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
        const int32_t q = pointAtOrAfter(flags, rows, last);
        if (q >= 0) out.push_back(Primitive::lineTo(x(q), at(q), colours::kRed));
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
