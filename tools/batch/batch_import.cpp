/*
 * Turns the command line's import settings into the importer's options.
 */
#include "batch_import.h"

namespace xylo::batch {

ImportOptions importOptionsFrom(const BatchOptions& o, int32_t blank) {
  ImportOptions io;
  io.extraMarkers = o.naMarkers;
  io.decimalComma = o.decimalComma;
  io.dateOrder = o.dayFirst ? DateOrder::DayFirst : o.monthFirst ? DateOrder::MonthFirst : DateOrder::Auto;
  io.fillGaps = o.fillGaps;
  if (o.shiftMinutes) io.shiftMinutes = *o.shiftMinutes;
  // Assigned after the plain shift, so a longitude with its UTC offset wins where both are set.
  if (o.longitude && o.utcOffset) io.shiftMinutes = solarShiftMinutes(*o.longitude, *o.utcOffset);
  io.blank = blank;
  return io;
}

}  // namespace xylo::batch
