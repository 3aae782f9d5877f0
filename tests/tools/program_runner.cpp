/*
 * Programs are started with posix_spawn, with their output redirected and an environment of just
 * two variables, so results do not depend on the caller's locale or time zone. One function sends
 * output to scratch files, waits and reads them back; the other discards it and returns while the
 * program may still be running.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace xylo::testing {

namespace fs = std::filesystem;

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args) {
  // The folder is removed on return, so both files must be read into the result before then.
  // Files, unlike pipes, cannot fill up and block the program while this process waits.
  ScratchFolder capture;
  const std::string outPath = capture.file("stdout");
  const std::string errPath = capture.file("stderr");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<std::string> argStore;
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once argStore is complete, because a later push_back could move
  // the strings and leave them dangling. The list must end with a null pointer.
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string locale = "LC_ALL=C";
  std::string tz = "TZ=UTC";
  char* envp[] = {locale.data(), tz.data(), nullptr};

  ProgramResult result;
  pid_t pid = 0;
  // The program is given as a path and is not looked up in PATH. Failure is reported by the
  // returned error number, not by -1.
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.out = readBytes(outPath);
  result.err = readBytes(errPath);
  return result;
}

int startProgram(const std::string& program, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // A child inherits ignored signals, so under a parent that ignores SIGHUP the program would
  // ignore it too. The set takes effect only with the flag below.
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argStore;
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string locale = "LC_ALL=C";
  std::string tz = "TZ=UTC";
  char* envp[] = {locale.data(), tz.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  return int(pid);
}

bool exists(const std::string& path) {
  std::error_code ec;
  // With an error code given, a failed lookup yields false instead of throwing.
  return fs::exists(path, ec);
}

}  // namespace xylo::testing
