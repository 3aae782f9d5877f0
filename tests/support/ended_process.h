#pragma once
// The id of a process that has just ended (and been reaped), so no process has it: what a
// temporary file left by a crashed save carries.

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace xylo::testing {

inline std::string endedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return std::to_string(child);
}

}  // namespace xylo::testing
