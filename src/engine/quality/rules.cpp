/*
 * Ties each quality rule to its names, its flagging function and the fields it reads, in one
 * constant table handed out whole or by row. Lookup by rule is a plain index, which holds because
 * a compile-time check keeps the rows in enum order.
 */
#include "engine/quality/rules.h"

namespace xylo {

namespace {

// The table's spans point into these arrays and don't own them, so they need static storage.
constexpr QcField kRangeFields[] = {QcField::Range};
constexpr QcField kSpikeFields[] = {QcField::SpikeWindow, QcField::SpikeK};
constexpr QcField kPowerFields[] = {QcField::PowerFraction, QcField::PowerDays};
constexpr QcField kFlatFields[] = {QcField::FlatLength, QcField::PlateauLength};
constexpr QcField kDiurnalFields[] = {QcField::DiurnalCorrelation};

constexpr QcRuleInfo kRules[kQcRuleCount] = {
    {QcRule::OutOfRange, "range", "Out of range", flagOutOfRange, kRangeFields},
    {QcRule::NotPositive, "positive", "Not positive", flagNotPositive, {}},
    {QcRule::Spike, "spike", "Spike", flagSpikes, kSpikeFields},
    {QcRule::PowerFailure, "power", "Heater or power failure", flagPowerFailures, kPowerFields},
    {QcRule::FlatLine, "flat", "Flat line", flagFlatLines, kFlatFields},
    {QcRule::NoDiurnal, "diurnal", "No diurnal pattern", flagNoDiurnal, kDiurnalFields},
};

// Catches a forgotten last row too: it would be zero-filled, and its rule 0 would not match its
// index.
constexpr bool inEnumOrder() {
  for (int i = 0; i < kQcRuleCount; ++i)
    if (int(kRules[i].rule) != i) return false;
  return true;
}
static_assert(inEnumOrder(), "a rule's index is its flag code less one");

}  // namespace

std::span<const QcRuleInfo> qcRules() {
  return kRules;
}

const QcRuleInfo& qcRuleInfo(QcRule rule) {
  return kRules[int(rule)];
}

}  // namespace xylo
