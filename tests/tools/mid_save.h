#pragma once
// Catching the batch converter in the middle of a save: large logger files that take a while to
// write, the temporary files a save leaves beside its target, and a watch that stops the program
// while one is there and sends it a signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace xylo::testing {

// A logger file of `rows` rows: a day column and nine probes, probe p (1 to 9) of row r reading
// `reading(r, p)`.
template <class Reading>
std::string nineProbeLoggerFile(int rows, const Reading& reading) {
  std::string text = "DOY,P1,P2,P3,P4,P5,P6,P7,P8,P9\r\n";
  text.reserve(std::size_t(rows) * 64);
  for (int r = 0; r < rows; ++r) {
    text.append(std::to_string(152 + r / 1440));
    for (int p = 1; p <= 9; ++p) {
      text.push_back(',');
      text.append(reading(r, p));
    }
    text.append("\r\n");
  }
  return text;
}

// Readings that change from row to row and probe to probe.
inline std::string nineProbeLoggerFile(int rows) {
  return nineProbeLoggerFile(rows,
                             [](int r, int p) { return std::to_string(0.4 + 0.001 * ((r * p) % 613)); });
}

// The names of the temporary files of saves in `dir` and below it.
inline std::vector<std::string> temporaryFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".xylotrace-") != std::string::npos)
      names.push_back(e.path().filename().string());
  return names;
}

// Kills and reaps the program `pid` unless it has `ended` already, so no test leaves one running.
inline void killUnlessEnded(int pid, bool ended, int& status) {
  if (ended) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

// What a watch saw of the program: whether it was caught mid-save, and its wait status.
struct SaveWatch {
  bool caught = false;
  int status = 0;
};

// Watches the program `pid` until it ends (killed at `deadline`). Stopped while a temporary file
// is in `dir`, it is certainly in the middle of that save: it is sent `signal` and reaped.
inline void watchSave(int pid, int signal, const std::string& dir,
                      std::chrono::steady_clock::time_point deadline, SaveWatch& watch) {
  int& status = watch.status;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    if (!temporaryFiles(dir).empty()) {
      ::kill(pid, SIGSTOP);
      ::waitpid(pid, &status, WUNTRACED);
      if (WIFSTOPPED(status) && !temporaryFiles(dir).empty()) {
        watch.caught = true;
        ::kill(pid, signal);
        ::kill(pid, SIGCONT);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        return;
      }
      if (!WIFSTOPPED(status)) return;  // it had finished
      ::kill(pid, SIGCONT);
    }
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  killUnlessEnded(pid, ended, status);
}

}  // namespace xylo::testing
