#pragma once
// Runs a program as a separate process with its standard output and error captured, and keeps a
// scratch folder per test.

#include <string>
#include <vector>

namespace xylo::testing {

struct ProgramResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` under the C locale and waits for it.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to `name` inside the folder and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  // The names of everything in the folder, sorted.
  std::vector<std::string> entries() const;

private:
  std::string path_;
};

std::string readBytes(const std::string& path);
bool exists(const std::string& path);

}  // namespace xylo::testing
