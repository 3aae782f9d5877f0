// Every file a run reads and every file it writes is on the run's lists, so that no output can
// replace an input or another output: each output named like each input, and like each other
// output, is refused before anything is read or written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pipeline/logged_run.h"
#include "pipeline/run.h"
#include "pipeline/run_files.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

using pipeline::RunParameters;

// A figure that draws nothing: the clash check needs just its path. Its write() answers with a
// message instead of making a file.
class NamedFigure : public pipeline::FigureStep {
public:
  explicit NamedFigure(std::string path) : path_(std::move(path)) {}
  std::string check(const Series&) override { return {}; }
  std::string write(const Series&) override { return "not drawn here"; }
  std::string path() const override { return path_; }

private:
  std::string path_;
};

// Each output of a run, set on the parameters.
struct OutputField {
  const char* name;
  // A plain function pointer, so the setters below cannot capture anything. It is null for the
  // figure, which needs an object to point at and is handled in RunOfFiles::set().
  void (*set)(RunParameters& p, const std::string& path);
};

// The test pairs every entry with each input and with every other entry, so an output added to the
// run is covered once it has a line here.
const OutputField kOutputs[] = {
    {"OUTPUT", [](RunParameters& p, const std::string& v) { p.output = v; }},
    {"qc report", [](RunParameters& p, const std::string& v) { p.qcReport = v; }},
    {"fill report", [](RunParameters& p, const std::string& v) { p.fillReport = v; }},
    {"daily dTmax", [](RunParameters& p, const std::string& v) { p.dailyDtmax = v; }},
    {"daily", [](RunParameters& p, const std::string& v) { p.daily = v; }},
    {"tree daily", [](RunParameters& p, const std::string& v) { p.treeDaily = v; }},
    {"uncertainty", [](RunParameters& p, const std::string& v) { p.uncertaintyOut = v; }},
    {"figure", nullptr},
};

// Once a figure is set, the parameters point into this same object, so it must not be copied or
// moved after that. Each check builds a fresh one, and no output is left over from the check
// before.
struct RunOfFiles {
  ScratchFolder dir;
  RunParameters p;
  std::optional<NamedFigure> figure;
  RunOfFiles() {
    p.input = dir.write("in.csv", "1,2\r\n");
    p.import.emplace();
    p.import->joins = {dir.write("join1.csv", "j1\r\n"), dir.write("join2.csv", "j2\r\n")};
    p.trees = dir.write("trees.csv", "tree,probe,area_cm2,share\n");
  }
  void set(const OutputField& f, const std::string& path) {
    if (f.set) {
      f.set(p, path);
    } else {
      // The figure is built first and its address taken afterwards; emplacing it again would end
      // the object that an earlier pointer refers to.
      figure.emplace(path);
      p.figure = &*figure;
    }
  }
};

// Eight outputs against four inputs make 32 checks, and each pair of outputs is tried in both
// orders, 56 in all. Exactly one clash is expected each time, so a file reported twice fails as
// well.
TEST(RunFiles, EveryOutputIsCheckedAgainstEveryInputAndOutput) {
  const std::vector<std::string> inputs = {"in.csv", "join1.csv", "join2.csv", "trees.csv"};
  for (const OutputField& out : kOutputs) {
    for (const std::string& input : inputs) {
      SCOPED_TRACE(std::string(out.name) + " as " + input);
      RunOfFiles r;
      r.set(out, r.dir.file(input));
      const std::vector<std::string> clashes = pipeline::runFileClashes(r.p);
      ASSERT_EQ(clashes.size(), 1u);
      EXPECT_NE(clashes[0].find(" would replace the "), std::string::npos) << clashes[0];
      EXPECT_NE(clashes[0].find(input), std::string::npos) << clashes[0];
    }
    for (const OutputField& other : kOutputs) {
      if (&other == &out) continue;
      SCOPED_TRACE(std::string(out.name) + " and " + other.name);
      RunOfFiles r;
      r.set(out, r.dir.file("same.csv"));
      // The same file is spelled in another way, so comparing the path texts as they stand would
      // miss the clash. Neither output exists on disk at this point.
      r.set(other, r.dir.file("./same.csv"));
      EXPECT_EQ(pipeline::runFileClashes(r.p).size(), 1u);
    }
    // The counterpart: an output under a name of its own, such as "qc report.csv", must give no
    // clash.
    RunOfFiles distinct;
    distinct.set(out, distinct.dir.file(std::string(out.name) + ".csv"));
    EXPECT_EQ(pipeline::runFileClashes(distinct.p), std::vector<std::string>{}) << out.name;
  }
}

// The run itself refuses such parameters before it reads the input: nothing is written.
TEST(RunFiles, TheRunRefusesAClashBeforeAnything) {
  RunOfFiles r;
  // With the import gone, the joined files are no longer inputs of the run. They are still in the
  // folder, which is why the listing at the end includes them.
  r.p.import.reset();
  r.p.output = r.dir.file("out.csv");
  r.p.daily = r.dir.file("trees.csv");
  LoggedRun logged;
  EXPECT_EQ(logged.run(r.p), pipeline::kBadUsage);
  // A single line in the log shows that the run stopped at the refusal and reported no later step.
  ASSERT_EQ(logged.log.size(), 1u);
  EXPECT_EQ(logged.log[0], "xylotrace-batch: the daily results " + r.dir.file("trees.csv") +
                               " would replace the tree table " + r.dir.file("trees.csv"));
  EXPECT_EQ(readBytes(r.dir.file("trees.csv")), "tree,probe,area_cm2,share\n");
  // The folder holds just the four files made at the start. Even out.csv, whose own name clashes
  // with nothing, was not created.
  EXPECT_EQ(r.dir.entries(), (std::vector<std::string>{"in.csv", "join1.csv", "join2.csv", "trees.csv"}));
}

}  // namespace
}  // namespace xylo::testing
