/*
 * Turns the run parameters into two lists of files, those read and those written, and compares
 * them to find paths that collide. Each entry pairs a path with a phrase that says its role, so a
 * clash can be put into words without going back to the parameters. Nothing here opens a file.
 */
#include "pipeline/run_files.h"

namespace xylo::pipeline {

std::vector<NamedFile> runInputs(const RunParameters& p) {
  std::vector<NamedFile> in;
  // An unset optional adds nothing. The input is a plain string, which converts to a set optional,
  // so it is listed even when empty.
  auto add = [&](const std::optional<std::string>& path, const std::string& what) {
    if (path) in.push_back(NamedFile{*path, what + " " + *path});
  };
  add(p.input, "the input");
  if (p.import)
    for (const std::string& join : p.import->joins) add(join, "the joined file");
  add(p.trees, "the tree table");
  add(p.probes, "the probe table");
  for (const CalibrationChoice& c : p.calibrations)
    if (c.kind == CalibrationChoice::Kind::File) add(c.name, "the calibration file");
  return in;
}

std::vector<NamedFile> runOutputs(const RunParameters& p) {
  std::vector<NamedFile> out;
  auto add = [&](const std::optional<std::string>& path, const std::string& what) {
    if (path) out.push_back(NamedFile{*path, what + " " + *path});
  };
  // Added by hand because its phrase names the input it came from, not its own path.
  if (p.output) out.push_back(NamedFile{*p.output, "the result of " + p.input});
  add(p.qcReport, "the report");
  add(p.fillReport, "the report");
  add(p.dailyDtmax, "the daily dTmax table");
  if (p.figure) add(p.figure->path(), "the figure");
  add(p.daily, "the daily results");
  add(p.treeDaily, "the tree water use");
  add(p.uncertaintyOut, "the uncertainty results");
  add(p.calibrationBand, "the calibration band");
  add(p.calibrationFits, "the calibration fits");
  add(p.uncertaintySteps, "the per-step bands");
  return out;
}

std::vector<std::string> runFileClashes(const RunParameters& p) {
  const std::vector<NamedFile> in = runInputs(p), out = runOutputs(p);
  std::vector<std::string> lines;
  for (const FileClash& c : fileClashes(in, out)) lines.push_back(clashText(c, in, out));
  return lines;
}

}  // namespace xylo::pipeline
