/*
 * Writes the quality flags in two forms: a CSV row for each stretch, and a one-line count per rule
 * for a column.
 */
#include "io/reports/quality_report.h"

#include "core/csv_field.h"

namespace xylo {

std::string qcReportCsv(const QcResult& result, const Series& data, const RowTimes& times) {
  std::string csv = "column,label,rule,first_row,last_row,start,end,count\n";
  for (const FlagStretch& s : flagStretches(result)) {
    // The cast turns a negative column into a huge index, so one comparison covers both ends; a
    // column without a label gets an empty field.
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
  // The CSV also carries the column number, but here the label alone names the column, so an empty
  // one becomes "column 3" for index 2.
  if (label.empty()) label = "column " + std::to_string(flags.col + 1);
  std::string line = label + ": " + std::to_string(flags.flaggedRows) + " flagged (";
  // counts is indexed by the rule's number, so the rules must stay numbered from 0 without gaps up
  // to kQcRuleCount.
  for (int i = 0; i < kQcRuleCount; ++i)
    line += std::string(i ? ", " : "") + qcRuleName(QcRule(i)) + ' ' +
            std::to_string(flags.counts[std::size_t(i)]);
  return line + ")";
}

}  // namespace xylo
