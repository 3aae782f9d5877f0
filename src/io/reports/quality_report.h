#pragma once
// The quality rules' flags as the report CSV (the quality dialog's Export and the batch's
// --qc-report) and the summary line the batch prints per column. The stretches' start and end
// are written by rowTimeText (core/row_time.h), which the fill report shares.

#include <string>

#include "core/row_time.h"
#include "core/series.h"
#include "engine/quality.h"

namespace xylo {

// The stretches as CSV: column,label,rule,first_row,last_row,start,end,count (rows 1-based).
std::string qcReportCsv(const QcResult& result, const Series& data, const RowTimes& times);

// One line per column for a summary: "LABEL: N flagged (range 0, positive 12, ...)".
std::string qcSummaryLine(const ColumnFlags& flags, const Series& data);

}  // namespace xylo
