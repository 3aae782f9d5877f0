// xylotrace-batch from an imported logger file to its daily results: the Year, DOY and Time
// columns of an import serve the zero-flow methods, the daily results and the uncertainty run
// without --date-col and --time-col; a reading logged every 30 s stands for 30 s, not a minute;
// an --equation converts without --recalculate and --unit is refused without one; and ed is
// drawn beside pd in the uncertainty run.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/csv_lines.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kDate = "Monday, December 13, 2010";

std::string number(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", x);
  return buf;
}

// The four header lines of a Campbell TOA5 file with TIMESTAMP, RECORD and `names`.
std::string toa5Header(const std::vector<std::string>& names) {
  std::string text = "\"TOA5\",\"CR1000\",\"1\",\"CR1000.Std.32\",\"CPU:sap.CR1\",\"1\",\"Sap\"\r\n";
  std::string labels = "\"TIMESTAMP\",\"RECORD\"", units = "\"TS\",\"RN\"", processing = "\"\",\"\"";
  for (const std::string& n : names) {
    labels += ",\"" + n + "\"";
    units += n == "VPD" ? ",\"kPa\"" : n == "PAR" ? ",\"umol/m2/s\"" : ",\"mV\"";
    processing += ",\"Avg\"";
  }
  return text + labels + "\r\n" + units + "\r\n" + processing + "\r\n";
}

std::string stamp(int day, int secondOfDay) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "\"2021-07-%02d %02d:%02d:%02d\"", day, secondOfDay / 3600,
                secondOfDay / 60 % 60, secondOfDay % 60);
  return buf;
}

// A probe that dips from 06:00 to 20:00 and whose night plateau is highest for the one minute
// 03:00 (0.802, 0.806 and 0.810 on the three nights); the air is dark and humid at night.
double probeAt(int day, int minute) {
  const bool light = minute > 360 && minute < 1200;
  return 0.800 + 0.004 * day + (minute == 180 ? 0.002 : 0.0) - (light ? 0.08 + 0.0001 * (minute % 7) : 0.0);
}

// 2021-07-01 to 2021-07-03 every 10 minutes: VPD, PAR and the probe dT_1. Imported this is
// Year, DOY, Time, RECORD, VPD, PAR, dT_1.
std::string threeDaysToa5() {
  std::string text = toa5Header({"VPD", "PAR", "dT_1"});
  int record = 0;
  for (int day = 0; day < 3; ++day)
    for (int minute = 0; minute < 1440; minute += 10) {
      const bool light = minute > 360 && minute < 1200;
      text += stamp(day + 1, minute * 60) + ',' + std::to_string(record++) + ',' + (light ? "1.50" : "0.04") +
              ',' + (light ? "900" : "0") + ',' + number(probeAt(day, minute)) + "\r\n";
    }
  return text;
}

// Two days of dT_1 every `step` seconds, one value per minute whatever the step.
template <class Reading>
std::string twoDaysToa5(int step, Reading reading) {
  std::string text = toa5Header({"dT_1"});
  int record = 0;
  for (int day = 0; day < 2; ++day)
    for (int second = 0; second < 86400; second += step)
      text += stamp(day + 1, second) + ',' + std::to_string(record++) + ',' +
              number(reading(day, second / 60)) + "\r\n";
  return text;
}

// The rows of a daily table (a --daily or --uncertainty-out file): the header line beginning
// with "date,", then, past the units line, one row per day up to an empty line.
struct DayTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> days;
  // The cell of `column` on day `d`; "?" when there is no such column.
  std::string at(std::size_t d, const std::string& column) const {
    for (std::size_t c = 0; c < header.size(); ++c)
      if (header[c] == column) return c < days[d].size() ? days[d][c] : "?";
    return "?";
  }
};

DayTable dayTable(const std::string& text) {
  DayTable t;
  const auto all = lines(text);
  std::size_t i = 0;
  while (i < all.size() && all[i].rfind("date,", 0) != 0) ++i;
  if (i == all.size()) return t;
  t.header = fields(all[i]);
  for (i += 2; i < all.size() && !all[i].empty(); ++i) t.days.push_back(fields(all[i]));
  return t;
}

// --- The time columns of an import, without --date-col and --time-col

