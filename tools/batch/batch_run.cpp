#include "batch_run.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "batch_import.h"
#include "batch_jobs.h"
#include "batch_plot.h"
#include "core/parallel.h"
#include "engine/equation.h"
#include "io/file_types.h"
#include "io/output_file.h"
#include "io/reader.h"
#include "io/writer.h"
#include "pipeline/run.h"

namespace xylo::batch {
namespace {

namespace fs = std::filesystem;

FileType inputType(const BatchOptions& o, const std::string& input) {
  return o.inType ? *o.inType : fileTypeFromPath(input);
}

FileType outputType(const BatchOptions& o, const std::string& input) {
  if (o.outType) return *o.outType;
  // With --out-dir there is no OUTPUT name to take the type from: the result keeps the input's.
  return o.outDir ? inputType(o, input) : fileTypeFromPath(o.output);
}

// The same file for two names, as far as the names tell before anything is written.
std::string comparablePath(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return ec ? fs::absolute(fs::path(path), ec).lexically_normal().string() : p.string();
}

// The command line as the pipeline's run parameters for one input.
pipeline::RunParameters runParameters(const BatchOptions& o, const std::string& input,
                                      const std::string& output, const RunEnvironment& env) {
  pipeline::RunParameters p;
  p.input = input;
  p.open.delim = delimiterForOpenFilter(int(inputType(o, input)));
  p.open.locale = env.locale;
  p.open.threads = env.threads;
  if (o.import) {
    pipeline::ImportStep step;
    step.options = importOptionsFrom(o, kDefaultBlank);
    step.joins = o.joins;
    step.vpdFrom = o.vpdFrom;
    p.import = step;
  }
  p.zeroOut = o.zero;
  auto given = [&](const char* name) {
    return std::find(o.methodOptionsGiven.begin(), o.methodOptionsGiven.end(), name) !=
           o.methodOptionsGiven.end();
  };
  if (given("--date-col")) p.time.dateCol = o.dateCol;
  if (given("--time-col")) p.time.timeCol = o.timeCol;
  if (!o.zeroFlow.yearColumn.empty()) p.time.yearCol = std::stoi(o.zeroFlow.yearColumn);
  if (o.secondCol > 0) p.time.secondCol = o.secondCol;
  p.parameterColumns = o.paramColumns;
  if (o.params) p.parameterColumnsText = *o.params;
  p.saveLabels = o.saveLabels;
  p.equation = o.equationGiven ? evaluate(o.equation) : std::string(kDefaultEquation);
  p.equationGiven = o.equationGiven;
  p.highBox = !o.low;
  p.blank = o.blank;
  p.recalculate = o.recalculate;
  if (o.qc) {
    pipeline::QualityStep q;
    q.rules = o.qcRules;
    q.spikeWindow = o.spikeWindow;
    q.flatLength = o.flatLength;
    q.blank = o.qcBlank;
    p.quality = q;
  }
  p.lullDetection = o.autoDetect;
  p.detection = DetectionFields{o.vpdText, o.parText, o.vpdLimitText, o.parLimitText, o.lullTimeText};
  p.method = o.method;
  p.zeroFlow = o.zeroFlow;
  p.edVpdLimitGiven = std::find(o.detectionFieldsGiven.begin(), o.detectionFieldsGiven.end(),
                                "--vpd-limit") != o.detectionFieldsGiven.end();
  p.fill.shortGaps = o.fillShort;
  p.fill.longGaps = o.fillLong;
  p.fill.radiationCol = o.fillRadiationCol;
  p.fill.vpdCol = o.fillVpdCol;
  p.flagColumns = o.flagColumns;
  p.output = output;
  p.outputDelim = delimiterForSaveType(int(outputType(o, input)));
  p.contents.in = o.planeIn;
  p.contents.base = o.planeBase;
  p.contents.out = o.planeOut;
  p.contents.header = o.header;
  p.contents.dots = o.dots;
  p.headerDate = env.date;
  p.qcReport = o.qcReport;
  p.fillReport = o.fillReport;
  p.dailyDtmax = o.dailyDtmax;
  p.daily = o.daily;
  p.trees = o.trees;
  p.treeDaily = o.treeDaily;
  p.uncertaintyOut = o.uncertaintyOut;
  pipeline::DailyStep& d = p.dailyOptions;
  d.unitId = o.unit;
  d.unitLabel = o.unitLabel;
  d.unitFactor = o.unitFactor;
  d.dayStart = o.dayStart;
  d.stampEnd = o.stampEnd;
  d.coverage = o.coverage;
  d.scaleUp = o.scaleUp;
  d.predawnStart = o.predawnStart;
  d.predawnEnd = o.predawnEnd;
  d.middayStart = o.middayStart;
  d.middayEnd = o.middayEnd;
  pipeline::UncertaintyStep& u = p.uncertainty;
  u.runs = o.uncertaintyRuns;
  u.seed = o.seed;
  u.methods = o.uncertaintyMethods;
  u.pdEndLow = o.pdEndLow;
  u.pdEndHigh = o.pdEndHigh;
  u.edSpread = o.edSpread;
  u.aSpread = o.aSpread;
  u.bSpread = o.bSpread;
  u.daysLow = o.daysLow;
  u.daysHigh = o.daysHigh;
  u.lullVpdLow = o.lullVpdLow;
  u.lullVpdHigh = o.lullVpdHigh;
  p.threads = env.threads;
  return p;
}

}  // namespace

std::string outputPathFor(const BatchOptions& o, const std::string& input) {
  std::string target = o.output;
  if (o.outDir) target = (fs::path(*o.outDir) / fs::path(input).filename()).string();
  return forceExtension(target, int(outputType(o, input)));
}

std::vector<std::string> nameCollisions(const BatchOptions& o) {
  std::vector<std::string> found;
  std::map<std::string, std::string> inputs;  // comparable path -> as given
  for (const std::string& in : o.inputs) inputs.emplace(comparablePath(in), in);
  std::map<std::string, std::string> outputs;  // comparable result path -> the input it comes from
  for (const std::string& in : o.inputs) {
    const std::string out = outputPathFor(o, in);
    const std::string key = comparablePath(out);
    const auto asInput = inputs.find(key);
    if (asInput != inputs.end())
      found.push_back("the result of " + in + " would replace the input " + asInput->second);
    const auto [earlier, fresh] = outputs.emplace(key, in);
    if (!fresh && earlier->second != in)
      found.push_back("the results of " + earlier->second + " and " + in + " would both be " + out);
    if (o.treeDaily && (comparablePath(*o.treeDaily) == key || inputs.count(comparablePath(*o.treeDaily))))
      found.push_back("the tree water use " + *o.treeDaily + " would replace " +
                      (comparablePath(*o.treeDaily) == key ? out : in));
    if (o.uncertaintyOut &&
        (comparablePath(*o.uncertaintyOut) == key || inputs.count(comparablePath(*o.uncertaintyOut))))
      found.push_back("the uncertainty results " + *o.uncertaintyOut + " would replace " +
                      (comparablePath(*o.uncertaintyOut) == key ? out : in));
    if (o.daily && (comparablePath(*o.daily) == key || inputs.count(comparablePath(*o.daily))))
      found.push_back("the daily results " + *o.daily + " would replace " +
                      (comparablePath(*o.daily) == key ? out : in));
    if (o.dailyDtmax && (comparablePath(*o.dailyDtmax) == key || inputs.count(comparablePath(*o.dailyDtmax))))
      found.push_back("the daily dTmax table " + *o.dailyDtmax + " would replace " +
                      (comparablePath(*o.dailyDtmax) == key ? out : in));
    for (const auto& report : {o.qcReport, o.fillReport})
      if (report && (comparablePath(*report) == key || inputs.count(comparablePath(*report))))
        found.push_back("the report " + *report + " would replace " +
                        (comparablePath(*report) == key ? out : in));
  }
  return found;
}

int convertFile(const BatchOptions& o, const std::string& input, const std::string& output,
                RunEnvironment& env) {
  env.progress.note(input + " -> " + output);
  pipeline::RunParameters p = runParameters(o, input, output, env);
  PlotStep plot(o);
  if (o.plot) p.figure = &plot;
  pipeline::RunEnvironment run{env.messages, env.progress,
                               [&](const std::string& line) { std::fprintf(env.err, "%s\n", line.c_str()); },
                               [&](const std::string& line) { env.progress.note(line); }};
  run.locale = env.locale;
  run.quiet = o.quiet;
  Series series;
  return pipeline::run(p, run, series);
}

// Windows: jobs_windows.cpp.
#ifndef _WIN32
namespace {

// One input converted in a process of its own, everything it prints gathered from a pipe.
struct Child {
  pid_t pid = -1;
  int pipe = -1;  // read end; -1 once the child has closed its side
  std::string printed;
  int status = kDone;
  bool finished = false;
};

// In the child: standard error into the pipe, the conversion with this process's share of the
// cores, the status as the exit code. Never returns.
[[noreturn]] void convertInChild(const BatchOptions& o, const std::string& input,
                                 const RunEnvironment& parent, int writeEnd, int threadShare) {
  dup2(writeEnd, STDERR_FILENO);
  close(writeEnd);
  setDefaultThreads(threadShare);
  int status = kInputRejected;
  try {
    ConsoleMessages messages(stderr, o.stopOnError);
    ConsoleProgress progress(stderr, o.quiet);
    RunEnvironment env{messages, progress, stderr, parent.locale, parent.date, threadShare};
    status = convertFile(o, input, outputPathFor(o, input), env);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xylotrace-batch: %s: %s\n", input.c_str(), e.what());
  }
  std::fflush(stderr);
  _exit(status);
}

// Starts the child of one input; false when no process can be had.
bool startChild(const BatchOptions& o, const std::string& input, const RunEnvironment& env, int threadShare,
                Child& child) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  std::fflush(nullptr);  // nothing buffered here may be printed twice
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (pid == 0) {
    close(ends[0]);
    convertInChild(o, input, env, ends[1], threadShare);
  }
  close(ends[1]);
  child.pid = pid;
  child.pipe = ends[0];
  return true;
}

// Reads what the child has printed; at its end, waits for its exit status.
void drain(Child& child, const std::string& input) {
  char buffer[1 << 16];
  const ssize_t got = read(child.pipe, buffer, sizeof buffer);
  if (got > 0) {
    child.printed.append(buffer, std::size_t(got));
    return;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  close(child.pipe);
  child.pipe = -1;
  int wstatus = 0;
  while (waitpid(child.pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) {
    child.status = WEXITSTATUS(wstatus);
  } else {
    child.status = kInputRejected;
    child.printed += "xylotrace-batch: the conversion of " + input + " ended abnormally";
    if (WIFSIGNALED(wstatus)) child.printed += std::string(" (") + strsignal(WTERMSIG(wstatus)) + ")";
    child.printed += '\n';
  }
  child.finished = true;
}

}  // namespace

// Up to o.jobs inputs at a time, each in a child process with an equal share of the cores. What
// each prints is held back until the inputs before it are printed, so the output reads as a run
// one by one would.
int runJobs(const BatchOptions& o, RunEnvironment& env) {
  const std::size_t count = o.inputs.size();
  const int jobs = int(std::min<std::size_t>(std::size_t(o.jobs), count));
  const int threadShare = std::max(1, threadCount(env.threads) / jobs);
  std::vector<Child> children(count);
  std::size_t started = 0, shown = 0;
  int running = 0, worst = kDone;
  while (shown < count) {
    while (running < jobs && started < count) {
      Child& child = children[started];
      if (startChild(o, o.inputs[started], env, threadShare, child)) {
        ++running;
      } else if (running == 0) {
        // No process to be had: this one is converted here, its messages printed as they come.
        std::fflush(env.err);
        child.status = convertFile(o, o.inputs[started], outputPathFor(o, o.inputs[started]), env);
        child.finished = true;
      } else {
        break;  // try again when one of the running children is done
      }
      ++started;
    }
    std::vector<pollfd> waiting;
    std::vector<std::size_t> owner;
    for (std::size_t i = shown; i < started; ++i) {
      if (children[i].pipe < 0) continue;
      waiting.push_back({children[i].pipe, POLLIN, 0});
      owner.push_back(i);
    }
    if (!waiting.empty() && poll(waiting.data(), nfds_t(waiting.size()), -1) > 0) {
      for (std::size_t k = 0; k < waiting.size(); ++k) {
        if (waiting[k].revents == 0) continue;
        Child& child = children[owner[k]];
        drain(child, o.inputs[owner[k]]);
        if (child.finished) --running;
      }
    }
    for (; shown < started && children[shown].finished; ++shown) {
      Child& child = children[shown];
      std::fwrite(child.printed.data(), 1, child.printed.size(), env.err);
      std::fflush(env.err);
      std::string().swap(child.printed);
      worst = std::max(worst, child.status);
    }
  }
  return worst;
}
#endif

int runBatch(const BatchOptions& o, RunEnvironment& env) {
  if (o.jobs > 1 && o.inputs.size() > 1) return runJobs(o, env);
  int worst = kDone;
  for (const std::string& input : o.inputs) {
    const int status = convertFile(o, input, outputPathFor(o, input), env);
    env.messages.endFile();
    worst = std::max(worst, status);
    std::fflush(env.err);
  }
  return worst;
}

}  // namespace xylo::batch
