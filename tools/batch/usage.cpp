/*
 * Assembles the help text from fixed prose and the option table. usageText prints the
 * introduction, then one section per entry of kGroups with the options of that group laid out in
 * two columns, then the closing part. Names, placeholders, help and defaults come from the table's
 * rows, so an option is described there and only its section's heading and closing lines are kept
 * here.
 */
#include "usage.h"

#include <string_view>

#include "batch_options.h"

namespace xylo::batch {
namespace {

// The text starts right after the opening parenthesis, so the output has no blank first line. It
// ends in a line break, and the one usageText puts before each heading then makes the blank line
// between sections.
constexpr std::string_view kIntro = R"(Usage: xylotrace-batch [options] INPUT OUTPUT
       xylotrace-batch [options] --out-dir DIR INPUT...
       xylotrace-batch [options] --no-output INPUT [OUTPUT]

Converts Granier sensor readings to sapflow data without a window: opens INPUT as File > Open
does, sets the column roles as the column labels dialog would, optionally runs the zero-flow
detection ("VPD pre-process") and Recalculate All, and saves as File > Save does.
No settings are read or written: every default below is the built-in one, so the command line
alone reproduces a run.
)";

// The headings of the option groups, each with the lines that close it.
struct GroupText {
  OptionGroup group;
  std::string_view heading;
  // Left empty where a section needs no closing lines; usageText then prints nothing after its
  // options.
  std::string_view closing;
};

// The order here is the order of the sections in the output. An option whose group has no entry
// here would not be listed at all, so a new OptionGroup needs a line in this array. In the closing
// texts the first line gets its indent from usageText, while each further line carries its own two
// blanks after the line break.
constexpr GroupText kGroups[] = {
    {OptionGroup::Files, "Files",
     "A result never replaces an input or another result of the same run: such a line is refused.\n"
     "  Every output (results, reports, daily tables, figures) is written to a temporary file beside\n"
     "  it and renamed over it when complete; a symbolic link is replaced by the file, never what it\n"
     "  points to; a device, FIFO or socket (/dev/null, /dev/stdout) is written in place."},
    {OptionGroup::Import, "Importing logger files (each of these implies --import)",
     "A summary of what the import found goes to standard error unless --quiet. --params,\n"
     "  --vpd, --par and --vpd-from count the columns of the imported table, joined columns and\n"
     "  the VPD column included. A refused import exits 2 and writes nothing."},
    {OptionGroup::ColumnRoles, "Column roles (the column labels dialog)", {}},
    {OptionGroup::ZeroFlow, "Zero-flow methods (each per probe column, on the date and time columns)",
     "mw and dr place each day's value at its last predawn point; a series shorter than N days\n"
     "  is refused (exit 2), as is a method that finds no point in any column."},
    {OptionGroup::Quality, "Quality control and gap filling (each --qc option implies --qc)",
     "The steps run in the order: import or open, quality control, blanking, zero flow,\n"
     "  conversion, filling, save. Lengths in time need the date and time columns (--date-col,\n"
     "  --time-col); without them they count rows, and standard error says so."},
    {OptionGroup::Conversion, "Conversion (the options dialog and the Tools menu)", {}},
    {OptionGroup::Saving, "Saving (the save-contents dialog)", {}},
    {OptionGroup::Plot, "Figures (File > Export Chart)",
     "The figure is drawn without a window (Qt's offscreen platform); no X server is needed."},
    {OptionGroup::Daily, "Daily results (per probe column and day, on the date and time columns)",
     "A day's total is the sum of output x interval over its steps with a value; the steps of a\n"
     "  day come from the logging interval. The date and time columns are --date-col and\n"
     "  --time-col, the year column --year-col or the column labelled Year."},
    {OptionGroup::Uncertainty, "Uncertainty of the zero-flow choice (on the days of the daily results)",
     "Each drawn number is uniform in its range. The shares are first-order: the squared correlation\n"
     "  of the period's total with the factor (the correlation ratio for the method)."},
    {OptionGroup::Recipe, "Recipes (everything a run did, as a TOML file)",
     "A recipe names its input by name, size and SHA-256; its edits made by hand find their rows\n"
     "  by row time. An edit on rows the input lacks is skipped and named on standard error."},
    {OptionGroup::Calibration, "Calibration curves and the heartwood correction (after the conversion)",
     "The curves are the 42 study x species experiments of Flo et al. (2019), each fitted as\n"
     "  SFD = a K^b (cm3 cm-2 h-1) by least squares from a = 42.84, b = 1.231 when first used.\n"
     "  Several curves are combined as the mean of their predictions at each K, with the 2.5 % and\n"
     "  97.5 % of the curves as the band; one curve takes its band from 100 bootstrap resamples of\n"
     "  its points. The output is in cm3 cm-2 h-1. The heartwood correction is Clearwater et al.\n"
     "  (1999): dT_sw = (dT - b dTmax) / a with a the probe's sapwood share and b = 1 - a. A tree\n"
     "  without a sapwood depth takes its area from its species' alpha DBH^beta, fitted to the 651\n"
     "  trees of 14 species shipped (Pappas et al.); a tree's probes weigh annuli between their\n"
     "  depths, or a Gaussian profile fitted to three or more depths (Ford et al. 2004)."},
    {OptionGroup::Other, "Other", {}},
};

// The line break right after the parenthesis gives the blank line that follows the last section.
// In a raw string the backslashes in the examples are printed as they stand, as shell line
// continuations. The limit of 1000 messages is typed in by hand and has to follow
// kMessageRepeatLimit.
constexpr std::string_view kClosing = R"(
Every message the desktop program would show is printed on standard error as "TITLE: TEXT";
equation messages are answered OK (or Cancel with --stop-on-error) and the run goes on.
A message printed 1000 times for one file is then only counted, and printed once more with
its total, as TITLE: TEXT (N times in all), when that file is done.

Exit status
  0  done
  1  bad usage (a one-line reason; also a --params, --vpd or --par column outside the file or a
     detection field that is not a number)
  2  an input was rejected (its message is printed)
  3  an output could not be written (its message is printed; an existing file is left as it was)
  With several inputs the worst status of all files.

Examples
  xylotrace-batch --params 1-5 --auto --planes unconverted,baseline,converted probe.csv out.csv
  xylotrace-batch --params 1-4,6,7 --method pd --pd-window 00:00-08:00 --time-col 4 \
                  --date-col 3 --daily-dtmax daily.csv spruce.csv spruce_out.csv
  xylotrace-batch --in-type txt --recalculate --equation "119*((B/X)-1)^1.231" \
                  --out-dir converted/ 2014/*.txt
  xylotrace-batch --import --join met_tower.csv --vpd-from AirT_C,RH_percent --params 5 \
                  CR1000_SapFlow.dat out.csv
)";

constexpr std::size_t kOptionIndent = 2;
constexpr std::size_t kHelpColumn = 26;  // where the help text of every option starts

// "-h, --help" or "--in-type asc|txt|csv", as the option is listed.
std::string optionLabel(const OptionRow& row) {
  std::string label;
  if (!row.shortName.empty()) label.append(row.shortName).append(", ");
  label.append(row.name);
  if (row.takesValue()) label.append(" ").append(row.placeholder);
  return label;
}

// Puts the row's default where the help says {default}, so "cores ({default})" with the default
// "all" becomes "cores (all)". Only the first mark is replaced; help without a mark comes back
// unchanged and its default is not shown.
std::string withDefault(std::string_view help, const std::string& defaultText) {
  std::string text(help);
  static constexpr std::string_view kMark = "{default}";
  const auto at = text.find(kMark);
  if (at != std::string::npos) text.replace(at, kMark.size(), defaultText);
  return text;
}

// Writes one option: its label, then its help from kHelpColumn on, with each further line of the
// help indented to the same column.
void appendOption(std::string& out, const OptionRow& row) {
  // At least two blanks must separate label and help. With the indent of 2, a label of 22
  // characters gives 24 + 2 = 26 and still fits; one of 23 gets a line of its own.
  std::string line = std::string(kOptionIndent, ' ') + optionLabel(row);
  // A label too wide for its column puts the help on the next line.
  if (line.size() + 2 > kHelpColumn) {
    out += line + '\n';
    // Emptied so that the padding below turns it into a blank left column for the first help line.
    line.clear();
  }
  // Only ever lengthens the line, which holds at most 24 characters here.
  line.resize(kHelpColumn, ' ');
  // Has to be a named string that outlives the loop, because rest is only a view into it.
  const std::string help = withDefault(row.help, row.defaultText);
  std::string_view rest = help;
  while (true) {
    const auto newline = rest.find('\n');
    out += line;
    // For the last line newline is npos, and substr then takes all that is left. Empty help still
    // passes here once, so the label is printed.
    out += rest.substr(0, newline);
    out += '\n';
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
    line.assign(kHelpColumn, ' ');
  }
}

}  // namespace

std::string usageText() {
  std::string out(kIntro);
  for (const GroupText& group : kGroups) {
    out += '\n';
    out.append(group.heading).append("\n");
    // The whole table is read once for each section, so options of one group need not stand
    // together in it; within a section they keep the table's order.
    for (const OptionRow& row : optionTable())
      if (row.group == group.group) appendOption(out, row);
    if (!group.closing.empty()) out.append(kOptionIndent, ' ').append(group.closing).append("\n");
  }
  out += kClosing;
  return out;
}

}  // namespace xylo::batch