struct TimeColumnsCase {
  std::string name;
  std::vector<std::string> args;  // before the file names; D is the daily file, U the band
  std::string file;               // the table that is checked, d.csv or u.csv
  std::string column;             // a column that must be filled on every day
  std::string method;             // the method column's text, "" for none
  std::vector<double> dtmax;      // the daily dTmax, empty when not checked
};

void PrintTo(const TimeColumnsCase& c, std::ostream* os) {
  *os << c.name;
}

class ImportTimeColumns : public ::testing::TestWithParam<TimeColumnsCase> {};

TEST_P(ImportTimeColumns, GiveOneRowPerCalendarDay) {
  const TimeColumnsCase& c = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write("sap.dat", threeDaysToa5());
  std::vector<std::string> args = {"--quiet", "--import", "--params", "5,6"};
  for (const std::string& a : c.args)
    args.push_back(a == "D" ? dir.file("d.csv") : a == "U" ? dir.file("u.csv") : a);
  args.push_back(in);
  args.push_back(dir.file("out.csv"));
  const ProgramResult r = runProgram(kProgram, args);
  ASSERT_EQ(r.status, 0) << r.err;
  const DayTable t = dayTable(readBytes(dir.file(c.file)));
  ASSERT_EQ(t.days.size(), 3u) << readBytes(dir.file(c.file));
  for (std::size_t d = 0; d < 3; ++d) {
    EXPECT_EQ(t.at(d, "date"), "2021-07-0" + std::to_string(d + 1));
    EXPECT_EQ(t.at(d, "year"), "2021");
    EXPECT_EQ(t.at(d, "doy"), std::to_string(182 + d));
    if (!c.column.empty()) {
      EXPECT_NE(t.at(d, c.column), "") << c.column << " on day " << d + 1;
    }
    if (!c.method.empty()) {
      EXPECT_EQ(t.at(d, "dT_1 method"), c.method);
    }
    if (!c.dtmax.empty()) {
      const std::string dtmax = t.at(d, "dT_1 dTmax");
      ASSERT_NE(dtmax, "");
      EXPECT_NEAR(std::stod(dtmax), c.dtmax[d], 1e-12) << "day " << d + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportTimeColumns,
    ::testing::Values(
        TimeColumnsCase{
            "pd", {"--method", "pd", "--daily", "D"}, "d.csv", "dT_1 total", "pd", {0.802, 0.806, 0.81}},
        TimeColumnsCase{"ed",
                        {"--method", "ed", "--vpd", "5", "--par", "6", "--daily", "D"},
                        "d.csv",
                        "dT_1 total",
                        "ed",
                        {0.802, 0.806, 0.81}},
        TimeColumnsCase{
            "mw", {"--method", "mw", "--days", "2", "--daily", "D"}, "d.csv", "dT_1 dTmax", "mw", {}},
        TimeColumnsCase{
            "dr", {"--method", "dr", "--days", "2", "--daily", "D"}, "d.csv", "dT_1 dTmax", "dr", {}},
        TimeColumnsCase{"daily_alone", {"--daily", "D"}, "d.csv", "dT_1 coverage", "", {}},
        TimeColumnsCase{"uncertainty",
                        {"--uncertainty", "10", "--uncertainty-out", "U"},
                        "u.csv",
                        "dT_1 median",
                        "",
                        {}}),
    [](const auto& info) { return info.param.name; });

// --- Readings logged faster than once a minute

struct StepCase {
  std::string name;
  int step;  // seconds between readings
  int flatHours;
  bool flagged;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class SubMinuteFlatLine : public ::testing::TestWithParam<StepCase> {};

// Readings that change every minute but for one stretch of identical readings from 06:00 on the
// first day; the flat-line rule (12 h by default) measures it in time, not in rows.
TEST_P(SubMinuteFlatLine, IsMeasuredInTime) {
  const StepCase& c = GetParam();
  ScratchFolder dir;
  const int flatFrom = 6 * 60, flatTo = flatFrom + c.flatHours * 60;
  const std::string in = dir.write(
      "sap.dat", twoDaysToa5(c.step, [&](int day, int minute) {
        return day == 0 && minute >= flatFrom && minute < flatTo ? 0.777 : 0.800 + 0.001 * (minute % 17);
      }));
  const ProgramResult r = runProgram(
      kProgram, {"--quiet", "--import", "--qc", "--qc-report", dir.file("r.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = readBytes(dir.file("r.csv"));
  std::vector<std::vector<std::string>> flat;
  for (const std::string& line : lines(report))
    if (fields(line).size() == 8 && fields(line)[2] == "flat") flat.push_back(fields(line));
  if (!c.flagged) {
    EXPECT_TRUE(flat.empty()) << report;
    return;
  }
  ASSERT_EQ(flat.size(), 1u) << report;
  EXPECT_EQ(flat[0][5].substr(0, 16), "2021-07-01 06:00");
  EXPECT_EQ(flat[0][7], std::to_string(c.flatHours * 3600 / c.step));
}

INSTANTIATE_TEST_SUITE_P(Cases, SubMinuteFlatLine,
                         ::testing::Values(StepCase{"every_30s_6h_flat", 30, 6, false},
                                           StepCase{"every_60s_6h_flat", 60, 6, false},
                                           StepCase{"every_30s_13h_flat", 30, 13, true},
                                           StepCase{"every_60s_13h_flat", 60, 13, true}),
                         [](const auto& info) { return info.param.name; });

struct DailyTimeCase {
  std::string name;
  std::vector<std::string> timeColumns;
};

void PrintTo(const DailyTimeCase& c, std::ostream* os) {
  *os << c.name;
}

class SubMinuteDaily : public ::testing::TestWithParam<DailyTimeCase> {};

// The same minute-by-minute signal logged every 30 s and every 60 s: twice the rows at half the
// interval, so the same daily totals and a full day's coverage of 1. Every night has the same
// plateau, so the baseline is one value and no step of it falls between the two files' rows.
TEST_P(SubMinuteDaily, TotalsAgreeWithTheMinuteFile) {
  ScratchFolder dir;
  DayTable tables[2];
  const int steps[2] = {30, 60};
  for (int i = 0; i < 2; ++i) {
    const std::string name = "sap" + std::to_string(steps[i]);
    const std::string in =
        dir.write(name + ".dat", twoDaysToa5(steps[i], [](int, int minute) { return probeAt(0, minute); }));
    std::vector<std::string> args = {"--quiet", "--import", "--method", "pd"};
    args.insert(args.end(), GetParam().timeColumns.begin(), GetParam().timeColumns.end());
    for (const std::string& a :
         {std::string("--daily"), dir.file(name + "_daily.csv"), in, dir.file(name + "_out.csv")})
      args.push_back(a);
    const ProgramResult r = runProgram(kProgram, args);
    ASSERT_EQ(r.status, 0) << steps[i] << " s: " << r.err;
    tables[i] = dayTable(readBytes(dir.file(name + "_daily.csv")));
    ASSERT_EQ(tables[i].days.size(), 2u) << steps[i] << " s";
  }
  for (std::size_t d = 0; d < 2; ++d) {
    EXPECT_EQ(tables[0].at(d, "date"), tables[1].at(d, "date"));
    for (const DayTable& t : tables) {
      ASSERT_NE(t.at(d, "dT_1 coverage"), "");
      EXPECT_LE(std::stod(t.at(d, "dT_1 coverage")), 1.0) << "day " << d + 1;
    }
    ASSERT_NE(tables[0].at(d, "dT_1 total"), "");
    ASSERT_NE(tables[1].at(d, "dT_1 total"), "");
    const double fast = std::stod(tables[0].at(d, "dT_1 total"));
    const double minute = std::stod(tables[1].at(d, "dT_1 total"));
    EXPECT_NEAR(fast / minute, 1.0, 1e-6) << "day " << d + 1 << ": " << fast << " against " << minute;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SubMinuteDaily,
                         ::testing::Values(DailyTimeCase{"time_columns_given",
                                                         {"--date-col", "2", "--time-col", "3"}},
                                           DailyTimeCase{"time_columns_of_the_import", {}}),
                         [](const auto& info) { return info.param.name; });

// --- The equation and its unit

// Twelve days of half-hourly DOY, Time, VPD, PAR and a probe with one highest point per night.
std::string twelveDays() {
  std::string text = "DOY,Time,VPD,PAR,Probe\n";
  for (int day = 0; day < 12; ++day)
    for (int minute = 0; minute < 1440; minute += 30) {
      const bool light = minute > 360 && minute < 1200;
      const double x = 0.800 + 0.003 * (day % 4) + (minute == 180 ? 0.002 : 0.0) -
                       (light ? 0.06 + 0.005 * (day % 3) : 0.0);
      text += std::to_string(180 + day) + ',' + std::to_string(minute / 60 * 100 + minute % 60) + ',' +
              (light ? "1.5" : "0.04") + ',' + (light ? "900" : "0") + ',' + number(x) + '\n';
    }
  return text;
}

struct EquationCase {
  std::string name;
  std::vector<std::string> zeroFlow;
};

void PrintTo(const EquationCase& c, std::ostream* os) {
  *os << c.name;
}

class EquationWithZeroFlow : public ::testing::TestWithParam<EquationCase> {};

// The equation of --equation converts the output of a zero-flow run: the same bytes as with
// --recalculate, and not those of the built-in equation.
TEST_P(EquationWithZeroFlow, ConvertsWithoutRecalculate) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twelveDays());
  const std::string equation = "42.84*((B/X)-1)^1.231";
  auto run = [&](const std::string& out, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--quiet", "--date", kDate, "--params", "1-4"};
    args.insert(args.end(), GetParam().zeroFlow.begin(), GetParam().zeroFlow.end());
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(in);
    args.push_back(dir.file(out));
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return readBytes(dir.file(out));
  };
  const std::string given = run("given.csv", {"--equation", equation});
  const std::string recalculated = run("recalculated.csv", {"--equation", equation, "--recalculate"});
  const std::string builtIn = run("built_in.csv", {});
  ASSERT_FALSE(recalculated.empty());
  EXPECT_NE(recalculated, builtIn);
  EXPECT_TRUE(given == recalculated) << "the equation was not applied without --recalculate";
}

INSTANTIATE_TEST_SUITE_P(Cases, EquationWithZeroFlow,
                         ::testing::Values(EquationCase{"pd", {"--method", "pd"}},
                                           EquationCase{"mw", {"--method", "mw", "--days", "3"}},
                                           EquationCase{"lull", {"--auto", "--vpd", "3", "--par", "4"}}),
                         [](const auto& info) { return info.param.name; });

// The built-in equation gives g m-2 s-1: another unit without an equation of one's own would
// scale the daily totals of an output that is not in that unit.
TEST(BatchPipeline, UnitWithoutEquationIsRefused) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twelveDays());
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--params", "1-4", "--method", "pd", "--unit", "cm3/cm2/h", "--daily",
                            dir.file("d.csv"), in, dir.file("out.csv")});
  EXPECT_EQ(r.status, 1);
  const auto message = lines(r.err);
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message[0].find("--unit"), std::string::npos) << r.err;
  EXPECT_NE(message[0].find("--equation"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir.file("out.csv")));
  EXPECT_FALSE(exists(dir.file("d.csv")));
}

