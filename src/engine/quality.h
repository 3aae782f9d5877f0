#pragma once
// Quality control of probe readings: rules that flag what a heated probe cannot have measured.
// A flag never changes data by itself; blankFlagged (engine/gap_filling.h) acts on flags on
// request. Rules given in time work on rows through the logging interval; without one (no date
// and time columns) their durations are taken as rows. Each rule has its own file in quality/
// and a row in quality/rules.h.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "core/series.h"
#include "engine/quality/fields.h"

namespace xylo {

// The rules in the order a row's flag code names the first that hit it. Each has a bit in a
// row's flag byte and a code in the flag columns (its index + 1).
enum class QcRule : int { OutOfRange = 0, NotPositive, Spike, PowerFailure, FlatLine, NoDiurnal };
inline constexpr int kQcRuleCount = 6;

// "range", "positive", "spike", "power", "flat", "diurnal": the names of the batch converter and
// the report.
const char* qcRuleName(QcRule rule);
std::optional<QcRule> qcRuleFromName(const std::string& name);
// "Out of range", "Not positive", "Spike", "Heater or power failure", "Flat line", "No diurnal
// pattern".
const char* qcRuleTitle(QcRule rule);

// A length of time as typed: minutes, or a number of rows.
struct Duration {
  double value = 0;
  bool rows = false;
  // In minutes at the interval (rows x interval); without one, rows and minutes alike count rows.
  double minutesAt(double intervalMinutes) const {
    return rows && intervalMinutes > 0 ? value * intervalMinutes : value;
  }
  // The most rows that fit in the length at the interval (the length as rows without one): the
  // longest gap a fill of this length bridges.
  int64_t wholeRowsAt(double intervalMinutes) const {
    const double minutes = minutesAt(intervalMinutes);
    const double whole = std::floor((intervalMinutes > 0 ? minutes / intervalMinutes : minutes) + 1e-9);
    // Far beyond any record, and a number an int64_t holds.
    return whole < 1e15 ? int64_t(whole) : int64_t(1e15);
  }
};

// "90min", "2h", "7d" or "48rows" (also "m", "hours", "days", "row"); none otherwise.
std::optional<Duration> parseDuration(const std::string& text);

// Limits of the out-of-range rule for one column; none on a side: no limit there.
struct RangeLimits {
  int col = -1;  // 0-based; -1: every column without limits of its own
  std::optional<double> lower;
  std::optional<double> upper;
};

struct QcRules {
  // No diurnal pattern is off unless asked for: cloudy and rainy days of working probes fall
  // below its correlation too, and blanking them takes good days away.
  std::array<bool, kQcRuleCount> on = {true, true, true, true, true, false};
  std::vector<RangeLimits> limits;  // none by default: the out-of-range rule flags nothing
  double spikeWindowMinutes = qcDefault(QcField::SpikeWindow);  // the centred window of the Hampel filter
  double spikeK = qcDefault(QcField::SpikeK);
  double powerFraction = qcDefault(QcField::PowerFraction);  // of the largest reading of the preceding days
  double powerDays = qcDefault(QcField::PowerDays);
  double flatMinutes = qcDefault(QcField::FlatLength);  // a run of identical readings at least this long
  double plateauMinutes = qcDefault(QcField::PlateauLength);  // such a run at a day's largest: longer
  double diurnalCorrelation = qcDefault(QcField::DiurnalCorrelation);  // a day's least with the course
  double dtmaxJump = qcDefault(QcField::DtmaxJump);  // a day's dTmax off its neighbours' median by this share

  bool enabled(QcRule rule) const { return on[std::size_t(rule)]; }
  // The limits of column `col`: its own, else those for every column, else none.
  RangeLimits limitsOf(int col) const;
};

// Flags of one column: a byte per row, bit i set where rule i hit; counts per rule.
struct ColumnFlags {
  int col = 0;  // 0-based
  std::vector<uint8_t> bits;
  std::array<int64_t, kQcRuleCount> counts{};
  int64_t flaggedRows = 0;  // rows with at least one bit
};

struct QcResult {
  std::vector<ColumnFlags> columns;
  double intervalMinutes = 0;  // what the durations were divided by; 0: durations in rows
};

// The rows a duration spans at the interval (at least 1); the duration itself without interval.
int64_t rowsOfDuration(double minutes, double intervalMinutes);

// The rules on each of `cols` (0-based), one column per job over `threads` threads (0 = every
// core), with the series' row times where they cover its rows. Missing readings are never flagged.
QcResult flagColumns(const Series& data, const std::vector<int>& cols, const QcRules& rules,
                     double intervalMinutes, int threads = 0);
// One column's readings (`blank` marks missing ones). Without row times (`times` null) the rules
// that need days or clock times (the plateau of a flat line, no diurnal pattern) do not apply.
ColumnFlags flagReadings(const double* x, int32_t rows, double blank, const QcRules& rules,
                         const RangeLimits& limits, double intervalMinutes, const RowTimes* times = nullptr);

// The code of a row in a flag column: 0 none, else the first rule's index + 1.
inline int flagCode(uint8_t bits) {
  for (int i = 0; i < kQcRuleCount; ++i)
    if (bits & (1u << i)) return i + 1;
  return 0;
}

// A run of consecutive rows one rule flagged in one column.
struct FlagStretch {
  int col = 0;
  QcRule rule = QcRule::NotPositive;
  int32_t first = 0;
  int32_t last = 0;
  int64_t count() const { return int64_t(last) - first + 1; }
};

// The stretches of every column, by column, then by first row, then by rule.
std::vector<FlagStretch> flagStretches(const QcResult& result);

}  // namespace xylo
