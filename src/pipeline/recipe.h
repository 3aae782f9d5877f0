#pragma once
// A recipe: everything a run needs to give the same numbers from the raw file, as hand-editable
// TOML. The input file by name, size and SHA-256; how it was read; the columns' labels, units and
// roles; the time columns; quality rules, zero flow, conversion and fills; every edit made by
// hand, in order; the daily, tree and uncertainty settings; what was saved; the program and date.
// Read back, a recipe refuses unknown keys and bad values with their line, and what it reads
// writes the same text again.

#include <cstdint>
#include <string>

#include "core/series.h"
#include "pipeline/run_parameters.h"

namespace xylo::pipeline {

struct RecipeInput {
  std::string name;
  int64_t size = -1;  // bytes; -1 when not known
  std::string sha256;
};

struct Recipe {
  std::string program = "xylotrace";
  std::string version;  // "1.0.0"
  std::string date;     // when it was written, ISO 8601 in UTC
  RecipeInput input;
  // The run; its input is input.name, its outputs as they were written. Only what the recipe
  // holds is used: threads, the figure and the reader's memory settings are the replay's own.
  RunParameters run;
};

// The recipe of a run of `p` on the series as opened (labels, units, roles and time columns as
// the run had them), the input described by `input`.
Recipe recipeOf(const RunParameters& p, const Series& opened, const RecipeInput& input,
                const std::string& program, const std::string& date);

// The program's version as a recipe names it.
std::string programVersion();

// The TOML text of a recipe.
std::string writeRecipe(const Recipe& recipe);

// A recipe read from its text, or the reason it is refused: "line N: ..." (the caller adds the
// file's name).
struct RecipeRead {
  bool ok = false;
  Recipe recipe;
  std::string error;
};
RecipeRead readRecipe(const std::string& text);

// Size and SHA-256 of a file's bytes.
RecipeInput describeInput(const std::string& name, std::string_view bytes);

}  // namespace xylo::pipeline
