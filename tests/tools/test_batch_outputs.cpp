// xylotrace-batch's outputs, every kind of them, against what they must never destroy: an output
// named like an input (the data file, a join, the tree table) or like another output is refused
// before anything is written; a link is replaced, never what it points to; a device is written in
// place; a full disk keeps the old file; a --jobs child killed mid-save leaves no temporary file;
// and the time and count options at their limits end in a status, never a crash.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_size_limit.h"
#include "tools/mid_save.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

// Half-hourly rows of three days: year, day, time, two probes and VPD; the probes are highest
// before dawn.
std::string loggerFile() {
  std::string text = "Year,DOY,Time,P1,P2,VPD\r\n";
  for (int r = 0; r < 144; ++r) {
    const int clock = (r % 48) * 30;
    const double night = clock < 360 ? 0.2 : 0.05 * ((r * 7) % 5);
    text += "2014," + std::to_string(152 + r / 48) + "," + std::to_string((clock / 60) * 100 + clock % 60) +
            "," + std::to_string(0.9 + night) + "," + std::to_string(0.8 + night) + "," +
            std::to_string(clock < 360 ? 0.05 : 1.2) + "\r\n";
  }
  return text;
}

const std::string kTrees = "tree,probe,area_cm2,share\n=oak,P1,100,\n";
const std::string kJoin = "Year,DOY,Time,RH\r\n2014,152,0,80\r\n";
const std::string kOld = "the user's old file\n";

// A run of every output over the logger file: `base` plus the options of one output.
struct Outputs {
  // The inputs' names end in `extension`: a figure's name must end in its format.
  explicit Outputs(const std::string& extension = ".csv")
      : in(dir.write("log" + extension, loggerFile())), trees(dir.write("trees" + extension, kTrees)) {}
  ScratchFolder dir;
  std::string in, trees;
  std::vector<std::string> base() const {
    return {"--quiet", "--date", "d", "--params", "1-3,6", "--date-col", "2", "--time-col", "3"};
  }
  // The options that make output `kind` and write it to `path`.
  std::vector<std::string> output(const std::string& kind, const std::string& path) const {
    if (kind == "--qc-report") return {"--qc", "--qc-report", path};
    if (kind == "--fill-report") return {"--fill-short", "2h", "--fill-report", path};
    if (kind == "--daily-dtmax") return {"--method", "pd", "--daily-dtmax", path};
    if (kind == "--daily") return {"--daily", path};
    if (kind == "--tree-daily") return {"--trees", trees, "--tree-daily", path};
    if (kind == "--uncertainty-out")
      return {"--method", "pd", "--uncertainty", "3", "--uncertainty-out", path};
    if (kind == "--plot") return {"--plot", path};
    return {};
  }
  ProgramResult run(std::vector<std::string> args, const std::string& result) const {
    std::vector<std::string> all = base();
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(in);
    all.push_back(result);
    unsetenv("DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    return runProgram(kProgram, all);
  }
};

bool plots() {
#ifdef XYLOTRACE_PLOT
  return true;
#else
  return false;
#endif
}

const std::vector<std::string> kSideOutputs = {"--qc-report", "--fill-report", "--daily-dtmax",
                                               "--daily",     "--tree-daily",  "--uncertainty-out",
                                               "--plot"};

// Each side output named like the data file, a join or the tree table, and like each other output:
// refused (exit 1) with nothing written.
TEST(BatchOutputs, NamedLikeAnInputOrAnotherOutputIsRefused) {
  for (const std::string& kind : kSideOutputs) {
    if (kind == "--plot" && !plots()) continue;
    const std::string ext = kind == "--plot" ? ".png" : ".csv";
    for (const std::string& victim : std::vector<std::string>{"log", "trees", "met"}) {
      SCOPED_TRACE(kind + " over " + victim + ext);
      Outputs o(ext);
      const std::string join = o.dir.write("met" + ext, kJoin);
      std::vector<std::string> args = o.output(kind, o.dir.file(victim + ext));
      if (victim == "met") args.insert(args.end(), {"--import", "--join", join});
      if (kind != "--tree-daily" && victim == "trees")
        args.insert(args.end(), {"--trees", o.trees, "--tree-daily", o.dir.file("td.csv")});
      const ProgramResult r = o.run(args, o.dir.file("out.csv"));
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("would replace"), std::string::npos) << r.err;
      EXPECT_EQ(readBytes(o.trees), kTrees);
      EXPECT_EQ(readBytes(join), kJoin);
      EXPECT_EQ(readBytes(o.in), loggerFile());
      EXPECT_EQ(o.dir.entries(), (std::vector<std::string>{"log" + ext, "met" + ext, "trees" + ext}));
    }
    for (const std::string& other : kSideOutputs) {
      if (other == kind || (other == "--plot" && !plots())) continue;
      SCOPED_TRACE(kind + " and " + other);
      Outputs o;
      const std::string same = kind == "--plot" || other == "--plot" ? "same.png" : "same.csv";
      std::vector<std::string> args = o.output(kind, o.dir.file(same));
      const std::vector<std::string> second = o.output(other, o.dir.file("./" + same));
      // The options both need (--qc, --method pd) once.
      for (std::size_t i = 0; i < second.size(); ++i) {
        const bool pair = i + 1 < second.size() && second[i + 1].rfind("--", 0) != 0;
        bool known = false;
        for (std::size_t k = 0; k < args.size(); ++k)
          known = known ||
                  (args[k] == second[i] && (!pair || (k + 1 < args.size() && args[k + 1] == second[i + 1])));
        if (!known) {
          args.push_back(second[i]);
          if (pair) args.push_back(second[i + 1]);
        }
        if (pair) ++i;
      }
      const ProgramResult r = o.run(args, o.dir.file("out.csv"));
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("would replace"), std::string::npos) << r.err;
      EXPECT_EQ(o.dir.entries(), (std::vector<std::string>{"log.csv", "trees.csv"}));
    }
  }
  // OUTPUT itself over the tree table and over a join.
  for (const std::string& victim : std::vector<std::string>{"trees.csv", "met.csv"}) {
    Outputs o;
    const std::string join = o.dir.write("met.csv", kJoin);
    const ProgramResult r =
        o.run({"--import", "--join", join, "--trees", o.trees, "--tree-daily", o.dir.file("td.csv")},
              o.dir.file(victim));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("would replace"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(o.trees), kTrees);
    EXPECT_EQ(readBytes(join), kJoin);
  }
}

