// Heater or power failure: a reading below a fraction of the largest valid reading of the days
// before it. Within those days of the first reading the record has no full span behind it: there
// the days after count too, so a channel dead from the start is judged by the readings it gets
// once it works.

#include <algorithm>
#include <deque>

#include "engine/quality/rules.h"

namespace xylo {

// Monotonic queues keep the largest reading as the windows slide. Flagged readings do not count
// as valid, so an outage longer than the window stays flagged: through a stretch with no valid
// reading in reach, the level of the last one that had one holds. The readings ahead are not yet
// judged, but the largest of a span is a working channel's if the span holds one.
void flagPowerFailures(const QcInput& in, ColumnFlags& f) {
  const int64_t span = rowsOfDuration(in.rules.powerDays * 1440, in.intervalMinutes);
  const double fraction = in.rules.powerFraction;
  const double* x = in.x;
  std::deque<int32_t> largest;  // rows of decreasing valid readings
  std::deque<int32_t> ahead;    // rows of decreasing readings from the row judged on
  int64_t added = 0;            // the next row `ahead` takes
  int64_t first = -1;           // the first reading's row
  bool haveLevel = false;
  double level = 0;
  for (int32_t r = 0; r < in.rows; ++r) {
    while (!largest.empty() && largest.front() < r - span) largest.pop_front();
    if (!largest.empty()) {
      level = x[largest.front()];
      haveLevel = true;
    }
    if (x[r] == in.blank) continue;
    if (first < 0) first = r;
    bool judged = haveLevel;
    double against = level;
    if (r - first < span) {
      for (; added < in.rows && added <= r + span; ++added) {
        if (x[added] == in.blank) continue;
        while (!ahead.empty() && x[ahead.back()] <= x[added]) ahead.pop_back();
        ahead.push_back(int32_t(added));
      }
      while (!ahead.empty() && ahead.front() < r) ahead.pop_front();
      against = judged ? std::max(against, x[ahead.front()]) : x[ahead.front()];
      judged = true;
    }
    if (judged && x[r] < fraction * against) {
      markRow(f, r, QcRule::PowerFailure);
      continue;
    }
    while (!largest.empty() && x[largest.back()] <= x[r]) largest.pop_back();
    largest.push_back(r);
  }
}

}  // namespace xylo
