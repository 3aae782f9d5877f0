/*
 * Converts several inputs at once on Windows, with worker threads inside one process. Workers take
 * indexes from a shared counter, let each conversion print into its own scratch file, and store
 * the captured text and status in that input's slot under a mutex. The calling thread meanwhile
 * walks the slots in input order, so captured output appears in the order of the command line
 * whichever conversion ends first.
 */
#ifdef _WIN32
#include <process.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch_jobs.h"
#include "core/parallel.h"

namespace xylo::batch {
namespace {

struct Job {
  std::string printed;
  int status = kDone;
  // Stays false until a worker moves a complete Job into the slot; the wait in runJobs depends on
  // that.
  bool finished = false;
};

// A scratch file for what one input prints, in the user's temporary folder.
std::FILE* openScratch(std::size_t index, std::string& path) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return nullptr;
  path = (folder / ("xylotrace-batch-" + std::to_string(::_getpid()) + "-" + std::to_string(index) + ".txt"))
             .string();
  return std::fopen(path.c_str(), "w+b");
}

Job convertOne(const BatchOptions& o, std::size_t index, const RunEnvironment& parent, int threadShare) {
  Job job;
  const std::string& input = o.inputs[index];
  std::string path;
  std::FILE* out = openScratch(index, path);
  std::FILE* to = out ? out : parent.err;  // without a scratch file the messages go out as they come
  // Stands when an exception leaves the try block before convertFile has returned a status.
  job.status = kInputRejected;
  try {
    ConsoleMessages messages(to, o.stopOnError);
    ConsoleProgress progress(to, o.quiet);
    RunEnvironment env{messages, progress, to, parent.locale, parent.date, threadShare};
    job.status = convertFile(o, input, outputPathFor(o, input), env);
  } catch (const std::exception& e) {
    std::fprintf(to, "xylotrace-batch: %s: %s\n", input.c_str(), e.what());
  }
  if (out) {
    // A stream opened for update needs a flush or a reposition between writing and reading.
    std::fflush(out);
    std::rewind(out);
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) job.printed.append(buffer, got);
    std::fclose(out);
    std::remove(path.c_str());
  }
  job.finished = true;
  return job;
}

}  // namespace

int runJobs(const BatchOptions& o, RunEnvironment& env) {
  const std::size_t count = o.inputs.size();
  const int jobs = int(std::min<std::size_t>(std::size_t(o.jobs), count));
  // If threadCount gives 8, 3 jobs get 2 threads each; 2 threads over 4 jobs give 0, raised to 1
  // because 0 means all cores.
  const int threadShare = std::max(1, threadCount(env.threads) / jobs);
  std::vector<Job> results(count);
  std::mutex lock;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  std::fflush(env.err);
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < count;) {
        Job job = convertOne(o, i, env, threadShare);
        {
          const std::lock_guard<std::mutex> hold(lock);
          results[i] = std::move(job);
        }
        finished.notify_all();
      }
    });
  }
  int worst = kDone;
  for (std::size_t shown = 0; shown < count; ++shown) {
    std::unique_lock<std::mutex> hold(lock);
    finished.wait(hold, [&] { return results[shown].finished; });
    // Taken under the lock, printed after it is released, so workers can store results during a
    // slow write.
    const std::string printed = std::move(results[shown].printed);
    const int status = results[shown].status;
    hold.unlock();
    std::fwrite(printed.data(), 1, printed.size(), env.err);
    std::fflush(env.err);
    worst = std::max(worst, status);
  }
  // Destroying a thread that is still joinable would terminate the program.
  for (std::thread& t : workers) t.join();
  return worst;
}

}  // namespace xylo::batch
#endif