// A link planted where an output goes is replaced by the output; what it points to, elsewhere, is
// neither written nor lends its mode. A device of our own stays a device and gets the bytes, and
// /dev/stdout is standard output.
TEST(BatchOutputs, LinksAreReplacedAndDevicesWrittenInPlace) {
  for (const std::string& kind : kSideOutputs) {
    if (kind == "--plot" && !plots()) continue;
    SCOPED_TRACE(kind);
    Outputs o;
    ScratchFolder elsewhere;
    const std::string victim = elsewhere.write("victim.txt", kOld);
    ::chmod(victim.c_str(), 04777);
    const std::string link = o.dir.file(kind == "--plot" ? "fig.png" : "side.csv");
    fs::create_symlink(victim, link);
    const ProgramResult r = o.run(o.output(kind, link), o.dir.file("out.csv"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(victim), kOld);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_FALSE(readBytes(link).empty());
    struct stat st {};
    ASSERT_EQ(::stat(link.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID | 0111), 0u);
    EXPECT_TRUE(temporaryFiles(o.dir.path()).empty());
  }
  {
    Outputs o;
    const std::string node = o.dir.file("null.csv");
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
    for (const std::string& kind : kSideOutputs) {
      if (kind == "--plot") continue;  // a figure's name must end in its format
      SCOPED_TRACE(kind + " to a null device");
      const ProgramResult r = o.run(o.output(kind, node), o.dir.file("out.csv"));
      EXPECT_EQ(r.status, 0) << r.err;
      struct stat st {};
      ASSERT_EQ(::lstat(node.c_str(), &st), 0);
      EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    const ProgramResult r = o.run({"--daily", "/dev/stdout", "--qc", "--qc-report", node}, node);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("date,", 0), 0u) << r.out;
    EXPECT_TRUE(temporaryFiles(o.dir.path()).empty());
  }
}

// Every output kind on a disk that fills up: the run fails (exit 3), the old file stays whole and
// no temporary file is left. OUTPUT goes to a device of our own, which a full disk does not stop.
TEST(BatchOutputs, AFullDiskKeepsTheOldFileOfEveryOutput) {
  for (const std::string& kind : kSideOutputs) {
    if (kind == "--plot" && !plots()) continue;
    SCOPED_TRACE(kind);
    Outputs o;
    const std::string node = o.dir.file("out.csv");
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
    const std::string target = o.dir.write(kind == "--plot" ? "fig.png" : "side.csv", kOld);
    ProgramResult r;
    {
      FileSizeLimit limit(kOld.size() + 4);
      r = o.run(o.output(kind, target), node);
    }
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(readBytes(target), kOld);
    struct stat st {};
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // OUTPUT was written in place
    EXPECT_TRUE(temporaryFiles(o.dir.path()).empty());
  }
}

// The time and count options at and beyond their limits: refused, or cut to the record, but
// never a crash (a status of -1: ended by a signal, the sanitizers' abort included).
TEST(BatchOutputs, TimeAndCountOptionsAtTheirLimits) {
  const std::string huge = "99999999999999999999999";
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--qc", "--qc-spike-window", "4294967296rows"}, 0},
      {{"--qc", "--qc-spike-window", "50000000d"}, 0},
      {{"--qc", "--qc-spike-window", huge + "rows"}, 0},
      {{"--qc", "--qc-flat", "4294967296rows"}, 0},
      {{"--qc", "--qc-flat", huge + "d"}, 0},
      {{"--qc", "--qc-power-days", huge}, 0},
      {{"--fill-short", "4294967296rows"}, 0},
      {{"--fill-short", huge + "rows"}, 0},
      {{"--fill-long", "50000000d"}, 0},
      {{"--fill-long", huge + "d"}, 0},
      {{"--method", "mw", "--days", "2147483647"}, 1},
      {{"--method", "mw", "--days", huge}, 1},
      {{"--method", "ed", "--vpd", "6", "--ed-window", huge}, 2},
      {{"--auto", "--vpd", "6", "--par", "5", "--lull-time", "2147483647"}, 1},
      {{"--method", "pd", "--uncertainty", "2147483647", "--uncertainty-out", "u.csv"}, 1},
      {{"--method", "mw", "--uncertainty", "2", "--range-days", "1-2147483647", "--uncertainty-out", "u.csv"},
       1},
      {{"--method", "mw", "--days", "100000"}, 2},
      {{"--method", "ed", "--vpd", "6", "--ed-window", "999999999"}, 2},
      {{"--auto", "--vpd", "6", "--par", "5", "--lull-time", "1000000"}, 2},
      {{"--method", "mw", "--days", "2", "--uncertainty", "2", "--range-days", "1-36500", "--uncertainty-out",
        "u.csv"},
       0},
      {{"--method", "pd", "--uncertainty", "2", "--seed", "18446744073709551615", "--uncertainty-out",
        "u.csv"},
       0},
      {{"--jobs", "2147483647"}, 0},
      {{"--blank", huge}, 1},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Outputs o;
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "u.csv") a = o.dir.file(a);
    const ProgramResult r = o.run(args, o.dir.file("out.csv"));
    EXPECT_EQ(r.status, c.status) << r.err;
  }
  // A fill longer than any number of rows is a fill as long as the record.
  Outputs o;
  const std::string gaps = o.dir.write("gaps.csv", "DOY,Time,P\r\n152,0,1\r\n152,30,.\r\n152,100,2\r\n");
  auto filled = [&](const std::string& length) {
    const ProgramResult r = runProgram(
        kProgram, {"--quiet", "--params", "1-2", "--fill-short", length, gaps, o.dir.file("filled.csv")});
    EXPECT_EQ(r.status, 0) << r.err;
    return readBytes(o.dir.file("filled.csv"));
  };
  EXPECT_EQ(filled(huge + "rows"), filled("3rows"));
}

