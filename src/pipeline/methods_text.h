#pragma once
// A methods paragraph for a paper, written from a recipe and what its run found: the zero-flow
// method and its window, the edits made by hand, the quality rules and what they flagged, the gap
// filling and its share, the equation, the program and its version; with the references of the
// methods used.

#include <string>

#include "pipeline/recipe.h"

namespace xylo::pipeline {

enum class TextStyle { Plain, Markdown };

// `found` may be null (a recipe without its run): the counts are left out then.
std::string methodsText(const Recipe& recipe, const RunSummary* found, TextStyle style);

}  // namespace xylo::pipeline
