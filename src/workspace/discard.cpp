/*
 * Sets or clears a column's discarded mark; asking for the state it already has succeeds without
 * making the data unsaved.
 */
#include "workspace/discard.h"

#include "workspace/editing.h"

namespace xylo {

bool discardColumn(Workspace& ds, int col, bool on, EngineContext& ctx) {
  if (!ds.hasData() || col < 0 || col >= ds.columns) return false;
  if (ds.isDiscarded(col) == on) return true;
  if (on && ds.isParameterColumn(col)) return false;
  ds.setDiscarded(col, on);
  markUnsaved(ds, ctx);
  return true;
}

}  // namespace xylo
