/*
 * Runs the enabled quality rules over unconverted readings and gathers their hits as flag bytes
 * per row. flagColumns gives each column its own task, in which flagReadings passes one shared
 * input and the column's flags to each enabled rule; flagStretches later folds the bytes into runs
 * of rows. The remaining functions turn typed durations, rule names and column limits into what
 * the rules take.
 */
#include "engine/quality.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "core/parallel.h"
#include "engine/quality/rules.h"

namespace xylo {

namespace {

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
  // Only digits and dots belong to the number: "2.5h" splits into 2.5 and "h", giving 150 minutes.
  // A sign, a space or a missing unit ends in no duration.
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
  return qcRuleInfo(rule).name;
}
const char* qcRuleTitle(QcRule rule) {
  return qcRuleInfo(rule).title;
}

std::optional<QcRule> qcRuleFromName(const std::string& name) {
  for (const QcRuleInfo& r : qcRules())
    if (name == r.name) return r.rule;
  return std::nullopt;
}

// The first entry for the column itself wins at once; among the general ones the last wins. The
// result carries the asked column, which flagReadings copies into its flags.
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
  // The negation also sends NaN to 1. At a 30 minute interval, 90 minutes give 3 rows and 40 give
  // 1; the cap below keeps llround within int64_t.
  if (!(rows >= 1)) return 1;
  return rows > 1e15 ? int64_t(1e15) : std::llround(rows);
}

ColumnFlags flagReadings(const double* x, int32_t rows, double blank, const QcRules& rules,
                         const RangeLimits& limits, double intervalMinutes, const RowTimes* times) {
  ColumnFlags f;
  f.col = limits.col;
  f.bits.assign(std::size_t(std::max<int32_t>(rows, 0)), 0);
  if (rows <= 0) return f;
  // Times that do not cover the rows are dropped entirely, so the rules see none rather than some.
  if (times && !timesCover(*times, rows)) times = nullptr;
  const QcInput input{x, rows, blank, rules, limits, intervalMinutes, times};
  for (const QcRuleInfo& rule : qcRules())
    if (rules.enabled(rule.rule)) rule.flag(input, f);
  // Counted after all rules have run, so a row hit by two rules counts once.
  for (uint8_t b : f.bits) f.flaggedRows += b != 0;
  return f;
}

QcResult flagColumns(const Series& data, const std::vector<int>& cols, const QcRules& rules,
                     double intervalMinutes, int threads) {
  QcResult result;
  result.intervalMinutes = intervalMinutes;
  // Sized before the tasks start: each writes only its own slot, which needs no lock and keeps the
  // order of cols.
  result.columns.resize(cols.size());
  runTasks(int(cols.size()), threadCount(threads), [&](int i) {
    const int col = cols[std::size_t(i)];
    if (!data.dataArray.contains(col, 0)) {
      // A column the data lacks keeps its number but has no bits, so it yields no stretches.
      result.columns[std::size_t(i)].col = col;
      return;
    }
    result.columns[std::size_t(i)] =
        flagReadings(data.dataArray.column(kUnconverted, col), data.dataArray.lines(), double(data.blank),
                     rules, rules.limitsOf(col), intervalMinutes, &data.times);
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
        // Resumes after the run: a rule's bits 0 1 1 0 1 give stretches 1..2 and 4..4.
        r = end;
      }
    }
    // Only this column's part is sorted, which keeps the columns in order. One rule cannot start
    // two stretches at the same row, so no ties remain.
    std::sort(stretches.begin() + std::ptrdiff_t(first), stretches.end(),
              [](const FlagStretch& a, const FlagStretch& b) {
                return a.first != b.first ? a.first < b.first : int(a.rule) < int(b.rule);
              });
  }
  return stretches;
}

}  // namespace xylo
