/*
 * Keeps one constexpr row for each field, with its option, kind, default and help, and the enum
 * value is the row's index. Defaults are held as text, so that the typed fields can copy them as
 * they stand while the run's parameters parse the same characters into numbers. The three
 * accessors build on each other: field to row, row to text, text to number. Being constexpr, they
 * can serve as default member initialisers in other headers.
 */
#pragma once
// The fields of the zero-flow methods beside the lull detection, each once: the method table
// (zero_flow/methods.h) names those each method reads. ZeroFlowFields and ZeroFlowParams take
// their defaults from here.

#include <cstdint>

#include "engine/field_info.h"

namespace xylo {

// Each value is the index of its row in kZeroFlowFields, so a new field goes in at the same
// position in both lists.
enum class ZeroFlowField : uint8_t {
  // One text gives two parameters: 00:00-08:00 becomes a start of 0 and an end of 480 minutes.
  Window,
  Radiation,
  Days,
  DailySteps,
  // Minutes become rows by rounding, the point's own row included: 120 minutes at a 50-minute
  // interval are 2.4, so 2 rows. A window that rounds to no row, or reaches before the first row,
  // drops the point.
  EdWindow,
  // A mean equal to the limit still passes; a window without any radiation reading does not.
  SrLimit,
  VpdLimit,
  // Compared with the sample standard deviation over the absolute mean, times 100: a deviation of
  // 0.002 on a mean of 0.5 is 0.4 and passes 0.5. Fewer than two readings, or a mean of zero, drop
  // the point.
  CvLimit,
  // The peers' conventions; each default is this program's own.
  Place,
  // A window of 4, 6 and 8 has the mean 6, so "window" averages 6 and 8 to 7; under "day" the 6
  // also drops out if the window centred on its own day has a higher mean.
  DrDrop,
  WindowEnds,
  Segments
};
// Must equal the number of enumerators: rows beyond it do not compile, while a larger count would
// leave rows at the end without a name or text.
inline constexpr int kZeroFlowFieldCount = 12;

// In the order of ZeroFlowField.
inline constexpr FieldInfo kZeroFlowFields[kZeroFlowFieldCount] = {
    {.name = "window",
     .option = "--pd-window",
     .placeholder = "FROM-TO",
     .defaultText = "00:00-08:00",
     .kind = FieldKind::ClockWindow,
     .help = "predawn window HH:MM-HH:MM, both ends included; 22:00-06:00 wraps\n"
             "midnight; auto: found from the readings' daily cycle, each day's\n"
             "points at the highest reading of their stretch (default {default})"},
    // The default is the limit's; the condition itself is off unless asked for.
    {.name = "radiation",
     .option = "--pd-radiation",
     .placeholder = "COL,LIM",
     .defaultText = "100",
     .kind = FieldKind::ColumnLimit,
     .help = "only rows whose radiation (1-based column) is below LIM are\n"
             "predawn candidates, e.g. 7,100 (default: no condition)"},
    {.name = "days",
     .option = "--days",
     .placeholder = "N",
     .defaultText = "7",
     .kind = FieldKind::WholeNumber,
     .minimum = 1,
     .maximum = 100000,
     .help = "days of the mw and dr window (default {default})"},
    {.name = "dailySteps",
     .option = "--daily-steps",
     .placeholder = "",
     .defaultText = "",
     .kind = FieldKind::Switch,
     .help = "hold each day's value to the next (default: linear in rows): mw\n"
             "and dr from its placement, pd and ed from the day's first point"},
    {.name = "edWindow",
     .option = "--ed-window",
     .placeholder = "MINUTES",
     .defaultText = "120",
     .kind = FieldKind::Number,
     .minimum = 0,
     .aboveMinimum = true,
     .help = "ed: minutes ending at a point that must be dark, humid and steady\n"
             "(default {default}); reads the --vpd and --par columns",
     .unit = "minutes"},
    {.name = "srLimit",
     .option = "--sr-limit",
     .placeholder = "F",
     .defaultText = "30",
     .kind = FieldKind::Number,
     .help = "ed: highest mean radiation (default {default}); --vpd-limit: highest\n"
             "mean VPD (default 0.1 for ed)"},
    // The option is shared with the lull detection, whose own default it has there.
    {.name = "vpdLimit",
     .option = "--vpd-limit",
     .placeholder = "F",
     .defaultText = "0.1",
     .kind = FieldKind::Number,
     .help = "ed: highest mean VPD (default {default})"},
    {.name = "cvLimit",
     .option = "--cv-limit",
     .placeholder = "F",
     .defaultText = "0.5",
     .kind = FieldKind::Number,
     .help = "ed: highest coefficient of variation of the readings, per cent\n"
             "(default {default})"},
    {.name = "place",
     .option = "--place",
     .placeholder = "first|last",
     .defaultText = "last",
     .kind = FieldKind::Choice,
     .help = "mw, dr: place a day's value at its first or last predawn point\n"
             "(default {default}; TREX: first); with --pd-window auto, first is the\n"
             "first point whose time plus half a stretch falls on the day"},
    {.name = "drDrop",
     .option = "--dr-drop",
     .placeholder = "day|window",
     .defaultText = "day",
     .kind = FieldKind::Choice,
     .help = "dr: drop each day below its own window's mean (day), or average\n"
             "within each window the days not below that window's mean (window,\n"
             "as fluxfixer) (default {default})"},
    {.name = "windowEnds",
     .option = "--window-ends",
     .placeholder = "hold|shrink",
     .defaultText = "hold",
     .kind = FieldKind::Choice,
     .help = "mw, dr: at the series' ends hold the nearest full window, or shrink\n"
             "the window to the days there, down to 3 (as fluxfixer) (default\n"
             "{default})"},
    {.name = "segments",
     .option = "--segments",
     .placeholder = "none|trex",
     .defaultText = "none",
     .kind = FieldKind::Choice,
     .help = "mw, dr, ed: trex splits the series at each run of days without\n"
             "readings (its boundary two days after the last day with data) and\n"
             "lets no window or ed line cross it; an mw window holding a day\n"
             "without a value has none, the day taking the latest earlier value\n"
             "of its segment (else the earliest later one). This reproduces a\n"
             "fault of that package, for comparison only (default {default})"},
};

// The index is not checked, so the value must be one of the enumerators.
constexpr const FieldInfo& zeroFlowField(ZeroFlowField field) {
  return kZeroFlowFields[int(field)];
}
constexpr const char* zeroFlowDefaultText(ZeroFlowField field) {
  return zeroFlowField(field).defaultText;
}
// Only for fields whose default is a single number, such as "7" or "0.5"; the window's text goes
// through field_text::windowStart and windowEnd instead.
constexpr double zeroFlowDefault(ZeroFlowField field) {
  return field_text::number(zeroFlowField(field).defaultText);
}

}  // namespace xylo
