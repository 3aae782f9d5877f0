#pragma once
// The quality rules, one row each, in the order of QcRule (a row's flag code names the first
// rule that hit it). A rule's flagging lives in quality/<name>.cpp; adding one is that file, an
// enum value and a row here.

#include <cstdint>
#include <span>

#include "engine/quality.h"
#include "engine/quality/fields.h"

namespace xylo {

// One column's readings and what the rules read of them.
struct QcInput {
  const double* x;
  int32_t rows;
  double blank;  // marks missing readings, which are never flagged
  const QcRules& rules;
  const RangeLimits& limits;
  double intervalMinutes;  // 0: durations in rows
  const RowTimes* times;   // covers the rows, or null: no days nor clock times
};

using QcFlagFn = void (*)(const QcInput& input, ColumnFlags& flags);

struct QcRuleInfo {
  QcRule rule;
  const char* name;   // the batch's --qc-rules and the report's
  const char* title;  // as the quality dialog lists it
  QcFlagFn flag;
  std::span<const QcField> fields;  // the fields it reads
};

std::span<const QcRuleInfo> qcRules();
const QcRuleInfo& qcRuleInfo(QcRule rule);

// Sets the rule's bit of a row and counts it once.
inline void markRow(ColumnFlags& f, int32_t row, QcRule rule) {
  const uint8_t bit = uint8_t(1u << int(rule));
  if (!(f.bits[std::size_t(row)] & bit)) {
    f.bits[std::size_t(row)] |= bit;
    ++f.counts[std::size_t(rule)];
  }
}

// Each rule's flagging, in its own file.
void flagOutOfRange(const QcInput& input, ColumnFlags& flags);
void flagNotPositive(const QcInput& input, ColumnFlags& flags);
void flagSpikes(const QcInput& input, ColumnFlags& flags);
void flagPowerFailures(const QcInput& input, ColumnFlags& flags);
void flagFlatLines(const QcInput& input, ColumnFlags& flags);
void flagNoDiurnal(const QcInput& input, ColumnFlags& flags);

}  // namespace xylo
