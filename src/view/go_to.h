#pragma once
// Edit > Go To: the row of a day and time, and the scroll that brings a row into the middle of the
// panes.

#include <cstdint>
#include <optional>

#include "view/view_context.h"
#include "workspace/workspace.h"

namespace xylo {

// The window's date and time columns (options, 1-based) both lie in the table, so a day and time
// can be looked up.
bool canGoToDayAndTime(const Workspace& ds);

// The time column's hhmm as minutes of the day: 1430 -> 870. Nothing for a negative time or one
// whose minutes are 60 or more.
std::optional<double> minutesOfDay(double hhmm);

// The row nearest at or after day `day` (day of year as in the date column) and time `hhmm`: of
// the rows whose day and time are not before the asked ones, the one with the earliest day and
// time, the first such row on a tie. A series that runs over the turn of a year goes on counting
// into the next year (365 is followed by 1), and the asked day is taken in the first year of the
// series that holds that day. Rows are compared by the series' row times; rows without a time
// are passed over.
// Nothing when no row is at or after it, or the columns cannot be looked up.
std::optional<int32_t> rowAtOrAfter(const Workspace& ds, double day, double hhmm);

// Scrolls so that `row` (limited to the rows) is in the middle of the panes, and in select mode
// makes it the selection; the panes redraw.
void goToRow(ViewContext& ctx, int32_t row);

}  // namespace xylo
