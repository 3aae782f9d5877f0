#include "view/edge_scroll.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "view/view_context.h"
#include "view/viewport.h"

namespace xylo {

namespace {

class SteadyClock : public Clock {
public:
  double seconds() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

void redrawBoth(ViewContext& ctx, bool move) {
  ctx.host.redraw(0, move);
  ctx.host.redraw(1, move);
}

// Screens covered from 0 to t seconds held: the integral of the rate, which grows linearly up to
// its maximum and stays there.
double screensUntil(double t) {
  const double rampEnd = (kEdgeMaxRate - kEdgeStartRate) / kEdgeRateGrowth;
  if (t <= rampEnd) return kEdgeStartRate * t + kEdgeRateGrowth * t * t / 2;
  return screensUntil(rampEnd) + kEdgeMaxRate * (t - rampEnd);
}

}  // namespace

const Clock& steadyClock() {
  static const SteadyClock clock;
  return clock;
}

double edgeScreens(double heldFor, double dt) {
  dt = std::clamp(dt, 0.0, kEdgeMaxStepTime);
  heldFor = std::max(heldFor, 0.0);
  return screensUntil(heldFor + dt) - screensUntil(heldFor);
}

bool EdgeScroll::start(ViewContext& ctx, float x, bool extend) {
  if (active()) return true;  // the running one sees the same exit conditions
  const float w = float(ctx.ds.paneWidth);
  x_ = x;
  extend_ = extend;
  if (x >= w - 1) {
    edge_ = Edge::Right;
  } else if (x < 2) {
    edge_ = Edge::Left;
  } else {
    finish(ctx);
    return false;
  }
  last_ = clock_->seconds();
  heldFor_ = 0;
  rows_ = 0;
  // The first step answers at once, by the scroll bar's small step; time paces the rest.
  if (!scrollBy(ctx, std::max(ctx.ds.scroll.smallChange, int32_t(1)))) {
    edge_ = Edge::None;
    return false;
  }
  ctx.host.edgeScrollStarted();
  return true;
}

bool EdgeScroll::step(ViewContext& ctx) {
  if (!active()) return false;
  Workspace& ds = ctx.ds;
  if (!ds.hasData()) {
    cancel();
    return false;
  }
  const float w = float(ds.paneWidth);
  // The asymmetric exits: back inside means below W - 2 on the right, above 0 on the left.
  const bool cameBack = edge_ == Edge::Right ? ds.mouseX < w - 2 : ds.mouseX > 0;
  if (cameBack) {
    if (extend_) ExtendSelection(ctx, ds.mouseX);
    redrawBoth(ctx, false);
    cancel();
    return false;
  }
  if (ds.scrollStop) {
    finish(ctx);
    cancel();
    return false;
  }
  const double now = clock_->seconds();
  const double dt = std::clamp(now - last_, 0.0, kEdgeMaxStepTime);
  last_ = now;
  rows_ += edgeScreens(heldFor_, dt) * std::max(rowsPerScreen(ds), 1.0);
  heldFor_ += dt;
  const double whole = std::floor(rows_);
  if (whole < 1) return true;  // not a row's worth yet
  rows_ -= whole;
  if (!scrollBy(ctx, int64_t(whole))) {
    cancel();
    return false;
  }
  return true;
}

bool EdgeScroll::scrollBy(ViewContext& ctx, int64_t rows) {
  Workspace& ds = ctx.ds;
  const int64_t p = ds.scroll.value;
  bool atEnd;
  float selectTo;
  if (edge_ == Edge::Right) {
    atEnd = p + rows > ds.scroll.max;
    setScrollValue(ctx, atEnd ? ds.scroll.max : int32_t(p + rows));
    selectTo = float(ds.paneWidth);
  } else {
    atEnd = p - rows < ds.scroll.min;
    setScrollValue(ctx, atEnd ? ds.scroll.min : int32_t(p - rows));
    selectTo = 0;
  }
  if (extend_) ExtendSelection(ctx, selectTo);
  redrawBoth(ctx, true);
  return !atEnd;
}

void EdgeScroll::finish(ViewContext& ctx) {
  if (!extend_) return;
  ExtendSelection(ctx, x_);
  redrawBoth(ctx, false);
}

}  // namespace xylo
