/*
 * Writes the daily dTmax rows of a table as CSV, one line per row in the table's order, looking up
 * each row's day by index in the table's day list.
 */
#include "io/reports/dtmax_report.h"

#include <cmath>
#include <cstdio>

#include "core/csv_field.h"
#include "core/row_time.h"

namespace xylo {

namespace {

// Six decimals; nothing for a day without a value.
std::string numberText(double v) {
  if (std::isnan(v)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

}  // namespace

std::string dailyDtmaxCsv(const DailyTable& table, const Series& data) {
  std::string out = "column,label,date,year,doy,P,point_time,value,own,jump\n";
  for (const DailyDtmax& row : table.rows) {
    const RowDay& day = table.days[std::size_t(row.day)];
    const std::string label =
        std::size_t(row.col) < data.labels.size() ? data.labels[std::size_t(row.col)] : "";
    out += std::to_string(row.col + 1) + ',' + csvField(label) + ',';
    // Without years both date and year stay empty; the lone comma here and the one before doy keep
    // the ten fields in place.
    if (table.hasYear)
      out += calendarDate(day.year, day.doy) + ',' + std::to_string(day.year);
    else
      out += ',';
    out += ',' + std::to_string(day.doy) + ',' + numberText(row.P) + ',';
    // With a negative pointRow the time field stays empty. Otherwise the clock is cut to the whole
    // minute: 754.6 gives 12:34.
    if (row.pointRow >= 0) {
      const int minutes = int(std::floor(row.pointClock));
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
      out += text;
    }
    out += ',' + numberText(row.value) + ',' + (row.own ? "1" : "0") + ',' + (row.jump ? "1" : "0") + '\n';
  }
  return out;
}

}  // namespace xylo