// A year or second column beyond the file would give other days without a word: refused, and
// nothing is written.
TEST(BatchPipeline, TimeColumnsBeyondTheFileAreRefused) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twelveDays());
  for (const char* option : {"--year-col", "--second-col"}) {
    const ProgramResult r = runProgram(kProgram, {"--quiet", "--params", "1-4", "--qc", option, "40",
                                                  "--qc-report", dir.file("q.csv"), in, dir.file("out.csv")});
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.err.find(std::string(option) + " 40 is not a column of the data"), std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir.file("out.csv")));
    EXPECT_FALSE(exists(dir.file("q.csv")));
  }
}

// --- ed drawn beside the method of the run

// --vpd and --par name ed's columns when ed is among the drawn methods, whatever --method is.
TEST(BatchPipeline, EdIsDrawnBesidePd) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twelveDays());
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--params", "1-4", "--method", "pd", "--uncertainty", "20",
                            "--draw-methods", "pd,mw,dr,ed", "--vpd", "3", "--par", "4", "--uncertainty-out",
                            dir.file("u.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string band = readBytes(dir.file("u.csv"));
  EXPECT_NE(band.find("methods pd|mw|dr|ed"), std::string::npos) << band.substr(0, band.find('\n'));
  const DayTable t = dayTable(band);
  ASSERT_EQ(t.days.size(), 12u) << band;
  for (std::size_t d = 0; d < t.days.size(); ++d) {
    EXPECT_EQ(t.at(d, "doy"), std::to_string(180 + d));
    EXPECT_NE(t.at(d, "Probe median"), "") << "day " << 180 + d;
  }
}

}  // namespace
}  // namespace xylo::testing
