// Heater or power failure: a reading below a fraction of the largest valid reading of the days
// before it.

#include <deque>

#include "engine/quality/rules.h"

namespace xylo {

// A monotonic queue keeps the largest reading as the window slides. Flagged readings do not count
// as valid, so an outage longer than the window stays flagged: through a stretch with no valid
// reading in reach, the level of the last one that had one holds.
void flagPowerFailures(const QcInput& in, ColumnFlags& f) {
  const int64_t span = rowsOfDuration(in.rules.powerDays * 1440, in.intervalMinutes);
  const double fraction = in.rules.powerFraction;
  const double* x = in.x;
  std::deque<int32_t> largest;  // rows of decreasing valid readings
  bool haveLevel = false;
  double level = 0;
  for (int32_t r = 0; r < in.rows; ++r) {
    while (!largest.empty() && largest.front() < r - span) largest.pop_front();
    if (!largest.empty()) {
      level = x[largest.front()];
      haveLevel = true;
    }
    if (x[r] == in.blank) continue;
    if (haveLevel && x[r] < fraction * level) {
      markRow(f, r, QcRule::PowerFailure);
      continue;
    }
    while (!largest.empty() && x[largest.back()] <= x[r]) largest.pop_back();
    largest.push_back(r);
  }
}

}  // namespace xylo
