#pragma once
// Edge scrolling `doScroll(X, extend)` as a run paced by time: start() does a first small step
// (or the whole procedure when the pointer is at neither edge), then the desktop calls step() from
// a timer, letting input events through between calls, until step() returns false. Each step
// scrolls by the distance that the time since the last step is worth: the rate starts at one
// screen per second and grows by one screen per second for every second the pointer is held at
// the edge, up to a screen per tenth of a second. So the run covers the same ground on a fast and
// on a slow machine. The run learns about the pointer only through ds.mouseX and ds.scrollStop.

#include <cstdint>

namespace xylo {

struct ViewContext;

// Seconds from a steady clock; tests put in a clock they move by hand.
class Clock {
public:
  virtual ~Clock() = default;
  virtual double seconds() const = 0;
};
const Clock& steadyClock();

// The pace of a run, in screens: the distance covered from `heldFor` to `heldFor` + `dt` seconds
// of holding the pointer at the edge.
inline constexpr double kEdgeStartRate = 1.0;   // screens per second at the start
inline constexpr double kEdgeRateGrowth = 1.0;  // screens per second, per second held
inline constexpr double kEdgeMaxRate = 10.0;    // a screen per tenth of a second
// A step covers at most this much time: after a stall (a slow redraw, a busy machine) the run goes
// on from where it was instead of jumping ahead.
inline constexpr double kEdgeMaxStepTime = 0.1;
double edgeScreens(double heldFor, double dt);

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
  void setClock(const Clock* clock) { clock_ = clock ? clock : &steadyClock(); }

private:
  bool scrollBy(ViewContext& ctx, int64_t rows);  // false when the end was reached
  void finish(ViewContext& ctx);                  // the finish of the procedure: selection to x, redraw

  Edge edge_ = Edge::None;
  float x_ = 0;
  bool extend_ = false;
  const Clock* clock_ = &steadyClock();
  double last_ = 0;     // clock reading of the last step
  double heldFor_ = 0;  // seconds at the edge, stalls counted as kEdgeMaxStepTime
  double rows_ = 0;     // distance owed, rows not yet scrolled
};

}  // namespace xylo
