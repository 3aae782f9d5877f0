#pragma once
// Replays a list of chart primitives with a QPainter: the panes, the strips beside them and the
// exported figures share it.

#include <QColor>
#include <QRectF>

#include "view/primitives.h"

class QPainter;

namespace xylo::app {

struct PaintOptions {
  QColor background;  // what Clear fills `area` with
  QRectF area;
  // Runs of LineTo steps of one colour and pen become one polyline (one path in vector output);
  // the panes draw each step on its own, as their pixels have always been.
  bool joinRuns = false;
};

void paintPrimitives(QPainter& painter, const DrawList& list, const PaintOptions& options);

}  // namespace xylo::app
