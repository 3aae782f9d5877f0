// A run whose caller drops the series gives each baseline column back once it is converted,
// unless a later step of the run reads it: the files it writes are those of a run that keeps
// every baseline.

#include <gtest/gtest.h>

#include <string>

#include "pipeline/logged_run.h"
#include "pipeline/run.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

using pipeline::RunParameters;

// Three days of hourly rows and more probe columns than a machine has cores, so that the
// columns are converted in several groups.
std::string manyProbes(int probes) {
  std::string text = "DOY,Time";
  for (int p = 1; p <= probes; ++p) text += ",S" + std::to_string(p);
  text += "\n";
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; ++h) {
      text += std::to_string(d) + "," + std::to_string(h * 100);
      for (int p = 1; p <= probes; ++p) {
        const double x = (h < 6 ? 0.8 + 0.01 * d : 0.8 - 0.1 * (h > 8 && h < 18)) + 0.001 * p;
        // A missing reading now and then: its baseline stays blank in both runs.
        text += ',';
        if (h != 7 || p % 5 != 0) text += std::to_string(x);
      }
      text += "\n";
    }
  return text;
}

struct ReleaseCase {
  const char* name;
  bool saveBaselines;  // the output holds the baseline plane: a later step reads the baselines
  bool released;       // the run leaves the probes' baselines without cells
};

class ReleasedBaselines : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleasedBaselines, WriteWhatARunThatKeepsThemWrites) {
  const ReleaseCase& c = GetParam();
  constexpr int kProbes = 70;
  ScratchFolder dir;
  const std::string input = dir.write("in.csv", manyProbes(kProbes));
  auto runWith = [&](bool keep, const std::string& tag, LoggedRun& logged) {
    RunParameters p;
    p.input = input;
    p.parameterColumns = {1, 2};
    p.method = ZeroFlowMethod::Predawn;
    p.daily = dir.file(tag + "-daily.csv");
    p.output = dir.file(tag + "-out.csv");
    p.contents.in = p.contents.base = c.saveBaselines;
    p.keepBaselines = keep;
    ASSERT_EQ(logged.run(p), pipeline::kDone) << logged.firstLine();
  };
  LoggedRun kept, dropped;
  runWith(true, "kept", kept);
  runWith(false, "dropped", dropped);
  EXPECT_EQ(readBytes(dir.file("dropped-out.csv")), readBytes(dir.file("kept-out.csv")));
  EXPECT_EQ(readBytes(dir.file("dropped-daily.csv")), readBytes(dir.file("kept-daily.csv")));
  for (int col = 2; col < 2 + kProbes; ++col) {
    SCOPED_TRACE(col);
    EXPECT_FALSE(kept.series.dataArray.uniform(kBaseline, col));
    double value = 0;
    EXPECT_EQ(dropped.series.dataArray.uniform(kBaseline, col, &value), c.released);
    if (c.released) {
      EXPECT_EQ(value, double(dropped.series.blank));
    }
    // The outputs are the same cells either way.
    for (int32_t r = 0; r < dropped.series.lines; ++r)
      ASSERT_EQ(dropped.series.dataArray.at(kConverted, col, r),
                kept.series.dataArray.at(kConverted, col, r));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleasedBaselines,
                         ::testing::Values(ReleaseCase{"OutputOnly", false, true},
                                           ReleaseCase{"OutputWithBaselines", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
