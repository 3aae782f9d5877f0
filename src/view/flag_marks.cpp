#include "view/flag_marks.h"

#include <algorithm>

#include "view/viewport.h"

namespace xylo {

namespace {

void appendRuns(const DataSet& ds, const std::vector<uint8_t>& marks, float top, float bottom, Rgb colour,
                DrawList& out) {
  if (marks.empty() || !ds.hasData()) return;
  const int32_t first = firstVisibleRow(ds);
  const int32_t last = std::min<int32_t>(lastVisibleRow(ds), int32_t(marks.size()) - 1);
  const float step = float(std::max<int16_t>(ds.zoomFactor, 1));
  for (int32_t r = first; r <= last; ++r) {
    if (!marks[std::size_t(r)]) continue;
    int32_t end = r;
    while (end + 1 <= last && marks[std::size_t(end) + 1]) ++end;
    // A row covers the pixels up to the next row's, at least one pixel.
    out.push_back(Primitive::box(xOfRow(ds, r), top, xOfRow(ds, end) + step - 1, bottom, colour));
    r = end;
  }
}

}  // namespace

void appendRowMarks(const DataSet& ds, const std::vector<uint8_t>& flagged,
                    const std::vector<uint8_t>& filled, DrawList& out) {
  const float h = float(ds.paneHeight);
  appendRuns(ds, flagged, h - kMarkStrip, h - 1, colours::kFlagged, out);
  appendRuns(ds, filled, h - 2 * kMarkStrip, h - kMarkStrip - 1, colours::kFilled, out);
}

}  // namespace xylo
