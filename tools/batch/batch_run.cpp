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
#include <sstream>

#include "batch_import.h"
#include "batch_jobs.h"
#include "batch_plot.h"
#include "batch_recipe.h"
#include "core/parallel.h"
#include "engine/equation.h"
#include "io/file_types.h"
#include "io/output_file.h"
#include "io/reader.h"
#include "io/writer.h"
#include "pipeline/run.h"
#include "pipeline/run_files.h"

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

// The command line as the pipeline's run parameters for one input.
pipeline::RunParameters runParameters(const BatchOptions& o, const std::string& input,
                                      const std::string& output, const NumberLocale& locale,
                                      const std::string& date, int threads) {
  pipeline::RunParameters p;
  p.input = input;
  p.open.delim = delimiterForOpenFilter(int(inputType(o, input)));
  p.open.locale = locale;
  p.open.threads = threads;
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
    q.plateauLength = o.plateauLength;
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
  p.keepBaselines = false;  // the series is dropped after the run
  if (!o.noOutput) p.output = output;
  p.outputDelim = delimiterForSaveType(int(outputType(o, input)));
  p.contents.in = o.planeIn;
  p.contents.base = o.planeBase;
  p.contents.out = o.planeOut;
  p.contents.header = o.header;
  p.contents.dots = o.dots;
  p.headerDate = date;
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
  p.calibrations = o.calibrations;
  p.calibrationBand = o.calibrationBand;
  p.calibrationFits = o.calibrationFits;
  p.probeLengthMm = o.probeLengthMm.value_or(kDefaultProbeLengthMm);
  p.sapwoodInReachMm = o.sapwoodInReachMm;
  p.probes = o.probes;
  p.drawCalibration = o.drawCalibration;
  p.sapwoodSdMm = o.sapwoodSdMm;
  p.latinHypercube = o.latinHypercube;
  p.totalOrder = o.totalOrder;
  p.uncertaintySteps = o.uncertaintySteps;
  p.threads = threads;
  return p;
}

}  // namespace

std::string outputPathFor(const BatchOptions& o, const std::string& input) {
  if (o.noOutput) return {};
  std::string target = o.output;
  if (o.outDir) target = (fs::path(*o.outDir) / fs::path(input).filename()).string();
  return forceExtension(target, int(outputType(o, input)));
}

std::vector<std::string> nameCollisions(const BatchOptions& o) {
  // Every run's files in one list each; a side output that every run names is one file.
  std::vector<NamedFile> inputs, outputs;
  std::vector<std::size_t> resultOf(0);  // per output: 1 + the index of its input when it is a result
  auto add = [](std::vector<NamedFile>& list, const NamedFile& f) {
    for (const NamedFile& known : list)
      if (known.path == f.path && known.phrase == f.phrase) return false;
    list.push_back(f);
    return true;
  };
  for (std::size_t k = 0; k < o.inputs.size(); ++k) {
    const std::string& in = o.inputs[k];
    pipeline::RunParameters p = runParameters(o, in, outputPathFor(o, in), NumberLocale::english(), {}, 1);
    PlotStep plot(o);
    if (o.plot) p.figure = &plot;
    for (const NamedFile& f : pipeline::runInputs(p)) add(inputs, f);
    const std::vector<NamedFile> out = pipeline::runOutputs(p);
    for (std::size_t i = 0; i < out.size(); ++i)
      if (add(outputs, out[i])) resultOf.push_back(i == 0 && p.output ? k + 1 : 0);
  }
  // The recipe and methods paragraph a run writes are outputs like the reports.
  if (o.writeRecipe && add(outputs, NamedFile{*o.writeRecipe, "the recipe " + *o.writeRecipe}))
    resultOf.push_back(0);
  if (o.methodsText && add(outputs, NamedFile{*o.methodsText, "the methods paragraph " + *o.methodsText}))
    resultOf.push_back(0);
  std::vector<std::string> found;
  for (const FileClash& c : fileClashes(inputs, outputs)) {
    if (c.withOutput && resultOf[c.output] && resultOf[c.other])
      found.push_back("the results of " + o.inputs[resultOf[c.other] - 1] + " and " +
                      o.inputs[resultOf[c.output] - 1] + " would both be " + outputs[c.output].path);
    else
      found.push_back(clashText(c, inputs, outputs));
  }
  return found;
}

int convertFile(const BatchOptions& o, const std::string& input, const std::string& output,
                RunEnvironment& env) {
  env.progress.note(o.noOutput ? input : input + " -> " + output);
  pipeline::RunParameters p = runParameters(o, input, output, env.locale, env.date, env.threads);
  return runAndRecord(o, p, env);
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

// The temporary files a child that is gone left beside the outputs of its input: a child killed
// mid-save cannot remove them itself, and no later save of the same names may come.
void removeTemporaryFilesOfChild(const BatchOptions& o, const std::string& input, pid_t pid) {
  pipeline::RunParameters p =
      runParameters(o, input, outputPathFor(o, input), NumberLocale::english(), {}, 1);
  PlotStep plot(o);
  if (o.plot) p.figure = &plot;
  for (const NamedFile& f : pipeline::runOutputs(p)) removeTemporaryFilesOf(f.path, long(pid));
}

// Reads what the child has printed; at its end, waits for its exit status.
void drain(const BatchOptions& o, Child& child, const std::string& input) {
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
  removeTemporaryFilesOfChild(o, input, child.pid);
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
        drain(o, child, o.inputs[owner[k]]);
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
  if (o.recipe) return runRecipe(o, env);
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
