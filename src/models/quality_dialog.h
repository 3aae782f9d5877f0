#pragma once
// Models of Tools > Quality Control... and Tools > Fill Gaps...: the fields as typed, kept in the
// settings; their check into rules and limits (or the message to show); the counts per column and
// rule and the list of flagged stretches the dialog shows.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/row_time.h"
#include "core/seams.h"
#include "engine/quality.h"
#include "engine/quality/fields.h"

namespace xylo {

struct QualityFields {
  std::array<bool, kQcRuleCount> on = QcRules{}.on;
  std::string rangeLow;  // empty: no limit on that side
  std::string rangeHigh;
  std::string spikeWindow = qcField(QcField::SpikeWindow).defaultText;
  std::string spikeK = qcField(QcField::SpikeK).defaultText;
  std::string powerFraction = qcField(QcField::PowerFraction).defaultText;
  std::string powerDays = qcField(QcField::PowerDays).defaultText;
  std::string flatLength = qcField(QcField::FlatLength).defaultText;
};

QualityFields loadQualityFields(const Settings& store);
void saveQualityFields(Settings& store, const QualityFields& fields);

struct QualityCheck {
  std::optional<QcRules> rules;
  std::string message;  // why the fields were refused
};

// The rules of the fields at the logging interval (0: lengths count rows).
QualityCheck readQualityFields(const QualityFields& fields, double intervalMinutes);

// The line under the rules that says how lengths are read.
std::string lengthsNote(double intervalMinutes);

// One row of the counts table: the column's label and its count per rule.
struct QualityCountRow {
  std::string label;
  std::array<int64_t, kQcRuleCount> counts{};
  int64_t flagged = 0;
};
std::vector<QualityCountRow> qualityCountRows(const QcResult& result, const Series& data);

// One row of the stretches list: its texts and the row to jump to.
struct QualityStretchRow {
  std::string column, start, end, rule, count;
  int col = 0;
  int32_t firstRow = 0;
};
std::vector<QualityStretchRow> qualityStretchRows(const QcResult& result, const Series& data,
                                                  const RowTimes& times);

// Tools > Fill Gaps...: both kinds with their limits as typed.
struct FillFields {
  bool shortGaps = true;
  std::string shortLimit = "2h";
  bool longGaps = false;
  std::string longLimit = "7d";
  std::string radiationColumn;  // 1-based; empty: none
  std::string vpdColumn;
};
FillFields loadFillFields(const Settings& store);
// The long gaps' condition columns the dialog proposes, 1-based texts ("" for none): the
// radiation and VPD columns the labels or units read as, else the detection's own columns once
// the lull detection ran on them; never a time column or a probe.
std::pair<std::string, std::string> proposedFillColumns(const Series& data);
void saveFillFields(Settings& store, const FillFields& fields);

struct FillCheck {
  bool ok = false;
  int64_t shortRows = 0;  // the longest run bridged
  double longMinutes = 0;
  int radiationCol = -1;  // 0-based
  int vpdCol = -1;
  bool diurnalOnly = false;  // without both columns: only the clock-time mean
  std::string message;
};
// Checks the fields against the table's columns and row times; long gaps need row times.
FillCheck readFillFields(const FillFields& fields, int columns, double intervalMinutes);

}  // namespace xylo
