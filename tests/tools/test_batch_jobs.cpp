// xylotrace-batch --jobs: several inputs converted at once give the same result files, the same
// messages in the same order and the same exit status as the same inputs converted one by one.

#include <gtest/gtest.h>

#include <sstream>

#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kDate = "Monday, December 13, 2010";

// Our own file with readings and baselines; `rows` rows, the last reading missing.
std::string readingsAndBaseline(int rows) {
  std::string text = "Xylotrace output: " + kDate + ",unconverted-baseline,2 columns," +
                     std::to_string(rows) + " rows each,without labels,blank='99999'\r\n";
  for (int r = 1; r <= rows; ++r) text += std::to_string(r) + "," + (r == rows ? "99999" : "0.5") + ",\r\n";
  text += "\r\n";
  for (int r = 1; r <= rows; ++r) text += std::to_string(r) + ",1,\r\n";
  return text + "\r\n";
}

// Inputs of every kind: files whose equation messages come once per row, a rejected file among
// them, a logger file of each delimiter.
struct Inputs {
  ScratchFolder dir;
  std::vector<std::string> paths;
  Inputs() {
    paths = {
        dir.write("in/a.csv", readingsAndBaseline(3)),
        dir.write(
            "in/broken.csv",
            "Xylotrace output: x,converted,2 columns,1 rows each,without labels,blank='99999\r\n1,2,\r\n"),
        dir.write("in/b.txt", "DOY\tProbe 1\r\n152\t0.5\r\n153\t\r\n"),
        dir.write("in/c.csv", readingsAndBaseline(5)),
        dir.write("in/d.asc", "DOY Probe\r\n152 0.25\r\n"),
        dir.write("in/e.csv", readingsAndBaseline(2)),
    };
  }
};

// The run's messages with its output folder named OUT, and without the row counter, which
// depends on how long a file takes.
std::string comparable(std::string err, const std::string& outDir) {
  for (std::size_t at = err.find(outDir); at != std::string::npos; at = err.find(outDir, at))
    err.replace(at, outDir.size(), "OUT");
  std::istringstream lines(err);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line.rfind("    row ", 0) != 0) kept += line + '\n';
  return kept;
}

struct BatchRun {
  ProgramResult result;
  std::vector<std::string> names;
  std::vector<std::string> bytes;
};

BatchRun convert(const Inputs& inputs, const std::string& outName, const std::string& jobs, bool quiet) {
  const std::string outDir = inputs.dir.file(outName);
  std::vector<std::string> args = {
      "--jobs",     jobs,      "--date",     kDate, "--params",  "1",   "--recalculate",
      "--equation", "B/(X-X)", "--out-type", "csv", "--out-dir", outDir};
  if (quiet) args.insert(args.begin(), "--quiet");
  args.insert(args.end(), inputs.paths.begin(), inputs.paths.end());
  BatchRun run;
  run.result = runProgram(kProgram, args);
  run.result.err = comparable(run.result.err, outDir);
  for (const auto& entry : std::filesystem::directory_iterator(outDir)) {
    run.names.push_back(entry.path().filename().string());
  }
  std::sort(run.names.begin(), run.names.end());
  for (const std::string& name : run.names) run.bytes.push_back(readBytes(outDir + "/" + name));
  return run;
}

TEST(BatchJobs, ManyAtOnceGiveWhatOneByOneGives) {
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet ? "quiet" : "with progress");
    Inputs inputs;
    std::filesystem::create_directories(inputs.dir.file("one"));
    std::filesystem::create_directories(inputs.dir.file("four"));
    const BatchRun one = convert(inputs, "one", "1", quiet);
    const BatchRun four = convert(inputs, "four", "4", quiet);

    EXPECT_EQ(one.result.status, 2) << "the broken input is rejected: " << one.result.err;
    EXPECT_EQ(four.result.status, one.result.status);
    EXPECT_EQ(one.names, (std::vector<std::string>{"a.csv", "b.csv", "c.csv", "d.csv", "e.csv"}));
    EXPECT_EQ(four.names, one.names);
    EXPECT_EQ(four.bytes, one.bytes);
    EXPECT_NE(one.result.err.find("Division by Zero"), std::string::npos) << one.result.err;
    EXPECT_EQ(four.result.err, one.result.err);
    EXPECT_TRUE(four.result.out.empty());
  }
}

TEST(BatchJobs, ExitStatusIsTheWorstOfAllFiles) {
  struct Case {
    std::string name;
    std::vector<std::string> files;  // contents; an empty one is a file that is not there
    int status;
  };
  const Case cases[] = {
      {"all_good", {"A,B\r\n1,2\r\n", "A\r\n3\r\n", "A,B,C\r\n1,2,3\r\n"}, 0},
      {"one_missing_among_good", {"A,B\r\n1,2\r\n", "", "A\r\n3\r\n"}, 2},
      {"rejected_last", {"A\r\n3\r\n", "A\r\n4\r\n", "\r\n\r\n"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    std::vector<std::string> args = {"--quiet", "--jobs", "3", "--out-dir", dir.path() + "/out"};
    std::filesystem::create_directories(dir.file("out"));
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const std::string name = "in" + std::to_string(i) + ".csv";
      args.push_back(c.files[i].empty() ? dir.file(name) : dir.write(name, c.files[i]));
    }
    EXPECT_EQ(runProgram(kProgram, args).status, c.status);
  }
}

TEST(BatchJobs, OutputThatCannotBeWrittenKeepsItsStatus) {
  // The results go into a folder that is not there: every file exits 3, as one by one.
  ScratchFolder dir;
  const std::string a = dir.write("a.csv", "A,B\r\n1,2\r\n");
  const std::string b = dir.write("b.csv", "A,B\r\n3,4\r\n");
  const ProgramResult one = runProgram(kProgram, {"--quiet", "--out-dir", dir.file("absent"), a, b});
  const ProgramResult two =
      runProgram(kProgram, {"--quiet", "--jobs", "2", "--out-dir", dir.file("absent"), a, b});
  EXPECT_EQ(one.status, 3);
  EXPECT_EQ(two.status, 3);
  EXPECT_EQ(two.err, one.err);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.csv", "b.csv"}));
}

}  // namespace
}  // namespace xylo::testing
