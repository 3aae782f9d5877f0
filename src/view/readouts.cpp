/*
 * Formats table cells into the readout texts and applies column and label choices to the
 * workspace. The fill functions only write texts; updateCues and showPointerReadouts run them on
 * the shared context and then notify the host. paneColumnChosen expects the choice to be stored in
 * the pane already, and updates the workspace before it asks the host to redraw.
 */
#include "view/readouts.h"

#include <algorithm>

#include "view/viewport.h"

namespace xylo {

std::vector<std::string> columnListItems(const Workspace& ds) {
  std::vector<std::string> items;
  // A negative column count would become a huge size in the cast, so it is raised to 0 first.
  items.reserve(std::size_t(std::max<int>(ds.columns, 0)));
  for (int i = 0; i < ds.columns; ++i) {
    if (ds.listsShowLabels && std::size_t(i) < ds.labels.size()) {
      items.push_back(ds.labels[std::size_t(i)]);
    } else {
      items.push_back(std::to_string(i + 1));
    }
  }
  return items;
}

// Tested before each ds.at below, so that a cell outside the table gives an empty text instead of
// a read.
static bool cellInTable(const Series& ds, int plane, int col, int32_t row) {
  return plane >= 1 && plane <= 3 && ds.hasData() && ds.dataArray.contains(col, row);
}

std::string fixed4Cell(const Series& ds, int plane, int col, int32_t row, const NumberLocale& loc) {
  if (!cellInTable(ds, plane, col, row)) return {};
  return formatFixed4(ds.at(plane, col, row), loc);
}

std::string plainCell(const Series& ds, int plane, int col, int32_t row, const NumberLocale& loc) {
  if (!cellInTable(ds, plane, col, row)) return {};
  return formatPlain(ds.at(plane, col, row), loc);
}

bool fillSelectionReadouts(const Workspace& ds, const NumberLocale& loc, ReadoutTexts& out) {
  // Also rejects an empty table: with lines at 0, selEnd would have to be both at least 0 and at
  // most -1.
  if (!(0 <= ds.selStart && ds.selStart <= ds.selEnd && ds.selEnd <= ds.lines - 1)) return false;
  // dateCol and timeCol are 1-based; 0 or a number beyond the columns shows nothing.
  const int dateIndex = ds.dateCol - 1;
  const int timeIndex = ds.timeCol - 1;
  out.slLabel = fixed4Cell(ds, kUnconverted, ds.curCol, ds.selStart, loc);
  out.ldLabel = plainCell(ds, kUnconverted, dateIndex, ds.selStart, loc);
  out.ltLabel = plainCell(ds, kUnconverted, timeIndex, ds.selStart, loc);
  out.srLabel = fixed4Cell(ds, kUnconverted, ds.curCol, ds.selEnd, loc);
  out.rdLabel = plainCell(ds, kUnconverted, dateIndex, ds.selEnd, loc);
  out.rtLabel = plainCell(ds, kUnconverted, timeIndex, ds.selEnd, loc);
  return true;
}

void fillPointerReadouts(const Workspace& ds, int32_t row, const NumberLocale& loc, ReadoutTexts& out) {
  if (row < 0 || row >= ds.lines) return;
  out.inLabel = fixed4Cell(ds, kUnconverted, ds.curCol, row, loc);
  out.baseLabel = fixed4Cell(ds, kBaseline, ds.curCol, row, loc);
  out.outLabel = fixed4Cell(ds, kConverted, ds.curCol, row, loc);
  out.dateLabel = plainCell(ds, kUnconverted, ds.dateCol - 1, row, loc);
  out.timeLabel = plainCell(ds, kUnconverted, ds.timeCol - 1, row, loc);
}

void updateCues(ViewContext& ctx) {
  // The host hears of a change only when texts were written; for an invalid selection the old ones
  // stay on show.
  if (fillSelectionReadouts(ctx.ds, ctx.locale(), ctx.readouts)) ctx.host.readoutsChanged();
}

void showPointerReadouts(ViewContext& ctx, float x) {
  const Workspace& ds = ctx.ds;
  if (ds.pane[0].chosen < 0 || ds.lines <= 0) return;
  fillPointerReadouts(ds, pointerRow(ds, x), ctx.locale(), ctx.readouts);
  ctx.host.readoutsChanged();
}

void paneColumnChosen(ViewContext& ctx, int index) {
  if (index < 0 || index > 1) return;
  Workspace& ds = ctx.ds;
  int32_t li = ds.pane[index].chosen;
  if (li >= ds.columns) li = -1;  // a choice beyond the table is no choice
  if (index == 0) {
    // Set even when there is no choice, so curCol becomes -1 before the early return further down.
    ds.curCol = li;
    if (ds.automaticMode) {
      ds.curSensor = -1;
      // The smaller of the sensor count and the list length keeps the index inside sensorCol.
      const int32_t n = std::min<int32_t>(ds.sensors, int32_t(ds.points.sensorCol.size()));
      for (int32_t j = 0; j < n; ++j) {
        // sensorCol holds 1-based column numbers while curCol is 0-based: curCol 4 matches an
        // entry of 5. The first match wins, and without one curSensor stays -1.
        if (ds.points.sensorCol[std::size_t(j)] == ds.curCol + 1) {
          ds.curSensor = j;
          break;
        }
      }
      // These row marks belong to the sensor shown before, so none is carried over to the new
      // column.
      ds.pickRow = ds.grabRow = ds.dragRow = ds.dropRow = -1;
    }
  }
  if (li < 0) return;
  ds.scroll.visible = true;
  ctx.host.scrollRangeChanged();
  // The host is told only on the change from disabled to enabled, and before the redraw.
  if (!ds.pane[index].enabled) {
    ds.pane[index].enabled = true;
    ctx.host.paneEnabledChanged(index);
  }
  ctx.host.redraw(index, true);
  if (ds.haveLabelForm) {
    // Only the upper pane sets curCol, so only its choice affects the Convert button, which is off
    // for a parameter column.
    if (index == 0) ctx.host.setConvertEnabled(!ds.isParameterColumn(li));
    ctx.host.focusChart();
  }
  // The selection texts show values of curCol, which a choice in the lower pane leaves as it was.
  if (index == 0) updateCues(ctx);
}

void updateLabels(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  const std::size_t n = std::size_t(std::max<int>(ds.columns, 0));
  // Keep the reader's extra empty element after the last label.
  if (ds.labels.size() < n + 1) ds.labels.resize(n + 1);
  // A column the dialog has no row for keeps its label.
  for (std::size_t i = 0; i < n && i < ds.labelForm.rowTexts.size(); ++i)
    ds.labels[i] = ds.labelForm.rowTexts[i];
  // Turns the labels on in the lists whatever the "show" box says. showLabels itself is untouched,
  // so the next click on the box decides again.
  ds.listsShowLabels = true;
  ctx.host.columnListsChanged();
}

void showLabelsClicked(ViewContext& ctx) {
  ctx.ds.listsShowLabels = ctx.ds.showLabels;
  ctx.host.columnListsChanged();
}

}  // namespace xylo
