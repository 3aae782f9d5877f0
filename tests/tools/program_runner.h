#pragma once
// Runs a program as a separate process with its standard output and error captured.

#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace xylo::testing {

struct ProgramResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` under the C locale and waits for it.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

// Starts `program` with `args` under the C locale, its output thrown away and SIGTERM, SIGINT and
// SIGHUP at their default actions; returns its process id. The caller waits for it.
int startProgram(const std::string& program, const std::vector<std::string>& args);

bool exists(const std::string& path);

}  // namespace xylo::testing