// A --jobs child killed in the middle of its save: the parent removes what the child left beside
// its output at once, and says how the child ended.
TEST(BatchOutputs, AJobKilledMidSaveLeavesNoTemporaryFile) {
  ScratchFolder dir;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool caught = false;
  for (int rows = 200000; !caught && rows <= 3200000 && std::chrono::steady_clock::now() < deadline;
       rows *= 2) {
    const std::string a = dir.write("a.csv", nineProbeLoggerFile(rows)),
                      b = dir.write("b.csv", nineProbeLoggerFile(rows / 2));
    const std::string out = dir.file("out");
    fs::create_directories(out);
    const int parent = startProgram(kProgram, {"--quiet", "--jobs", "2", "--planes",
                                               "unconverted,baseline,converted", "--out-dir", out, a, b});
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : temporaryFiles(out)) {
        // ".a.csv.xylotrace-PID-N": the child that writes it.
        const std::size_t at = name.find(".xylotrace-") + 11;
        const pid_t child = pid_t(std::stol(name.substr(at, name.find('-', at) - at)));
        if (::kill(child, SIGSTOP) != 0) continue;
        // Stopped for certain once its state says so; then a file still there is mid-save.
        bool stopped = false;
        for (int look = 0; look < 100000 && !stopped; ++look) {
          const std::string stat = readBytes("/proc/" + std::to_string(child) + "/stat");
          const std::size_t close = stat.rfind(')');
          stopped = close == std::string::npos || stat.size() < close + 3 || stat[close + 2] == 'T';
        }
        if (fs::exists(out + "/" + name)) {
          caught = true;
          ::kill(child, SIGKILL);
        }
        ::kill(child, SIGCONT);
        break;
      }
      if (caught) {
        ASSERT_EQ(::waitpid(parent, &status, 0), parent);
        ended = true;
        break;
      }
      ended = ::waitpid(parent, &status, WNOHANG) == parent;
      if (!ended) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    killUnlessEnded(parent, ended, status);
    if (caught) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    }
    EXPECT_EQ(temporaryFiles(out), std::vector<std::string>{});
  }
  ASSERT_TRUE(caught) << "no child was caught while saving";
}

}  // namespace
}  // namespace xylo::testing
