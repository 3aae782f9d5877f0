#pragma once
// The overview above the upper pane: the whole record of the upper pane's column as a min/max
// envelope (one vertical line per pixel column from the least to the greatest value of the rows
// it stands for), with the visible rows outlined. The envelope is built in one pass over the
// column and kept until the data, the column or the width change; a scroll only moves the outline.

#include <cstdint>
#include <vector>

#include "view/primitives.h"
#include "workspace/workspace.h"

namespace xylo {

// Height of the overview in the window, pixels.
inline constexpr int kOverviewHeight = 40;

struct OverviewEnvelope {
  // What it was built from.
  int column = -1;
  int plane = 0;
  int32_t lines = 0;
  int width = 0;
  // Per pixel column: the least and greatest value of its rows (blanks passed over); a column
  // whose rows are all blank has lo > hi.
  std::vector<double> lo, hi;
  double min = 0, max = 0;  // over the whole column; usable when min < max
  // The range drawn: the 2nd percentile of the pixel columns' least values to the 98th of their
  // greatest, widened by a tenth on each side but not beyond min and max, so that a few wild
  // readings do not squeeze the record into a line; they are cut at the edges.
  double scaleMin = 0, scaleMax = 0;
  bool usable() const { return min < max; }
};

// Rows of pixel column i of `width`: from rows * i / width up to (not including) rows * (i + 1)
// / width, at least one row when there are fewer rows than pixels.
int32_t overviewFirstRow(int i, int width, int32_t rows);

// One pass over rows 0..lines-1 of the column in the plane.
OverviewEnvelope buildOverviewEnvelope(const Series& data, int column, int plane, int width);

// True when `env` was built for this column, plane, row count and width.
bool overviewMatches(const OverviewEnvelope& env, const Series& data, int column, int plane, int width);

// The primitives of the overview `height` pixels high: Clear, the envelope lines (black, 1 pixel)
// and the outline of rows first..last (blue). Nothing but Clear for an empty or flat column.
void overviewPrimitives(const OverviewEnvelope& env, int32_t first, int32_t last, float height,
                        DrawList& out);
// The two parts of it: Clear and the envelope (the same until the envelope changes), and the
// outline (all that a scroll step changes).
void overviewEnvelopePrimitives(const OverviewEnvelope& env, float height, DrawList& out);
void overviewOutlinePrimitives(const OverviewEnvelope& env, int32_t first, int32_t last, float height,
                               DrawList& out);

// Left and right edge of the outline of rows first..last on an overview of `env.width`.
struct OutlineSpan {
  float left = 0, right = 0;
};
OutlineSpan overviewOutline(const OverviewEnvelope& env, int32_t first, int32_t last);

// The first visible row that centres the view on the row under x of the overview, for
// `rowsPerScreen` visible rows; the caller limits it to the scroll range.
int32_t overviewScrollTarget(const OverviewEnvelope& env, float x, double rowsPerScreen);

}  // namespace xylo
