#pragma once
// The window's work as a recipe keeps it: the file it was opened from (name, size, SHA-256, how
// it was read), the steps run from the menus and every edit made by hand, in order. Written
// beside every saved file (`<name>.recipe.toml`) and read again when that file is opened.

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "pipeline/recipe.h"
#include "workspace/workspace.h"

namespace xylo {

// A fresh record for a file just opened or imported, named by its bytes.
void startWork(Workspace& ds, const std::string& path, std::string_view bytes, char delim,
               const std::optional<pipeline::ImportStep>& import = std::nullopt);
// The same with the bytes' digest still being made: the record takes it when it is first needed.
void startWork(Workspace& ds, pipeline::RecipeInput input, std::shared_future<std::string> digest,
               const std::string& path, char delim,
               const std::optional<pipeline::ImportStep>& import = std::nullopt);

// The file the work started from, with its digest (waiting for it while it is being made).
pipeline::RecipeInput workInputOf(const Workspace& ds);

// An edit by hand on column ds.curCol: rows first..last (a point: first), moved from `from`.
void logEdit(Workspace& ds, pipeline::EditKind kind, int plane, int32_t first, int32_t last,
             int32_t from = -1, std::vector<double> values = {});

// Edit > Undo took back the last edit of readings in column `col` (0-based): it leaves the log.
// Point edits take no undo copy and stay.

// A zero-flow method run from its dialog: what the recipe replays.
void recordZeroFlow(Workspace& ds, const ZeroFlowParams& params);

// Blanking what the quality rules flagged, after their check.
void recordQualityBlank(Workspace& ds);

// File > Add Columns From File...: the file joined, named by its bytes. Tools > Add VPD Column:
// its air temperature and humidity columns (0-based). The replay adds both while it reads.
void recordJoin(Workspace& ds, const std::string& path, std::string_view bytes);
void recordVpd(Workspace& ds, int tempCol, int rhCol);

// The recipe of the work so far, the roles, labels, units and time columns as the window has them.
pipeline::Recipe recipeOfWork(const Workspace& ds, const std::string& date);

// What the user is told when the recipe is saved: the recipe's name and each of its replay notes
// on a line of its own; empty when the replay does what the window did.
std::string replayNotesText(const Workspace& ds);

// "dir/work.csv" -> "dir/work.recipe.toml".
std::string recipePathBeside(const std::string& dataFile);

// Writes the recipe of the work beside `dataFile`, whole or not at all; false with errno's
// number in `error` when it could not be written.
bool writeRecipeBeside(const Workspace& ds, const std::string& dataFile, const std::string& date, int* error);

// What a recipe gives back to a file opened again: roles, labels, time columns, equation, unit,
// detection state, the method's fields and the edits; with the automatic-mode points made again
// from the readings by the method and the point edits replayed on them, so that they can be
// dragged. Empty, or the reason (one line) it could not be applied.
std::string restoreFromRecipe(Workspace& ds, const pipeline::Recipe& recipe);

}  // namespace xylo
