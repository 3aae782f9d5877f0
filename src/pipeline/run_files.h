#pragma once
// The files one run reads and the files it writes, each with how a message names it. Every
// input or output the run parameters gain is one line here, and with it is checked against every
// other before anything is written (io/file_clashes.h).

#include <string>
#include <vector>

#include "io/file_clashes.h"
#include "pipeline/run_parameters.h"

namespace xylo::pipeline {

std::vector<NamedFile> runInputs(const RunParameters& p);
std::vector<NamedFile> runOutputs(const RunParameters& p);

// The clashes of one run, one line each ("the daily results d.csv would replace the input a.csv");
// empty when every output is a file of its own.
std::vector<std::string> runFileClashes(const RunParameters& p);

}  // namespace xylo::pipeline
