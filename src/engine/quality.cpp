#include "engine/quality.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>

#include "core/csv_field.h"
#include "core/numbers.h"
#include "core/parallel.h"

namespace xylo {

namespace {

struct RuleNames {
  const char* name;
  const char* title;
};

constexpr RuleNames kRuleNames[kQcRuleCount] = {
    {"range", "Out of range"}, {"positive", "Not positive"},
    {"spike", "Spike"},        {"power", "Heater or power failure"},
    {"flat", "Flat line"},
};

inline void mark(ColumnFlags& f, int32_t row, QcRule rule) {
  const uint8_t bit = uint8_t(1u << int(rule));
  if (!(f.bits[std::size_t(row)] & bit)) {
    f.bits[std::size_t(row)] |= bit;
    ++f.counts[std::size_t(rule)];
  }
}

// The k-th smallest (0-based) of the distances of a sorted window's values from `m`: the values
// below m, read downwards, and those at or above it, read upwards, are two ascending sequences.
double kthDeviation(const std::vector<double>& sorted, double m, std::size_t k) {
  std::size_t up = std::size_t(std::lower_bound(sorted.begin(), sorted.end(), m) - sorted.begin());
  std::size_t down = up;  // next below is sorted[down - 1]
  double value = 0;
  for (std::size_t taken = 0; taken <= k; ++taken) {
    const bool haveDown = down > 0;
    const bool haveUp = up < sorted.size();
    if (haveUp && (!haveDown || sorted[up] - m <= m - sorted[down - 1])) {
      value = sorted[up] - m;
      ++up;
    } else {
      value = m - sorted[down - 1];
      --down;
    }
  }
  return value;
}

double medianOfSorted(const std::vector<double>& sorted) {
  const std::size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Hampel filter over the centred window of rows r-half .. r+half (cut at the ends of the data).
// The window is kept sorted as it slides, so each row costs a shift of the window and a walk to
// its middle instead of a sort.
void flagSpikes(const double* x, int32_t rows, double blank, int64_t half, double k, ColumnFlags& f) {
  std::vector<double> window;
  window.reserve(std::size_t(2 * half + 1));
  auto add = [&](int64_t r) {
    if (r < 0 || r >= rows || x[r] == blank) return;
    window.insert(std::upper_bound(window.begin(), window.end(), x[r]), x[r]);
  };
  auto remove = [&](int64_t r) {
    if (r < 0 || r >= rows || x[r] == blank) return;
    window.erase(std::lower_bound(window.begin(), window.end(), x[r]));
  };
  for (int64_t r = 0; r <= half && r < rows; ++r) add(r);
  for (int32_t r = 0; r < rows; ++r) {
    if (r > 0) {
      remove(int64_t(r) - half - 1);
      add(int64_t(r) + half);
    }
    if (x[r] == blank || window.size() < 5) continue;
    const double m = medianOfSorted(window);
    const double deviation = std::fabs(x[r] - m);
    if (deviation == 0) continue;
    const std::size_t n = window.size();
    const double mad = n % 2 ? kthDeviation(window, m, n / 2)
                             : (kthDeviation(window, m, n / 2 - 1) + kthDeviation(window, m, n / 2)) / 2;
    // A window of identical readings but this one has no spread to measure a spike by: readings
    // logged with few decimals do that, and the flat-line rule covers a stuck channel.
    if (mad > 0 && deviation > k * 1.4826 * mad) mark(f, r, QcRule::Spike);
  }
}

// A reading below `fraction` of the largest valid reading of the `span` rows before it; a
// monotonic queue keeps that largest reading as the window slides. Flagged readings do not count
// as valid, so an outage longer than the window stays flagged: through a stretch with no valid
// reading in reach, the level of the last one that had one holds.
void flagPowerFailures(const double* x, int32_t rows, double blank, int64_t span, double fraction,
                       ColumnFlags& f) {
  std::deque<int32_t> largest;  // rows of decreasing valid readings
  bool haveLevel = false;
  double level = 0;
  for (int32_t r = 0; r < rows; ++r) {
    while (!largest.empty() && largest.front() < r - span) largest.pop_front();
    if (!largest.empty()) {
      level = x[largest.front()];
      haveLevel = true;
    }
    if (x[r] == blank) continue;
    if (haveLevel && x[r] < fraction * level) {
      mark(f, r, QcRule::PowerFailure);
      continue;
    }
    while (!largest.empty() && x[largest.back()] <= x[r]) largest.pop_back();
    largest.push_back(r);
  }
}

// Runs of at least `need` identical readings; a missing reading ends a run.
void flagFlatLines(const double* x, int32_t rows, double blank, int64_t need, ColumnFlags& f) {
  int32_t start = 0;
  for (int32_t r = 1; r <= rows; ++r) {
    if (r < rows && x[r] != blank && x[r] == x[start]) continue;
    if (x[start] != blank && r - start >= need)
      for (int32_t i = start; i < r; ++i) mark(f, i, QcRule::FlatLine);
    start = r;
  }
}

std::optional<double> wholeNumber(const std::string& s) {
  if (!s.empty() && s.front() == '+') return std::nullopt;
  return parsePlainNumber(s);
}

std::string lowerCase(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<Duration> parseDuration(const std::string& text) {
  std::size_t unitAt = 0;
  while (unitAt < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[unitAt])) || text[unitAt] == '.'))
    ++unitAt;
  const auto number = wholeNumber(text.substr(0, unitAt));
  if (!number) return std::nullopt;
  const std::string unit = lowerCase(text.substr(unitAt));
  Duration d;
  if (unit == "min" || unit == "m" || unit == "minutes")
    d.value = *number;
  else if (unit == "h" || unit == "hours")
    d.value = *number * 60;
  else if (unit == "d" || unit == "days")
    d.value = *number * 1440;
  else if (unit == "rows" || unit == "row") {
    d.value = *number;
    d.rows = true;
  } else
    return std::nullopt;
  return d;
}

const char* qcRuleName(QcRule rule) {
  return kRuleNames[int(rule)].name;
}
const char* qcRuleTitle(QcRule rule) {
  return kRuleNames[int(rule)].title;
}

std::optional<QcRule> qcRuleFromName(const std::string& name) {
  for (int i = 0; i < kQcRuleCount; ++i)
    if (name == kRuleNames[i].name) return QcRule(i);
  return std::nullopt;
}

RangeLimits QcRules::limitsOf(int col) const {
  const RangeLimits* general = nullptr;
  for (const RangeLimits& l : limits) {
    if (l.col == col) return l;
    if (l.col < 0) general = &l;
  }
  RangeLimits none;
  if (general) none = *general;
  none.col = col;
  return none;
}

int64_t rowsOfDuration(double minutes, double intervalMinutes) {
  const double rows = intervalMinutes > 0 ? minutes / intervalMinutes : minutes;
  if (!(rows >= 1)) return 1;
  return rows > 1e15 ? int64_t(1e15) : std::llround(rows);
}

ColumnFlags flagReadings(const double* x, int32_t rows, double blank, const QcRules& rules,
                         const RangeLimits& limits, double intervalMinutes) {
  ColumnFlags f;
  f.col = limits.col;
  f.bits.assign(std::size_t(std::max<int32_t>(rows, 0)), 0);
  if (rows <= 0) return f;
  if (rules.enabled(QcRule::OutOfRange) && (limits.lower || limits.upper)) {
    const double lo = limits.lower ? *limits.lower : -HUGE_VAL;
    const double hi = limits.upper ? *limits.upper : HUGE_VAL;
    for (int32_t r = 0; r < rows; ++r)
      if (x[r] != blank && (x[r] < lo || x[r] > hi)) mark(f, r, QcRule::OutOfRange);
  }
  if (rules.enabled(QcRule::NotPositive))
    for (int32_t r = 0; r < rows; ++r)
      if (x[r] != blank && x[r] <= 0) mark(f, r, QcRule::NotPositive);
  if (rules.enabled(QcRule::Spike))
    flagSpikes(x, rows, blank, rowsOfDuration(rules.spikeWindowMinutes, intervalMinutes) / 2, rules.spikeK,
               f);
  if (rules.enabled(QcRule::PowerFailure))
    flagPowerFailures(x, rows, blank, rowsOfDuration(rules.powerDays * 1440, intervalMinutes),
                      rules.powerFraction, f);
  if (rules.enabled(QcRule::FlatLine))
    flagFlatLines(x, rows, blank, std::max<int64_t>(2, rowsOfDuration(rules.flatMinutes, intervalMinutes)),
                  f);
  for (uint8_t b : f.bits) f.flaggedRows += b != 0;
  return f;
}

QcResult flagColumns(const Series& data, const std::vector<int>& cols, const QcRules& rules,
                     double intervalMinutes, int threads) {
  QcResult result;
  result.intervalMinutes = intervalMinutes;
  result.columns.resize(cols.size());
  runTasks(int(cols.size()), threadCount(threads), [&](int i) {
    const int col = cols[std::size_t(i)];
    if (!data.dataArray.contains(col, 0)) {
      result.columns[std::size_t(i)].col = col;
      return;
    }
    result.columns[std::size_t(i)] =
        flagReadings(data.dataArray.column(kUnconverted, col), data.dataArray.lines(), double(data.blank),
                     rules, rules.limitsOf(col), intervalMinutes);
  });
  return result;
}

std::vector<FlagStretch> flagStretches(const QcResult& result) {
  std::vector<FlagStretch> stretches;
  for (const ColumnFlags& f : result.columns) {
    const std::size_t first = stretches.size();
    const int32_t rows = int32_t(f.bits.size());
    for (int i = 0; i < kQcRuleCount; ++i) {
      const uint8_t bit = uint8_t(1u << i);
      for (int32_t r = 0; r < rows; ++r) {
        if (!(f.bits[std::size_t(r)] & bit)) continue;
        int32_t end = r;
        while (end + 1 < rows && (f.bits[std::size_t(end + 1)] & bit)) ++end;
        stretches.push_back({f.col, QcRule(i), r, end});
        r = end;
      }
    }
    std::sort(stretches.begin() + std::ptrdiff_t(first), stretches.end(),
              [](const FlagStretch& a, const FlagStretch& b) {
                return a.first != b.first ? a.first < b.first : int(a.rule) < int(b.rule);
              });
  }
  return stretches;
}

std::string rowTimeText(const RowTimes& times, int32_t row) {
  if (row < 0 || std::size_t(row) >= times.dayOf.size() || times.dayOf[std::size_t(row)] < 0)
    return "row " + std::to_string(row + 1);
  const RowDay& day = times.days[std::size_t(times.dayOf[std::size_t(row)])];
  const int minutes = int(std::floor(times.clock[std::size_t(row)]));
  char clock[16];
  std::snprintf(clock, sizeof clock, " %02d:%02d", minutes / 60, minutes % 60);
  const std::string date = times.hasYear ? calendarDate(day.year, day.doy) : "DOY " + std::to_string(day.doy);
  return date + clock;
}

std::string qcReportCsv(const QcResult& result, const Series& data, const RowTimes& times) {
  std::string csv = "column,label,rule,first_row,last_row,start,end,count\n";
  for (const FlagStretch& s : flagStretches(result)) {
    const std::string label = std::size_t(s.col) < data.labels.size() ? data.labels[std::size_t(s.col)] : "";
    csv += std::to_string(s.col + 1) + ',' + csvField(label) + ',' + qcRuleName(s.rule) + ',' +
           std::to_string(s.first + 1) + ',' + std::to_string(s.last + 1) + ',' +
           rowTimeText(times, s.first) + ',' + rowTimeText(times, s.last) + ',' + std::to_string(s.count()) +
           '\n';
  }
  return csv;
}

std::string qcSummaryLine(const ColumnFlags& flags, const Series& data) {
  std::string label = std::size_t(flags.col) < data.labels.size() ? data.labels[std::size_t(flags.col)] : "";
  if (label.empty()) label = "column " + std::to_string(flags.col + 1);
  std::string line = label + ": " + std::to_string(flags.flaggedRows) + " flagged (";
  for (int i = 0; i < kQcRuleCount; ++i)
    line +=
        std::string(i ? ", " : "") + kRuleNames[i].name + ' ' + std::to_string(flags.counts[std::size_t(i)]);
  return line + ")";
}

}  // namespace xylo
