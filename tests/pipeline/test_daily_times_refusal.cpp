// The daily results refuse time columns that no clock has: a "day" above 366, a time above 2400,
// or a day that holds more steps than a day has; the message names the time columns.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/logged_run.h"
#include "pipeline/run.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

struct RefusalCase {
  const char* name;
  std::string file;
  const char* reason;     // "" when the daily results are made
  bool converted = true;  // pd gives the output whose steps the days count
};

// Two days of hourly rows: `day(d)` and `time(h)` give the two first cells of each row.
template <class Day, class Time>
std::string hourly(const char* labels, Day day, Time time, int repeat = 1) {
  std::string text = std::string(labels) + "\n";
  for (int d = 1; d <= 2; ++d)
    for (int h = 0; h < 24; ++h)
      for (int k = 0; k < repeat; ++k) {
        text += day(d);
        text += ',';
        text += time(h);
        text += ",0.8\n";
      }
  return text;
}

std::string number(int v) {
  return std::to_string(v);
}

class DailyTimes : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DailyTimes, AreRefusedWithTheTimeColumnsNamed) {
  ScratchFolder dir;
  pipeline::RunParameters p;
  p.input = dir.write("in.csv", GetParam().file);
  p.parameterColumns = {1, 2};
  if (GetParam().converted) p.method = ZeroFlowMethod::Predawn;
  p.daily = dir.file("daily.csv");
  LoggedRun logged;
  const int status = logged.run(p);
  if (*GetParam().reason == '\0') {
    EXPECT_EQ(status, pipeline::kDone) << logged.firstLine();
    return;
  }
  EXPECT_EQ(status, pipeline::kInputRejected);
  ASSERT_EQ(logged.log.size(), 1u);
  EXPECT_EQ(logged.log[0],
            "xylotrace-batch: " + p.input +
                ": The daily results need the day of year in column 1 (DOY) and the time (hhmm) in "
                "column 2 (Time): " +
                GetParam().reason + ". Are these the date and time columns?");
  EXPECT_FALSE(std::filesystem::exists(dir.file("daily.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DailyTimes,
    ::testing::Values(RefusalCase{"AYearForTheDay",
                                  hourly(
                                      "DOY,Time,dT", [](int) { return number(2019); },
                                      [](int h) { return number(188 + h / 24); }),
                                  "row 1 holds 2019, not a day of year (1 to 366)", false},
                      RefusalCase{"ATimeAbove2400",
                                  hourly(
                                      "DOY,Time,dT", [](int d) { return number(d); },
                                      [](int h) { return number(h == 23 ? 2500 : h * 100); }),
                                  "row 24 holds 2500, not a time (0 to 2400)"},
                      RefusalCase{"TwiceTheStepsOfADay",
                                  hourly(
                                      "DOY,Time,dT", [](int d) { return number(d); },
                                      [](int h) { return number(h * 100); }, 2),
                                  "day DOY 1 holds more steps than a day has (coverage 2.000)"},
                      RefusalCase{"DaysAndTimesOfAClock",
                                  hourly(
                                      "DOY,Time,dT", [](int d) { return number(d); },
                                      [](int h) { return number(h * 100); }),
                                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
