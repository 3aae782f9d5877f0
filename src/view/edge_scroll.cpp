#include "view/edge_scroll.h"

#include "view/view_context.h"
#include "view/viewport.h"

namespace xylo {

static void redrawBoth(ViewContext& ctx, bool move) {
  ctx.host.redraw(0, move);
  ctx.host.redraw(1, move);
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
  if (!scrollOnce(ctx)) {
    edge_ = Edge::None;
    return false;
  }
  ctx.host.edgeScrollStarted();
  return true;
}

bool EdgeScroll::step(ViewContext& ctx) {
  if (!active()) return false;
  DataSet& ds = ctx.ds;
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
  if (!scrollOnce(ctx)) {
    cancel();
    return false;
  }
  return true;
}

bool EdgeScroll::scrollOnce(ViewContext& ctx) {
  DataSet& ds = ctx.ds;
  const int64_t p = ds.scroll.value;
  const int64_t s = ds.scroll.smallChange;
  bool atEnd;
  float selectTo;
  if (edge_ == Edge::Right) {
    atEnd = p + s > ds.scroll.max;
    setScrollValue(ctx, atEnd ? ds.scroll.max : int32_t(p + s));
    selectTo = float(ds.paneWidth);
  } else {
    atEnd = p - s < ds.scroll.min;
    setScrollValue(ctx, atEnd ? ds.scroll.min : int32_t(p - s));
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
