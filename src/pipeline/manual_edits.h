#pragma once
// The edits made by hand in the window, as a recipe keeps them: baseline points added, moved or
// deleted, readings deleted, bridged, typed or pasted. Each names its rows by number and by time,
// so that it finds its rows again in another file of the same layout; replayed in order on a
// series, they change it as the window's commands did.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/series.h"

namespace xylo::pipeline {

enum class EditKind { AddPoint, MovePoint, DeletePoint, DeleteReadings, Bridge, TypeValue, Paste };

// "add-point", "move-point", "delete-point", "delete", "bridge", "type", "paste".
const char* editKindName(EditKind kind);
std::optional<EditKind> editKindFromName(const std::string& name);

struct ManualEdit {
  EditKind kind = EditKind::AddPoint;
  int column = 1;            // 1-based
  int plane = kUnconverted;  // the plane shown: the one changed (delete also clears the planes above)
  // 1-based rows: the point (or a selection's first row), its last row, the row a point moved from;
  // the times are the rows' times as the reports write them ("" for rows without one).
  int32_t row = 1, lastRow = 1, fromRow = 0;
  std::string time, lastTime, fromTime;
  std::vector<double> values;  // the typed value, or the pasted ones (one per row)
};

// `edit` for the rows of `series` (its row times made): the kind and planes as given and
// `column`, `row`, `lastRow`, `fromRow` and their times.
ManualEdit editAt(const Series& series, EditKind kind, int col, int plane, int32_t first, int32_t last,
                  int32_t from = -1);

// Edits whose rows or column a series does not have, by their place in the list (0-based) and why.
struct SkippedEdit {
  std::size_t index = 0;
  std::string reason;
};

// Replays `edits` in order. A row is found by its time where the edit and the series have one
// (the row with that time nearest the stored number), else by its number. Edits that do not fit
// are skipped and listed.
std::vector<SkippedEdit> replayEdits(Series& series, const std::vector<ManualEdit>& edits);

// A one-line summary of skipped edits for a message ("2 edits fall outside the rows of FILE: ...").
std::string skippedEditsText(const std::vector<SkippedEdit>& skipped, const std::vector<ManualEdit>& edits,
                             const std::string& file);

}  // namespace xylo::pipeline
