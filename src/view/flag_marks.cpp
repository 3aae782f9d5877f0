/*
 * Marks rows in a chart's draw list in two ways: boxes stacked in strips at the foot of the pane,
 * and a new colour for data-line steps already in the list. Boxes are clipped to the visible rows.
 * The recolouring searches back from the end of the list, so it must run while the data line is
 * still last there, before any boxes are appended.
 */
#include "view/flag_marks.h"

#include <algorithm>

#include "view/viewport.h"

namespace xylo {

namespace {

// Merges neighbouring marked rows into one box: marks 0 1 1 0 1, all in view, give a box for rows
// 1 to 2 and another for row 4.
void appendRuns(const Workspace& ds, const std::vector<uint8_t>& marks, float top, float bottom, Rgb colour,
                DrawList& out) {
  if (marks.empty() || !ds.hasData()) return;
  const int32_t first = firstVisibleRow(ds);
  // Limited to the marks as well as the view, so a vector shorter than the table is not read past
  // its end.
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

void appendRowMarks(const Workspace& ds, const std::vector<uint8_t>& flagged,
                    const std::vector<uint8_t>& filled, DrawList& out) {
  // The strips stack upwards from the foot: in a pane 100 high, flagged rows take 95 to 99, filled
  // rows 90 to 94 and dTmax jumps 85 to 89.
  const float h = float(ds.paneHeight);
  appendRuns(ds, flagged, h - kMarkStrip, h - 1, colours::kFlagged, out);
  appendRuns(ds, filled, h - 2 * kMarkStrip, h - kMarkStrip - 1, colours::kFilled, out);
}

void appendDtmaxJumps(const Workspace& ds, const DailyTable& table, int col, DrawList& out) {
  // Days are in row order: the last one ends furthest.
  if (!ds.hasData() || (!table.days.empty() && table.days.back().last >= ds.lines)) return;
  const int32_t first = firstVisibleRow(ds);
  const int32_t last = lastVisibleRow(ds);
  const float step = float(std::max<int16_t>(ds.zoomFactor, 1));
  const float h = float(ds.paneHeight);
  for (const DailyDtmax& row : table.rows) {
    // `day` is an index into table.days, not a day number, so it is checked before the lookup
    // below.
    if (row.col != col || !row.jump || row.day < 0 || std::size_t(row.day) >= table.days.size()) continue;
    const RowDay& day = table.days[std::size_t(row.day)];
    // A day partly in view is cut to its visible rows; one wholly outside gives from > to and is
    // passed over.
    const int32_t from = std::max(day.first, first), to = std::min(day.last, last);
    if (from > to) continue;
    out.push_back(Primitive::box(xOfRow(ds, from), h - 3 * kMarkStrip, xOfRow(ds, to) + step - 1,
                                 h - 2 * kMarkStrip - 1, colours::kDtmaxJump));
  }
}

void colourFilledRows(const Workspace& ds, const std::vector<uint8_t>& filled, DrawList& list) {
  if (filled.empty() || list.empty() || !ds.hasData()) return;
  std::size_t start = list.size();
  while (start > 0 && list[start - 1].kind == Primitive::LineTo) --start;
  if (start == 0 || list[start - 1].kind != Primitive::Move) return;
  const int32_t first = firstVisibleRow(ds);
  const int32_t last = lastVisibleRow(ds);
  // The n-th step is taken to be the n-th visible row, which holds only with one step per row:
  // rows 10 to 14 need exactly 5. Any other count would colour the wrong rows.
  if (int64_t(list.size() - start) != int64_t(last) - first + 1) return;
  for (std::size_t i = start; i < list.size(); ++i) {
    const std::size_t row = std::size_t(first) + (i - start);
    if (row < filled.size() && filled[row] && list[i].colour == colours::kBlack)
      list[i].colour = colours::kFilled;
  }
}

}  // namespace xylo
