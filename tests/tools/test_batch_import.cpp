// xylotrace-batch --import: a TOA5 file converted with its time columns marked, a met file joined
// on time with a VPD column, the summary on standard error unless --quiet, rejected imports
// (exit 2, nothing written) and import options that cannot be read (exit 1).

#include <gtest/gtest.h>

#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

// The tests run this program as a separate process and judge it by its exit status, its standard
// error and the files it leaves.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
// Passed with --date so that the header line of an output is the same on every run and can be
// compared byte for byte.
const std::string kDate = "Monday, December 13, 2010";

// Probe readings every 30 minutes and a met file every 15 minutes, as two loggers write them.
const std::string kProbes =
    "\"TOA5\",\"CR1000\",\"1\"\r\n\"TIMESTAMP\",\"RECORD\",\"dT_1\"\r\n\"TS\",\"RN\",\"mV\"\r\n\"\",\"\","
    "\"Avg\"\r\n"
    "\"2015-05-23 00:00:00\",0,0.5\r\n\"2015-05-23 00:30:00\",1,0.25\r\n\"2015-05-23 "
    "01:30:00\",2,\"NAN\"\r\n";
// Unlike the probe file, this one ends its lines with a lone carriage return and has two-digit
// years. Its rows at 0:15, 0:45, 1:00 and 1:15 have no probe reading, so their values must not
// turn up in a joined result.
const std::string kMet =
    "Example Met Data,,\rTIMESTAMP,AirT_C,RH_percent\rTS,C,percent\r"
    "5/23/15 0:00,20,50\r5/23/15 0:15,21,50\r5/23/15 0:30,0,100\r5/23/15 0:45,1,90\r"
    "5/23/15 1:00,2,80\r5/23/15 1:15,3,70\r5/23/15 1:30,4,60\r";

// The probe times step by 30 minutes but jump from 00:30 to 01:30, so one row is added and three
// readings become four rows. May 23, 2015 is day 143 (120 days to the end of April plus 23), and
// Time is hours and minutes run together: 01:30 is written as 130.
TEST(BatchImport, Toa5FileWithTimeColumnsMarkedAndAGapRow) {
  ScratchFolder dir;
  const std::string in = dir.write("sap.dat", kProbes);
  // No --params is given: the time columns and RECORD must be marked by the import itself. The
  // probe has no baseline, so its converted plane holds only blanks.
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--date", kDate, "--import", "--save-labels", "--planes",
                            "unconverted,converted", in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Year, DOY, Time and RECORD are copied as parameter columns; the 01:00 row fills the gap.
  EXPECT_EQ(readBytes(dir.file("out.csv")),
            "Xylotrace output: " + kDate +
                ",unconverted-converted,5 columns,4 rows each,with labels,blank='.'\r\n"
                "Year,DOY,Time,RECORD,dT_1,\r\n"
                "2015,143,0,0,.5,\r\n2015,143,30,1,.25,\r\n2015,143,100,.,.,\r\n2015,143,130,2,.,\r\n\r\n"
                "Year,DOY,Time,RECORD,dT_1,\r\n"
                "2015,143,0,0,.,\r\n2015,143,30,1,.,\r\n2015,143,100,.,.,\r\n2015,143,130,2,.,\r\n");
}

