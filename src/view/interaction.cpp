#include "view/interaction.h"

#include <algorithm>

#include "engine/baseline.h"
#include "view/chart.h"
#include "view/readouts.h"
#include "view/viewport.h"
#include "workspace/conversion.h"
#include "workspace/editing.h"
#include "workspace/work_record.h"

namespace xylo {

namespace {

void redrawBoth(ViewContext& ctx, bool move) {
  ctx.host.redraw(0, move);
  ctx.host.redraw(1, move);
}

int32_t limitRow(const Workspace& ds, int32_t r) {
  return std::clamp(r, int32_t(0), std::max(ds.lines - 1, int32_t(0)));
}

bool currentColumnValid(const Workspace& ds) {
  return ds.hasData() && ds.dataArray.contains(ds.curCol, 0);
}

// Baseline points of the current sensor can be read and edited.
bool automaticBaselineEditable(const Workspace& ds) {
  return ds.automaticMode && ds.curSensor >= 0 && ds.curSensor < int32_t(ds.points.sensorCol.size()) &&
         currentColumnValid(ds) && ds.automaticStateFits();
}

double reading(const Workspace& ds, int32_t row) {
  return ds.at(kUnconverted, ds.curCol, row);
}

void resetDrag(Workspace& ds) {
  ds.dragRow = ds.dropRow = ds.grabRow = -1;
}

// Right button: Change value of the row under the pointer, in the plane shown.
void changeValue(ViewContext& ctx, int32_t row, double position) {
  // The flag is set while the host asks for the value, so another right press arriving meanwhile
  // does not open a second question.
  if (ctx.changeValueOpen || !currentColumnValid(ctx.ds)) return;
  std::string text;
  if (!beginChangeValue(ctx.ds, row, position, text, ctx.engine)) return;
  updateCues(ctx);
  ctx.changeValueOpen = true;
  const auto typed = ctx.host.askChangeValue(text);
  ctx.changeValueOpen = false;
  // No text means the question was called off, and the value stays as it was.
  if (typed) finishChangeValue(ctx.ds, row, *typed, ctx.engine);
}

// A click of the one-click modes at row q; `position` is the unrounded pointer position.
void oneClick(ViewContext& ctx, int32_t q, double position) {
  Workspace& ds = ctx.ds;
  if (!ds.chainOn) {
    ds.chainOn = true;
    ctx.host.setPointer(PointerShape::FourWay);
    ds.selStart = ds.selEnd = ds.selAnchor = q;
    updateCues(ctx);
    return;
  }
  if (ds.selAnchor < position) {
    ds.selStart = ds.selAnchor;
    ds.selEnd = q;
  } else {
    ds.selEnd = ds.selAnchor;
    ds.selStart = q;
  }
  ds.selAnchor = q;
  // A parameter column is never converted, whichever way the conversion is asked for.
  if (ds.isParameterColumn(ds.curCol)) {
    ctx.engine.messages.beep();
  } else {
    convertSelection(ds, ctx.engine);
  }
  redrawBoth(ctx, false);
  updateCues(ctx);
}

void selectPress(ViewContext& ctx, int32_t p, double position, int shift) {
  Workspace& ds = ctx.ds;
  if (automaticBaselineEditable(ds)) {
    resetDrag(ds);
    const int32_t tolerance = 3 - ds.zoomLevel;  // 3, 2, 1, 0 rows: 3 or 4 pixels either side
    int32_t found = -1;
    for (int32_t j = std::max(p - tolerance, int32_t(0)); j <= p + tolerance && j < ds.lines; ++j) {
      if (ds.points.at(ds.curSensor, j)) {
        found = j;
        break;
      }
    }
    if (found >= 0) {
      ds.grabRow = ds.pickRow = found;
    } else {
      ds.pickRow = -1;
    }
  }
  if (shift == kShiftKey) {
    if (ds.selAnchor < position) {
      ds.selEnd = p;
    } else {
      ds.selStart = p;
    }
  } else {
    ds.selAnchor = ds.selStart = ds.selEnd = p;
  }
  updateCues(ctx);
  ctx.host.redraw(0, true);
  ctx.host.redraw(1, false);
  ctx.engine.progress.processEvents();
}

// Sloppy one-click: the lowest reading within 3 rows (the highest when the baseline is high);
// the pointer row wins ties, otherwise the lowest such row.
int32_t sloppySnap(const Workspace& ds, int32_t r) {
  int32_t snap = r;
  const int32_t from = std::max(r - 3, int32_t(0));
  const int32_t to = std::min(r + 3, ds.lines - 1);
  for (int32_t j = from; j <= to; ++j) {
    const bool better = ds.highBox ? reading(ds, j) > reading(ds, snap) : reading(ds, j) < reading(ds, snap);
    if (better) snap = j;
  }
  return snap;
}

}  // namespace

const char* modeStatusText(const PointerModes& modes) {
  if (!modes.lineMode) return kModeSelect;
  return modes.Sloppy ? kModeSloppy : kModeOneClick;
}

std::string modeButtonToolTip(const Workspace& modes) {
  if (modes.automaticMode) return "Mode Change (automatic baseline)";
  return std::string("Mode Change (") + modeStatusText(modes) + ")";
}

void settlePointerMode(Workspace& modes) {
  // The automatic mode works in select mode (points are grabbed and dragged there), and the
  // sloppy variant exists only within the one-click modes.
  if (modes.automaticMode) modes.lineMode = false;
  if (!modes.lineMode) modes.Sloppy = false;
}

void showPointerMode(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  settlePointerMode(ds);
  ctx.host.setPointer(ds.lineMode ? PointerShape::NorthSouth : PointerShape::Crosshair);
  ctx.host.setStatusText(1, modeStatusText(ds));
}

void mnuToolsMode_Click(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  if (ds.automaticMode) return;
  if (!ds.lineMode) {
    ds.lineMode = true;
    ds.chainOn = false;
    ctx.host.setPointer(PointerShape::NorthSouth);
    ctx.host.setStatusText(1, kModeOneClick);
  } else if (!ds.Sloppy) {
    ds.Sloppy = true;
    ctx.host.redraw(0, false);
    ctx.host.setStatusText(1, kModeSloppy);
  } else {
    ds.lineMode = false;
    ds.Sloppy = false;
    ctx.host.setPointer(PointerShape::Crosshair);
    ctx.host.setStatusText(1, kModeTraditional);
  }
}

// Ends the chain but keeps the one-click mode and the selection; the next click starts a new
// range.
void mnuToolsBreak_Click(ViewContext& ctx) {
  if (!ctx.ds.lineMode) return;
  ctx.ds.chainOn = false;
  ctx.host.setPointer(PointerShape::NorthSouth);
}

void chartPaneMouseDown(ViewContext& ctx, int index, int button, int shift, float x, float /*y*/) {
  Workspace& ds = ctx.ds;
  if (index != 0 || ds.lines <= 0 || !ds.hasData()) return;
  const double position = positionAtX(ds, x);
  const int32_t p = limitRow(ds, roundToInt32(position));
  if (button == kRightButton) {
    changeValue(ctx, p, position);
  } else if (ds.lineMode) {
    oneClick(ctx, ds.Sloppy ? limitRow(ds, ds.snapRow) : p, position);
  } else {
    selectPress(ctx, p, position, shift);
  }
}

void chartPaneMouseMove(ViewContext& ctx, int index, int buttons, int /*shift*/, float x, float /*y*/) {
  Workspace& ds = ctx.ds;
  if (index != 0 || ds.lines <= 0 || !ds.hasData()) return;
  ds.mouseX = x;
  const int32_t r = pointerRow(ds, x);
  showPointerReadouts(ctx, x);
  if (ds.lineMode) {
    ds.scrollStop = false;
    doScroll(ctx, x, false);
    const bool readable = currentColumnValid(ds);
    if (ds.Sloppy && readable) {
      ds.snapRow = sloppySnap(ds, r);
      ctx.host.redraw(0, false);
    }
    std::string tip;
    if (ds.viewMode == kUnconverted) {
      if (!ds.Sloppy) {
        tip = ctx.readouts.inLabel;
      } else if (readable) {
        tip = formatFixed4(reading(ds, limitRow(ds, ds.snapRow)), ctx.locale());
      }
    }
    ctx.host.setToolTip(tip);
    return;
  }
  if (buttons == kLeftButton && ds.grabRow >= 0 && automaticBaselineEditable(ds)) {
    ds.dragRow = r;
    ctx.host.redraw(0, true);
  } else if (buttons == kLeftButton) {
    ds.scrollStop = false;
    doScroll(ctx, x, true);
  }
  ctx.host.setToolTip("");
}

void chartPaneMouseUp(ViewContext& ctx, int /*index*/, int /*buttons*/, int /*shift*/, float x, float /*y*/) {
  Workspace& ds = ctx.ds;
  if (ds.lines <= 0 || !ds.hasData()) return;
  if (!ds.lineMode) ds.scrollStop = true;
  // A grabbed point is dropped, moved or not; one dragged back onto its own row stays grabbed.
  if (ds.grabRow < 0 || ds.dragRow == ds.grabRow || !automaticBaselineEditable(ds)) return;
  ds.dropRow = pointerRow(ds, x);
  if (ds.isBlank(reading(ds, ds.dropRow))) {
    resetDrag(ds);
    ctx.engine.messages.beep();
  } else {
    ds.pickRow = ds.dropRow;
    // A click that picks a point without moving it changes nothing and is no step of Undo. The
    // edit is logged once its step is taken, so that Undo takes it out of the work again.
    if (ds.dropRow != ds.grabRow) {
      pointEditCommand(ds, ds.dropRow, ds.grabRow, false, ctx.engine);
      logEdit(ds, pipeline::EditKind::MovePoint, kUnconverted, ds.dropRow, ds.dropRow, ds.grabRow);
    }
    resetDrag(ds);
  }
  ctx.host.redraw(0, true);
  // The readouts show the baseline the drop made, without waiting for the pointer to move.
  showPointerReadouts(ctx, x);
}

void chartPaneDoubleClick(ViewContext& ctx, int index) {
  Workspace& ds = ctx.ds;
  if (index != 0) return;
  if (!ds.automaticMode || ds.curSensor < 0) {
    mnuToolsBreak_Click(ctx);
    return;
  }
  if (ds.lines <= 0 || !automaticBaselineEditable(ds)) return;
  const int32_t r = pointerRow(ds, ds.mouseX);
  if (ds.isBlank(reading(ds, r))) {
    ctx.engine.messages.beep();
    return;
  }
  pointEditCommand(ds, r, -1, false, ctx.engine);
  logEdit(ds, pipeline::EditKind::AddPoint, kUnconverted, r, r);
  ds.pickRow = r;
  ctx.host.redraw(0, true);
}

void chartPaneKeyDown(ViewContext& ctx, int /*index*/, int keyCode, int /*shift*/) {
  Workspace& ds = ctx.ds;
  if (!ds.hasData() || ds.lines <= 0) return;
  const double windowEnd = double(firstVisibleRow(ds)) + rowsPerScreen(ds);
  switch (keyCode) {
    case kKeyEscape:
      mnuToolsBreak_Click(ctx);
      break;
    case kKeySpace:
      skip(ctx);
      break;
    case kKeyLeft:
      if (ds.selEnd > 0 && ds.selEnd > ds.selStart) {
        --ds.selEnd;
        redrawBoth(ctx, false);
        updateCues(ctx);
      }
      break;
    case kKeyUp:
      if (ds.selStart < ds.selEnd) {
        ++ds.selStart;
        redrawBoth(ctx, false);
        updateCues(ctx);
      }
      break;
    case kKeyRight:
      if (ds.selEnd >= ds.lines - 1) return;  // nothing at all at the last row
      ++ds.selEnd;
      // Past the window's right edge: one row further; at the scroll maximum the selection
      // still has to be repainted.
      if (!(double(ds.selEnd) > windowEnd && setScrollValue(ctx, ds.scroll.value + 1)))
        redrawBoth(ctx, false);
      updateCues(ctx);
      break;
    case kKeyDown:
      if (ds.selStart > 0) {
        --ds.selStart;
        if (!(ds.selStart < firstVisibleRow(ds) && setScrollValue(ctx, ds.selStart))) redrawBoth(ctx, false);
        updateCues(ctx);
      }
      break;
    case kKeyDelete:
    case kKeyD:
      deleteSelectionCommand(ds, ctx.engine);
      break;
    case kKeyC:
    case kKeyF2:
      convertCommand(ds, ctx.engine);
      break;
    case kKeyI:
      interpolateCommand(ds, ctx.engine);
      break;
    case kKeyM:
      mnuToolsMode_Click(ctx);
      break;
    case kKeyV:
      switchShownPlane(ctx);
      break;
    case kKeyPadPlus:
    case kKeyPlusEquals:
      if (zoomInEnabled(ds)) {
        mnuViewZoomIn_Click(ctx);
      } else {
        ctx.engine.messages.beep();
      }
      break;
    case kKeyPadMinus:
    case kKeyMinus:
      if (zoomOutEnabled(ds)) {
        mnuViewZoomOut_Click(ctx);
      } else {
        ctx.engine.messages.beep();
      }
      break;
    default:
      break;
  }
  ctx.engine.progress.processEvents();
}

void skip(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  if (ds.lines <= 0 || ds.selEnd == ds.lines - 1) return;
  const int64_t n = int64_t(ds.selEnd) + (int64_t(ds.selEnd) - int64_t(ds.selStart));
  ds.selStart = ds.selEnd;
  ds.selEnd = int32_t(std::min<int64_t>(n, ds.lines - 1));
  const double w = rowsPerScreen(ds);
  bool redrawn = false;
  if (double(ds.selEnd) > double(firstVisibleRow(ds)) + w) {
    // Bring the new end to the right edge.
    const int32_t t =
        std::clamp(roundToInt32(double(ds.selEnd) - w), int32_t(0), std::max(ds.scroll.max, int32_t(0)));
    redrawn = setScrollValue(ctx, t);
  }
  if (!redrawn) {
    ctx.host.redraw(0, true);
    ctx.host.redraw(1, false);
  }
  updateCues(ctx);
}

void mnuEditSelectAll_Click(ViewContext& ctx) {
  Workspace& ds = ctx.ds;
  if (ds.lines <= 0) return;
  ds.selStart = 0;
  ds.selEnd = ds.lines - 1;
  updateCues(ctx);
  redrawBoth(ctx, true);
}

void mnuEditClear_Click(ViewContext& ctx) {
  if (!ctx.ds.hasData()) return;
  deleteSelectionCommand(ctx.ds, ctx.engine);
}

}  // namespace xylo
