#pragma once
// The import dialog's model: the user's choices (missing-value markers, decimal comma, day or
// month first, timestamp column, gap filling, clock shift) turned into import options with their
// validation, and what the dialog shows of an import's summary: the facts found and the first rows
// as they will be read, with labels and units.

#include <string>
#include <vector>

#include "core/seams.h"
#include "io/importer.h"

namespace xylo {

enum class ClockShift { None, Minutes, SolarTime };

// The choices as the dialog holds them, the typed fields as text.
struct ImportChoices {
  std::string markersText;  // the user's own markers, separated by commas
  bool decimalComma = false;
  DateOrder dateOrder = DateOrder::Auto;
  int timestampColumn = -1;  // the file's column; -1: found by the importer
  bool fillGaps = true;
  ClockShift shift = ClockShift::None;
  std::string shiftMinutesText = "0";
  std::string longitudeText = "0";
  std::string utcOffsetText = "0";
};

// The markers of a comma-separated list, trimmed; empty items are left out (an empty cell is
// always missing).
std::vector<std::string> markerList(const std::string& text);

// The import options of the choices, or the message of the first field that cannot be read
// (whole minutes; longitude -180..180 degrees; time zone offset -14..14 hours).
struct ImportOptionsOrError {
  ImportOptions options;
  std::string error;  // empty when the options are good
};
ImportOptionsOrError buildImportOptions(const ImportChoices& choices, const ImportOptions& base = {});

// The choices that give back `options` (the clock shift as whole minutes).
ImportChoices choicesFor(const ImportOptions& options);

// A line of the facts shown beside the preview.
struct ImportFact {
  std::string caption;
  std::string value;
};
std::vector<ImportFact> importFacts(const ImportSummary& summary);

// "comma", "semicolon", "tab", "spaces".
std::string delimiterName(char delimiter);

// The preview: a header per column ("label" or "label (unit)") and the first rows' cell texts.
struct ImportPreview {
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
};
ImportPreview importPreview(const ImportSummary& summary);

// "Write units into the labels line": the labels of an import become "name (unit)". Kept in the
// settings store; off until the user checks it.
bool unitsIntoLabelsChoice(const Settings& settings);
void keepUnitsIntoLabelsChoice(Settings& settings, bool on);

// The entries of the timestamp column choice: "Found in the file" and then the file's columns;
// entry i + 1 is the file's column i.
std::vector<std::string> timestampColumnChoices(const ImportSummary& summary);

}  // namespace xylo
