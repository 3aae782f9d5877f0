/*
 * Holds a constant table with the option, help text, default, kind and bounds of each quality
 * setting. An enum value doubles as the index of its entry, so qcField is a plain array access,
 * and qcDefault goes through it to turn the entry's default text into a number. All of it is
 * constexpr, so defaults can be worked out at compile time.
 */
#pragma once
// The fields of the quality rules, each once: the rule table (quality/rules.h) names those each
// rule reads. QcRules takes its defaults from here.

#include <cstdint>

#include "engine/field_info.h"

namespace xylo {

enum class QcField : uint8_t {
  Range,
  // flagSpikes takes half the window on either side of a row and needs 5 readings in it: a length
  // of 4 rows gives 2 + 1 + 2 = 5, just enough, while one of 3 rows gives 1 + 1 + 1 and flags
  // nothing.
  SpikeWindow,
  SpikeK,
  PowerFraction,
  // Kept as a plain number of days, so qcDefault gives 7 and not minutes; flagPowerFailures
  // multiplies it by 1440 itself.
  PowerDays,
  FlatLength,
  // Works on top of FlatLength: with 12h and 24h, an 18h run is flagged unless it sits at the
  // largest reading of a day it touches.
  PlateauLength,
  DiurnalCorrelation,
  // Not read by a row of the rule table: the dTmax mark is set on daily values, not through
  // markRow. At 0.05 and a median of 10, a day is marked once it is more than 0.5 away.
  DtmaxJump,
};
// Must grow with the enum: an entry left out of the table would be filled with FieldInfo's
// defaults without a compile error.
inline constexpr int kQcFieldCount = 9;

// In the order of QcField. The names are the QcRules members they set.
inline constexpr FieldInfo kQcFields[kQcFieldCount] = {
    {.name = "limits",
     .option = "--qc-range",
     .placeholder = "LO,HI",
     .defaultText = "",
     .kind = FieldKind::LowHighLimits,
     .help = "out of range: a reading below LO or above HI (either may be left\n"
             "empty) in every probe column (default: no limits)"},
    {.name = "spikeWindowMinutes",
     .option = "--qc-spike-window",
     .placeholder = "DUR",
     .defaultText = "2h",
     .kind = FieldKind::Duration,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "spike: the centred window of the Hampel filter (default {default});\n"
             "lengths as 90min, 2h, 7d or 48rows"},
    {.name = "spikeK",
     .option = "--qc-spike-k",
     .placeholder = "F",
     .defaultText = "5",
     .kind = FieldKind::Number,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "spike: |x - median| above F x 1.4826 x MAD of the window, the MAD\n"
             "no less than the readings' resolution (default {default})"},
    {.name = "powerFraction",
     .option = "--qc-power-fraction",
     .placeholder = "F",
     .defaultText = "0.4",
     .kind = FieldKind::Number,
     .minimum = 0,
     .maximum = 1,
     .aboveMinimum = true,
     .help = "heater or power failure: a reading below F times the largest of\n"
             "the preceding days (default {default})",
     .belowMaximum = true},
    {.name = "powerDays",
     .option = "--qc-power-days",
     .placeholder = "DAYS",
     .defaultText = "7",
     .kind = FieldKind::Number,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "the days before a reading that power failure looks at (default\n"
             "{default}); within them of the first reading, the days after too"},
    {.name = "flatMinutes",
     .option = "--qc-flat",
     .placeholder = "DUR",
     .defaultText = "12h",
     .kind = FieldKind::Duration,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "flat line: identical readings lasting at least DUR (default {default})"},
    {.name = "plateauMinutes",
     .option = "--qc-flat-plateau",
     .placeholder = "DUR",
     .defaultText = "24h",
     .kind = FieldKind::Duration,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "flat line at the largest reading of a day it touches (a zero-flow\n"
             "plateau): flagged only when longer than DUR (default {default})"},
    {.name = "diurnalCorrelation",
     .option = "--qc-diurnal",
     .placeholder = "R",
     .defaultText = "0.3",
     .kind = FieldKind::Number,
     .minimum = 0,
     .maximum = 1,
     .help = "no diurnal pattern: a day whose readings correlate below R with the\n"
             "column's median course by clock time over the whole record\n"
             "(default {default}); switches the rule on"},
    {.name = "dtmaxJump",
     .option = "--qc-dtmax-jump",
     .placeholder = "F",
     .defaultText = "0.05",
     .kind = FieldKind::Number,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "dTmax jump: a day whose zero-flow value differs from the median of\n"
             "the 3 days on either side by more than F of it, marked in the\n"
             "daily dTmax table and the daily results (default {default})"},
};

// No range check at run time; the enum and the table must keep the same order, or a field silently
// gets another's text and bounds.
constexpr const FieldInfo& qcField(QcField field) {
  return kQcFields[int(field)];
}
// The default in the rules' own unit: a number, or the minutes of a duration.
constexpr double qcDefault(QcField field) {
  const FieldInfo& f = qcField(field);
  // Durations come out in minutes, so "2h" gives 120; other kinds are read as a bare number, so
  // "0.4" gives 0.4.
  return f.kind == FieldKind::Duration ? field_text::minutes(f.defaultText)
                                       : field_text::number(f.defaultText);
}

}  // namespace xylo
