/*
 * Carries an import's settings between the typed fields of a dialog and the importer's options,
 * and words the importer's summary for display. buildImportOptions validates the text and stops at
 * the first bad field; choicesFor goes back from options to fields. importFacts and importPreview
 * only read the summary, so they can be called again after each new reading. The choice about
 * units in labels is the one value kept in the settings.
 */
#include "models/import_dialog.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "models/settings_keys.h"

namespace xylo {
namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A whole number, the whole field (blanks around it allowed).
bool readWhole(const std::string& text, int& out) {
  const std::string t = trimmed(text);
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
  const char* begin = t.data() + (t.size() > 0 && t[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && begin != end;
}

// A decimal number with a point or a comma, the whole field.
bool readDecimal(const std::string& text, double& out) {
  std::string t = trimmed(text);
  // A comma counts as a decimal mark and not as a thousands separator: "1,5" is 1.5, while
  // "1,234.5" becomes "1.234.5" and is refused because the reading stops at the second point.
  for (char& c : t)
    if (c == ',') c = '.';
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() && std::isfinite(out);
}

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string headerLines(const ImportSummary& s) {
  std::string text = plural(s.titleLines, "title line", "title lines");
  text += s.labelsLine ? ", a labels line" : ", no labels line";
  text += ", " + plural(s.unitLines, "unit line", "unit lines");
  text += "; data from line " + std::to_string(s.firstDataLine);
  return text;
}

// Looks for a slash in the recognised time form; importFacts reports the order of day and month
// just for such forms.
bool slashForm(const ImportSummary& s) {
  return s.timeForm.find('/') != std::string::npos;
}

}  // namespace

std::vector<std::string> markerList(const std::string& text) {
  std::vector<std::string> markers;
  std::size_t start = 0;
  while (start <= text.size()) {
    // The last item has no comma after it, so its end is the end of the text; start then moves
    // past the size and ends the loop. "NA, ,x" gives "NA" and "x".
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string item = trimmed(text.substr(start, comma - start));
    if (!item.empty()) markers.push_back(std::move(item));
    start = comma + 1;
  }
  return markers;
}

ImportOptionsOrError buildImportOptions(const ImportChoices& c, const ImportOptions& base) {
  // Starts from the base options, so whatever the dialog has no field for passes through
  // unchanged.
  ImportOptionsOrError out{base, {}};
  ImportOptions& o = out.options;
  o.extraMarkers = markerList(c.markersText);
  o.decimalComma = c.decimalComma;
  o.dateOrder = c.dateOrder;
  o.timestampColumn = c.timestampColumn;
  o.fillGaps = c.fillGaps;
  // Cleared first, so that no shift from the base options remains when none is chosen or a field
  // is refused. On an error the other options are already filled in, and the caller must look at
  // error before using them.
  o.shiftMinutes = 0;
  switch (c.shift) {
    case ClockShift::None:
      break;
    case ClockShift::Minutes: {
      int minutes = 0;
      // Beyond a year either way a shift is a typing slip.
      if (!readWhole(c.shiftMinutesText, minutes) || std::abs(minutes) > 527040) {
        out.error = "The clock shift must be a whole number of minutes (negative allowed).";
        break;
      }
      o.shiftMinutes = minutes;
      break;
    }
    case ClockShift::SolarTime: {
      double longitude = 0, offset = 0;
      if (!readDecimal(c.longitudeText, longitude) || longitude < -180 || longitude > 180) {
        out.error = "The longitude must be a number of degrees from -180 to 180 (east positive).";
        break;
      }
      if (!readDecimal(c.utcOffsetText, offset) || offset < -14 || offset > 14) {
        out.error = "The time zone offset must be a number of hours from -14 to 14.";
        break;
      }
      // Both numbers are within their ranges here; the result is stored as minutes like a typed
      // shift, so the importer sees no difference between the two.
      o.shiftMinutes = solarShiftMinutes(longitude, offset);
      break;
    }
  }
  return out;
}

ImportChoices choicesFor(const ImportOptions& o) {
  ImportChoices c;
  for (const std::string& m : o.extraMarkers) c.markersText += (c.markersText.empty() ? "" : ", ") + m;
  c.decimalComma = o.decimalComma;
  c.dateOrder = o.dateOrder;
  c.timestampColumn = o.timestampColumn;
  c.fillGaps = o.fillGaps;
  // The options hold just the minutes, so a shift that came from solar time returns as a shift in
  // minutes with the same effect.
  if (o.shiftMinutes != 0) {
    c.shift = ClockShift::Minutes;
    c.shiftMinutesText = std::to_string(o.shiftMinutes);
  }
  return c;
}

std::string delimiterName(char delimiter) {
  switch (delimiter) {
    case ',':
      return "comma";
    case ';':
      return "semicolon";
    case '\t':
      return "tab";
    default:
      return "spaces";
  }
}

// Builds the lines in display order. Most captions appear for every import, with "none" or
// "unknown" where there is nothing to report; the lines on date order and left-out columns appear
// only when they apply.
std::vector<ImportFact> importFacts(const ImportSummary& s) {
  std::vector<ImportFact> facts;
  auto fact = [&](const char* caption, std::string value) { facts.push_back({caption, std::move(value)}); };
  fact("Format:", s.format);
  fact("Delimiter:", delimiterName(s.delimiter));
  fact("Decimal mark:", s.decimalMark == ',' ? "comma" : "point");
  fact("Header:", headerLines(s));
  if (s.timeColumn.empty()) {
    fact("Timestamps:", "none: rows kept in file order");
  } else {
    std::string t = s.timeColumn;
    if (!s.timeForm.empty()) t += " (" + s.timeForm + ")";
    if (!s.clockOffset.empty())
      t += ", clock " + s.clockOffset + (s.clockOffsetChanges ? " changing within the file" : "");
    fact("Timestamps:", t);
  }
  if (slashForm(s)) {
    std::string order = s.dateOrder == DateOrder::DayFirst ? "day first" : "month first";
    order += s.dateOrderFromValues ? " (from the values)" : " (the values cannot tell)";
    fact("Dates:", order);
  }
  // Counts of zero are not mentioned: 100 rows with 2 out of order read "100 rows read, 2 out of
  // order (sorted)".
  std::string rows = plural(s.fileRows, "row", "rows") + " read";
  if (s.rowsWithoutTime > 0) rows += ", " + std::to_string(s.rowsWithoutTime) + " without a time left out";
  if (s.outOfOrderRows > 0) rows += ", " + std::to_string(s.outOfOrderRows) + " out of order (sorted)";
  fact("Rows:", rows);
  std::string missing = plural(s.missingCells, "missing cell", "missing cells");
  if (s.textCells > 0) missing += ", " + plural(s.textCells, "text cell", "text cells") + " read as missing";
  fact("Missing values:", missing);
  // An interval of zero or less means that none was found.
  fact("Interval:", s.intervalMs > 0 ? durationText(s.intervalMs) : "unknown");
  if (s.gapCount == 0) {
    fact("Gaps:", "none");
  } else {
    std::string g = plural(s.gapCount, "gap", "gaps") + ", the longest " + durationText(s.longestGapMs);
    g += s.gapsFilled ? ", " + plural(s.rowsAdded, "row", "rows") + " inserted" : ", not filled";
    // The count and the list of gaps are separate fields, so the list is tested before its first
    // entry is used; the duplicates below are handled alike.
    if (!s.gaps.empty()) g += "; first after " + timeText(s.gaps.front().from);
    fact("Gaps:", g);
  }
  if (s.duplicateRows == 0) {
    fact("Duplicates:", "none");
  } else {
    std::string d = plural(s.duplicateRows, "duplicated time", "duplicated times") + " left out";
    if (!s.duplicates.empty()) d += "; first at line " + std::to_string(s.duplicates.front().line);
    fact("Duplicates:", d);
  }
  if (!s.textColumnsLeftOut.empty()) {
    std::string names;
    for (const std::string& n : s.textColumnsLeftOut) names += (names.empty() ? "" : ", ") + n;
    fact("Left out:", names);
  }
  fact("Imported:", plural(s.rows, "row", "rows") + " of " + plural(s.columns, "column", "columns"));
  return facts;
}

// The first preview row holds the labels, the second the units and the rest the cells. The labels
// set the number of columns.
ImportPreview importPreview(const ImportSummary& s) {
  ImportPreview p;
  if (s.preview.empty()) return p;
  const std::vector<std::string>& labels = s.preview[0];
  // A named empty list, because units below is a reference and needs something that lives as long
  // as it does.
  const std::vector<std::string> none;
  const std::vector<std::string>& units = s.preview.size() > 1 ? s.preview[1] : none;
  for (std::size_t c = 0; c < labels.size(); ++c) {
    const std::string unit = c < units.size() ? units[c] : std::string();
    p.headers.push_back(unit.empty() ? labels[c] : labels[c] + " (" + unit + ")");
  }
  for (std::size_t r = 2; r < s.preview.size(); ++r) {
    std::vector<std::string> row = s.preview[r];
    // Short rows are filled with empty cells and long ones cut, so each row matches the headers.
    row.resize(labels.size());
    p.rows.push_back(std::move(row));
  }
  return p;
}

bool unitsIntoLabelsChoice(const Settings& settings) {
  return settingTruth(settings, SettingId::ImportUnitsInLabels);
}

void keepUnitsIntoLabelsChoice(Settings& settings, bool on) {
  saveSettingTruth(settings, SettingId::ImportUnitsInLabels, on);
}

std::vector<std::string> timestampColumnChoices(const ImportSummary& s) {
  // This entry comes first, so the chosen index minus 1 is the timestampColumn of ImportChoices: 0
  // gives -1, found by the importer.
  std::vector<std::string> choices{"Found in the file"};
  for (const std::string& name : s.fileColumns) choices.push_back(name);
  return choices;
}

}  // namespace xylo