// Gap filling is off, so the three probe rows stay three and each finds a met row at its own time.
// --quiet is left out because the summary is part of what is checked.
TEST(BatchImport, JoinedMetColumnsAndVpdComeLastAndTheSummaryGoesToStandardError) {
  ScratchFolder dir;
  const std::string in = dir.write("sap.dat", kProbes);
  const std::string met = dir.write("met.csv", kMet);
  // The two VPD columns are given once by label and once by number. Numbers count from 1 in the
  // joined table, after the time columns are split: Year is 1, dT_1 is 5, AirT_C is 6 and
  // RH_percent is 7.
  const ProgramResult r =
      runProgram(kProgram, {"--date", kDate, "--import", "--no-fill-gaps", "--join", met, "--vpd-from",
                            "AirT_C,7", "--save-labels", "--planes", "unconverted", in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("format: Campbell TOA5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("rows matched: 3 at the same time, 0 nearby, 0 not"), std::string::npos) << r.err;
  // VPD = 0.6112 exp(17.62 T / (243.12 + T)) (1 - RH/100): 20 C at 50 % is 1.16630 kPa.
  EXPECT_EQ(readBytes(dir.file("out.csv")), "Xylotrace output: " + kDate +
                                                ",unconverted,8 columns,3 rows each,with labels,blank='.'\r\n"
                                                "Year,DOY,Time,RECORD,dT_1,AirT_C,RH_percent,VPD_kPa,\r\n"
                                                "2015,143,0,0,.5,20,50,1.1662980110489,\r\n"
                                                "2015,143,30,1,.25,0,100,0,\r\n"
                                                "2015,143,130,2,.,4,60,.325167057753999,\r\n\r\n");
}

// The shift is 4 minutes per degree of longitude: 7.7459 x 4 = 30.98, rounded to 31 minutes at UTC
// offset 0. So 00:00 becomes 31, 00:30 becomes 101 and 01:30 becomes 201.
TEST(BatchImport, ShiftToSolarTimeMovesTheTimeColumns) {
  ScratchFolder dir;
  const std::string in = dir.write("sap.dat", kProbes);
  // --import is not given here; the shift options alone still give the split time columns.
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--date", kDate, "--longitude", "7.7459", "--utc-offset", "0",
                            "--no-fill-gaps", "--planes", "unconverted", in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readBytes(dir.file("out.csv")),
            "Xylotrace output: " + kDate +
                ",unconverted,5 columns,3 rows each,without labels,blank='.'\r\n"
                "2015,143,31,0,.5,\r\n2015,143,101,1,.25,\r\n2015,143,201,2,.,\r\n\r\n");
}

struct RejectedCase {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string label;
  std::string input;
  std::vector<std::string> args;
  int status;
  // A part of the expected message, not the whole text.
  std::string says;
};

// GoogleTest finds this by its name and prints the label for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const RejectedCase& c, std::ostream* os) {
  *os << c.label;
}

class BatchImportRefused : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(BatchImportRefused, ExitsWithItsStatusAndWritesNothing) {
  const RejectedCase& c = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write("in.dat", c.input);
  std::vector<std::string> args = {"--import"};
  for (const std::string& a : c.args) args.push_back(a == "DIR" ? dir.path() : a);
  args.push_back(in);
  args.push_back(dir.file("out.csv"));
  const ProgramResult r = runProgram(kProgram, args);
  EXPECT_EQ(r.status, c.status);
  // Without --quiet other text may stand beside the message, so it is searched for rather than
  // compared whole.
  EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  // No out.csv existed before the run, so its absence shows that nothing was written.
  EXPECT_FALSE(exists(dir.file("out.csv")));
}

// Status 2 is for files that cannot be read as asked, such as 1/13/2015 with --day-first, where 13
// would be the month. Status 1 is for options, even when the table must be known first: the probe
// table has 5 columns, so in "5,9" only the 9 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchImportRefused,
    ::testing::Values(
        RejectedCase{"cut_off_toa5_header",
                     "\"TOA5\",\"CR1000\"\r\n\"TIMESTAMP\",\"dT_1\"\r\n",
                     {},
                     2,
                     "four header lines"},
        RejectedCase{"no_table", "just some words\n", {}, 2, "no table"},
        RejectedCase{
            "day_first_contradicted", "t,a\n1/13/2015 0:00,1\n", {"--day-first"}, 2, "cannot be day first"},
        RejectedCase{"join_file_missing", kProbes, {"--join", "DIR/in.dat/missing.csv"}, 2, "missing.csv"},
        RejectedCase{"vpd_from_beyond_table", kProbes, {"--vpd-from", "5,9"}, 1, "9 is not a column"},
        RejectedCase{"shift_not_whole_minutes", kProbes, {"--shift-minutes", "1.5"}, 1, "--shift-minutes"},
        RejectedCase{"shift_and_longitude",
                     kProbes,
                     {"--shift-minutes", "3", "--longitude", "7", "--utc-offset", "1"},
                     1,
                     "exclude each other"},
        RejectedCase{"longitude_alone", kProbes, {"--longitude", "7"}, 1, "--utc-offset"},
        RejectedCase{"both_date_orders", kProbes, {"--day-first", "--month-first"}, 1, "exclude each other"},
        RejectedCase{"vpd_from_one_column", kProbes, {"--vpd-from", "5"}, 1, "TCOL,RHCOL"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace xylo::testing
