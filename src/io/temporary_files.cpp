#include "io/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace xylo {
namespace {

// Several windows may save at once; a save needs one slot while it writes.
constexpr int kSlots = 32;
constexpr std::size_t kPathMax = PATH_MAX;

// A slot goes Free -> Filling -> Ready while its save writes; removing the file makes it Removed
// (through Removing), and only its save sets it Free again, so that a slot is never reused under
// a save that still holds it.
enum SlotState : int { Free, Filling, Ready, Removing, Removed };

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");

std::atomic<int> slotState[kSlots];
char slotPath[kSlots][kPathMax];

#ifndef _WIN32
extern "C" void removeAndReRaise(int signal) {
  removeTemporaryFiles();
  // The default action, delivered once the handler returns: the exit status is the signal's.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}
#endif

extern "C" void removeAtExit() {
  removeTemporaryFiles();
}

}  // namespace

int registerTemporaryFile(const std::string& path) {
  if (path.empty() || path.size() >= kPathMax) return -1;
  static const bool atExit = std::atexit(removeAtExit) == 0;
  (void)atExit;
  for (int i = 0; i < kSlots; ++i) {
    int expected = Free;
    if (!slotState[i].compare_exchange_strong(expected, Filling)) continue;
    std::memcpy(slotPath[i], path.c_str(), path.size() + 1);
    slotState[i].store(Ready, std::memory_order_release);
    return i;
  }
  return -1;
}

void unregisterTemporaryFile(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  int expected = Ready;
  if (slotState[slot].compare_exchange_strong(expected, Free)) return;
  // Removed already; a slot still being removed by a signal handler stays so: the process ends.
  expected = Removed;
  slotState[slot].compare_exchange_strong(expected, Free);
}

void removeTemporaryFiles() {
  for (int i = 0; i < kSlots; ++i) {
    int expected = Ready;
    if (!slotState[i].compare_exchange_strong(expected, Removing, std::memory_order_acquire)) continue;
    ::unlink(slotPath[i]);
    slotState[i].store(Removed, std::memory_order_release);
  }
}

// Windows: io/platform/signals_windows.cpp.
#ifndef _WIN32
void removeTemporaryFilesOnSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeAndReRaise;
    sigemptyset(&action.sa_mask);
    // The other two wait while the files are removed.
    for (const int other : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}
#endif

}  // namespace xylo
