// Edits made by hand, replayed by a run: each finds its rows by their time, so that a file of the
// same layout that starts later takes the edits on the same readings; edits on rows it lacks are
// skipped and named.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/run.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

using pipeline::EditKind;
using pipeline::ManualEdit;
using pipeline::RunParameters;

// Two days of hourly rows from `firstHour` on: DOY, Time and one probe, high at night.
std::string hourly(int firstHour) {
  std::string text = "DOY,Time,dT\n";
  for (int i = firstHour; i < 48; ++i) {
    const int h = i % 24;
    const double x = h < 6 ? 0.9 : 0.7 + 0.001 * i;
    text += std::to_string(1 + i / 24);
    text += ',';
    text += std::to_string(h * 100);
    text += ',';
    text += std::to_string(x);
    text += '\n';
  }
  return text;
}

struct Ran {
  Series series;
  std::vector<std::string> log;
};

Ran runOn(const std::string& input, const std::vector<ManualEdit>& edits) {
  RunParameters p;
  p.input = input;
  p.parameterColumns = {1, 2};
  p.method = ZeroFlowMethod::Predawn;
  p.edits = edits;
  FakeMessages messages;
  FakeProgress progress;
  Ran ran;
  pipeline::RunEnvironment env{messages, progress, [&](const std::string& l) { ran.log.push_back(l); },
                               [](const std::string&) {}};
  EXPECT_EQ(pipeline::run(p, env, ran.series), pipeline::kDone);
  return ran;
}

TEST(ManualEdits, FindTheirRowsByTimeInAFileThatStartsLater) {
  ScratchFolder dir;
  const std::string whole = dir.write("whole.csv", hourly(0));
  const std::string later = dir.write("later.csv", hourly(3));  // three rows fewer at the start
  const Series first = runOn(whole, {}).series;
  const int dT = 2;
  std::vector<ManualEdit> edits = {
      pipeline::editAt(first, EditKind::DeleteReadings, dT, kUnconverted, 10, 11),
      pipeline::editAt(first, EditKind::TypeValue, dT, kUnconverted, 14, 14),
      pipeline::editAt(first, EditKind::Paste, dT, kUnconverted, 16, 17),
      pipeline::editAt(first, EditKind::Bridge, dT, kUnconverted, 20, 23),
      pipeline::editAt(first, EditKind::AddPoint, dT, kUnconverted, 30, 30),
      pipeline::editAt(first, EditKind::TypeValue, dT, kUnconverted, 1, 1),  // a row the later file lacks
  };
  edits[1].values = {0.5};
  edits[2].values = {0.61, 0.62};
  edits[5].values = {0.1};
  ASSERT_FALSE(edits[0].time.empty());

  const Ran ran = runOn(later, edits);
  const Series& s = ran.series;
  const double blank = s.blank;
  auto reading = [&](int32_t rowOfWhole) { return s.at(kUnconverted, dT, rowOfWhole - 3); };
  EXPECT_EQ(reading(10), blank);
  EXPECT_EQ(reading(11), blank);
  EXPECT_EQ(s.at(kConverted, dT, 10 - 3), blank);
  EXPECT_NE(reading(12), blank);
  EXPECT_DOUBLE_EQ(reading(14), 0.5);
  EXPECT_DOUBLE_EQ(reading(16), 0.61);
  EXPECT_DOUBLE_EQ(reading(17), 0.62);
  const double from = first.at(kUnconverted, dT, 20), to = first.at(kUnconverted, dT, 23);
  EXPECT_NEAR(reading(21), from + (to - from) / 3, 1e-12);
  EXPECT_TRUE(s.points.at(s.points.sensorOf(dT), 30 - 3));
  ASSERT_EQ(ran.log.size(), 1u);
  EXPECT_EQ(ran.log[0], "xylotrace-batch: " + later + ": edit 6 (type) skipped: row " + edits[5].time +
                            " is not in the file");
}

}  // namespace
}  // namespace xylo::testing
