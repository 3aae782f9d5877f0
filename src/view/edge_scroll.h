#pragma once
// Edge scrolling `doScroll(X, extend)` as a stepwise run: start() does the first scroll step (or
// the whole procedure when the pointer is at neither edge), then the desktop calls step() from a
// timer, letting input events through between calls, until step() returns false. The run learns
// about the pointer only through ds.mouseX and ds.scrollStop, like the loop it replaces.

namespace xylo {

struct ViewContext;

class EdgeScroll {
public:
  enum class Edge { None, Right, Left };

  // `doScroll(X, extend)`. Returns true when the run continues (more step() calls wanted); the
  // host has then been told through ViewHost::edgeScrollStarted. Does nothing while a run is
  // active (a second run would end together with the first).
  bool start(ViewContext& ctx, float x, bool extend);
  // One further iteration after pending input was processed. Returns false when the run ended.
  bool step(ViewContext& ctx);
  // Ends a run without further drawing (window closing, new data).
  void cancel() { edge_ = Edge::None; }

  bool active() const { return edge_ != Edge::None; }
  Edge edge() const { return edge_; }

private:
  bool scrollOnce(ViewContext& ctx);  // one scroll step; false when the end was reached
  void finish(ViewContext& ctx);      // the finish of the procedure: selection to x, redraw

  Edge edge_ = Edge::None;
  float x_ = 0;
  bool extend_ = false;
};

}  // namespace xylo
