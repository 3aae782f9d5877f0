/*
 * Turns scroll position, zoom and pane size into row and pixel positions, fits the vertical scale,
 * and handles the controls that alter them. State lives in the Workspace and is changed before the
 * host is told. scrollset works out the scroll range and hands the position to setScrollValue,
 * whose host call leads on to scrollBarChanged and the redraws. fitVerticalScale returns a
 * VerticalScale that yOfValue and referenceLineY then read, so both place values by the same
 * limits.
 */
#include "view/viewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "view/chart.h"
#include "view/readouts.h"

namespace xylo {

// ---- horizontal mapping ----

int32_t firstVisibleRow(const Series& data, const ViewState& view) {
  // A scroll position left over from a longer table must not index past this one.
  return std::clamp(view.scroll.value, int32_t(0), std::max(data.lines - 1, int32_t(0)));
}

double rowsPerScreen(const ViewState& view) {
  return double(view.paneWidth) / double(view.zoomFactor);
}

// An empty table gives -1, below the first row 0, so a loop from first to last does nothing. First
// row 10, width 806 and zoom 8 put the edge at 110.75, hence row 111.
int32_t lastVisibleRow(const Series& data, const ViewState& view) {
  const double edge = double(firstVisibleRow(data, view)) + rowsPerScreen(view);
  if (double(data.lines - 1) >= edge) return roundToInt32(edge);
  return data.lines - 1;
}

float xOfRow(const Workspace& ds, int32_t row) {
  return float(double(row - firstVisibleRow(ds)) * double(ds.zoomFactor));
}

double positionAtX(const Workspace& ds, float x) {
  const float fx = x / float(ds.zoomFactor);
  return double(firstVisibleRow(ds)) + double(fx);
}

int32_t rowAtX(const Workspace& ds, float x) {
  return roundToInt32(positionAtX(ds, x));
}

int32_t pointerRow(const Workspace& ds, float x) {
  return std::clamp(rowAtX(ds, x), int32_t(0), std::max(ds.lines - 1, int32_t(0)));
}

// ---- vertical scale ----

int paneColumn(const Series& data, const ViewState& view, int pane) {
  if (pane < 0 || pane > 1) return -1;
  const int32_t c = view.pane[pane].chosen;
  if (c < 0 || c >= data.dataArray.columns()) return -1;
  return int(c);
}

int panePlane(const ViewState& view, int pane) {
  if (pane == 0 && view.viewMode == kConverted) return kConverted;
  return kUnconverted;
}

namespace {

// The smallest and the largest value of v[first..last] that is not blank. With a blank first
// value the search starts from values that any real reading replaces; with none at all the
// result is blank or -blank. Kept out of line so that the search keeps both limits in registers
// instead of the stack slots the texts made of them need afterwards.
[[gnu::noinline]] std::pair<double, double> visibleRange(const double* v, int32_t first, int32_t last,
                                                         double blank) {
  double mx = v[first], mn = v[first];
  // With blank -999 and a blank first row the search starts at mx -999 and mn 999. Readings 3 and
  // 7 then give 3 and 7, and no reading at all leaves mn 999 and mx -999.
  if (mx == blank) {
    if (blank > 0) mx = -blank;
    if (blank < 0) mn = -blank;
  }
  for (int32_t r = first; r <= last; ++r) {
    const double x = v[r];
    if (x == blank) continue;
    if (x < mn) mn = x;
    if (x > mx) mx = x;
  }
  return {mn, mx};
}

}  // namespace

VerticalScale fitVerticalScale(const Series& data, const ViewState& view, int pane, int32_t first,
                               int32_t last, const NumberLocale& loc) {
  VerticalScale s;
  const int col = paneColumn(data, view, pane);
  if (col < 0) return s;
  const PaneState& ps = view.pane[pane];
  const double blank = double(data.blank);
  if (ps.scaleAuto && first >= 0 && first <= last && last < data.lines) {
    const auto [mn, mx] = visibleRange(data.dataArray.column(panePlane(view, pane), col), first, last, blank);
    if (mn != blank && mn != -blank && mx != blank && mx != -blank) {
      s.autoTexts = ScaleTexts{formatFixed4(mn, loc), formatFixed4(mx, loc)};
    } else {
      s.autoTexts = ScaleTexts{"0", "0"};
    }
  }
  const std::string& minText = s.autoTexts ? s.autoTexts->minText : ps.minText;
  const std::string& maxText = s.autoTexts ? s.autoTexts->maxText : ps.maxText;
  const auto lo = parseLocaleNumber(minText, loc);
  const auto hi = parseLocaleNumber(maxText, loc);
  if (!lo || !hi) return s;  // half-typed limits: nothing to draw yet
  s.lo = *lo;
  s.hi = *hi;
  if (!(s.hi - s.lo > 0)) return s;
  const double h = double(view.paneHeight);
  // The 1.1 leaves a margin of about a twentieth of the height above and below: height 440 with
  // limits 0 to 10 gives 40 pixels per unit and yBase 418, so 0 lies at y 418 and 10 at y 18.
  s.yScale = h / ((s.hi - s.lo) * 1.1);
  if (!std::isfinite(s.yScale)) return s;  // limits too close together to scale
  s.yBase = float(s.lo * s.yScale + 0.95 * h);
  s.usable = true;
  return s;
}

float yOfValue(const VerticalScale& s, double v) {
  const double y = double(s.yBase) - v * s.yScale;
  // The negated test also catches NaN, which would slip past a plain y > 64000 and the test below.
  if (!(y <= 64000.0)) return 64000.0f;
  if (y < -64000.0) return -64000.0f;
  return float(y);
}

std::optional<float> referenceLineY(const ViewState& view, const VerticalScale& s, const NumberLocale& loc) {
  if (!view.refCheck || !s.usable) return std::nullopt;
  const auto ref = parseLocaleNumber(view.refText, loc);
  if (!ref || !(s.lo < *ref && *ref < s.hi)) return std::nullopt;
  const double h = double(view.paneHeight);
  // Equals yBase - ref * yScale written out: height 440, limits 0 to 10 and a reference of 5 give
  // 440 - 200 - 22 = 218, where yOfValue puts a 5 as well.
  return float(h - (*ref - s.lo) * s.yScale - h / 20.0);
}

// ---- scroll range and zoom ----

bool setScrollValue(ViewContext& ctx, int32_t value) {
  ScrollState& sc = ctx.ds.scroll;
  value = std::clamp(value, sc.min, std::max(sc.min, sc.max));
  if (value == sc.value) return false;
  sc.value = value;
  ctx.host.scrollValueChanged();
  return true;
}

void scrollset(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  ScrollState& sc = ds.scroll;
  const double zf = double(ds.zoomFactor);
  const double w = double(ds.paneWidth);
  sc.min = 0;
  // Worked on as a copy: setScrollValue compares it with sc.value to tell whether the view moved,
  // so sc.value must stay untouched until then.
  int32_t value = sc.value;
  if (w >= zf * double(ds.lines)) {
    sc.max = 0;
    sc.largeChange = 1;
    sc.smallChange = 1;
    value = 0;
  } else {
    // The position is 32-bit, so long data sets scroll over their whole length. A pane a
    // fraction of a row narrower than the data would round Max to -1: the range is then 0..0.
    sc.max = std::max(roundToInt32(double(ds.lines) - w / zf - 1), int32_t(0));
    // A scroll bar takes no step of 0 (fewer than 5 rows in view, or no width yet).
    sc.largeChange = std::max(roundToInt32(w / zf), int32_t(1));
    // Width 800, zoom 4 and 1000 rows give 200 rows in view, a maximum of 799, a large step of 200
    // and a small one of 20.
    sc.smallChange = std::max(roundToInt32(double(sc.largeChange) / 10), int32_t(1));
    if (ds.automaticMode && ds.pickRow >= 0) {
      // Half the rows in view go before the picked row: with 200 in view and a maximum of 799, row
      // 500 puts the position at 400, row 50 at 0, and row 950 would want 850 but stops at 799.
      const double half = w / (2 * zf);
      if (half < double(ds.pickRow)) {
        const int32_t t = roundToInt32(double(ds.pickRow) - half);
        value = t > sc.max ? sc.max : t;
      } else {
        value = 0;
      }
    } else if (sc.max < value) {
      value = sc.max;
    }
  }
  value = std::clamp(value, sc.min, sc.max);
  // The range goes out first, so that the bar can take a value beyond its old maximum.
  ctx.host.scrollRangeChanged();
  setScrollValue(ctx, value);
}

int16_t validZoomFactor(int value) {
  if (value >= 8) return 8;
  if (value >= 4) return 4;
  if (value >= 2) return 2;
  return 1;
}

int16_t zoomLevelFor(int16_t zoomFactor) {
  int16_t level = 0;
  int32_t t = zoomFactor;
  while (t > 1) {
    t = roundToInt32(double(t) / 2);
    ++level;
  }
  return level;
}

void setZoomFactor(Workspace& ds, int value) {
  ds.zoomFactor = validZoomFactor(value);
  ds.zoomLevel = zoomLevelFor(ds.zoomFactor);
}

bool zoomInEnabled(const Workspace& ds) {
  return ds.hasData() && ds.zoomFactor < 8;
}
bool zoomOutEnabled(const Workspace& ds) {
  return ds.hasData() && ds.zoomFactor > 1;
}

void updateZoomMenus(ViewContext& ctx) {
  ctx.host.setZoomMenus(zoomInEnabled(ctx.ds), zoomOutEnabled(ctx.ds));
}

// Both zoom handlers end here after changing the factor directly. The redraws are explicit because
// scrollset reports a new position only when it moved, while a new zoom alters the picture even at
// the same position.
static void afterZoom(ViewContext& ctx) {
  ctx.ds.zoomLevel = zoomLevelFor(ctx.ds.zoomFactor);
  updateZoomMenus(ctx);
  scrollset(ctx);
  ctx.host.redraw(0, true);
  ctx.host.redraw(1, true);
}

void mnuViewZoomIn_Click(ViewContext& ctx) {
  if (ctx.ds.zoomFactor >= 8) return;
  ctx.ds.zoomFactor = int16_t(ctx.ds.zoomFactor * 2);
  afterZoom(ctx);
}

void mnuViewZoomOut_Click(ViewContext& ctx) {
  if (ctx.ds.zoomFactor <= 1) return;
  ctx.ds.zoomFactor = int16_t(roundToInt32(double(ctx.ds.zoomFactor) / 2));
  afterZoom(ctx);
}

// ---- selection follow-up and edge scrolling ----

void ExtendSelection(ViewContext& ctx, float x) {
  Workspace& ds = ctx.ds;
  if (ds.lines <= 0) return;
  // Rounds the offset before adding the first row, whereas rowAtX rounds the sum. With halves to
  // even, first row 1 and an offset of 0.5 give 1 here and 2 there.
  const int32_t r = firstVisibleRow(ds) + roundToInt32(double(x / float(ds.zoomFactor)));
  if (r <= ds.selAnchor) {
    ds.selStart = r < 0 ? 0 : r;
  } else {
    ds.selEnd = r > ds.lines - 1 ? ds.lines - 1 : r;
  }
  updateCues(ctx);
}

void doScroll(ViewContext& ctx, float x, bool extend) {
  ctx.edge.start(ctx, x, extend);
}

// ---- handlers ----

void scrollBarChanged(ViewContext& ctx) {
  ctx.host.redraw(1, true);
  if (ctx.ds.pane[0].enabled) {
    ctx.host.focusChart();
    ctx.host.redraw(0, true);
  }
}

void scrollBarDragged(ViewContext& ctx) {
  ctx.host.redraw(0, true);
  ctx.host.redraw(1, true);
}

void chartPaneResize(ViewContext& ctx, int index) {
  ctx.host.redraw(index, true);
}

void autoScaleClicked(ViewContext& ctx, int index) {
  if (index < 0 || index > 1) return;
  if (ctx.ds.pane[index].scaleAuto) ctx.host.redraw(index, true);
}

void limitFieldTyped(ViewContext& ctx, int index) {
  if (index < 0 || index > 1) return;
  // Leaves early once Auto is off, so further typing does not tell the host again.
  if (!ctx.ds.pane[index].scaleAuto) return;
  ctx.ds.pane[index].scaleAuto = false;
  ctx.host.scaleFieldsChanged(index);
}

void limitFieldKeyReleased(ViewContext& ctx, int index, bool maxField) {
  if (index < 0 || index > 1) return;
  const PaneState& ps = ctx.ds.pane[index];
  // The parsed number is dropped; it only decides whether to redraw, so a half-typed text leaves
  // the picture standing.
  if (parseLocaleNumber(maxField ? ps.maxText : ps.minText, ctx.locale())) ctx.host.redraw(index, true);
}

void referenceValueChanged(ViewContext& ctx) {
  ctx.host.redraw(1, true);
}

void referenceLineClicked(ViewContext& ctx) {
  ctx.host.setRefBoxEnabled(ctx.ds.refCheck);
  ctx.host.redraw(1, true);
}

}  // namespace xylo
