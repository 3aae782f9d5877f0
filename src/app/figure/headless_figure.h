#pragma once
// Writing a figure from a program without windows (the batch converter): no Qt types in this
// header, so the caller needs no Qt of its own.

#include <string>

#include "view/primitives.h"

namespace xylo::app {

// Writes `list` (laid out in points on a canvas of widthMm x heightMm) to `path`, as its
// extension says (.png at `dpi`, .svg, .pdf). Runs Qt on its offscreen platform when the program
// has no Qt application, so no display is needed. Returns an empty text or the reason of failure.
std::string writeFigureFile(const DrawList& list, double widthMm, double heightMm, double dpi,
                            const std::string& path);

}  // namespace xylo::app
