#pragma once
// Recipes in the batch converter: a run replayed from one, and the recipe (and methods
// paragraph) of a run written after it.

#include <string>

#include "batch_options.h"
#include "batch_run.h"
#include "pipeline/recipe.h"

namespace xylo::batch {

// --recipe FILE [INPUT] OUTPUT. Returns an ExitStatus.
int runRecipe(const BatchOptions& options, RunEnvironment& env);

// Runs `p` with the figure and, when asked, writes the run's recipe and methods paragraph after
// it. Returns an ExitStatus.
int runAndRecord(const BatchOptions& options, pipeline::RunParameters& p, RunEnvironment& env);

// The time now in UTC, as a recipe dates itself: "2027-01-02T05:30:00Z".
std::string utcNowText();

}  // namespace xylo::batch
