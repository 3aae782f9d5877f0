// The zero-flow method dialog's logic: which fields a method reads, the last choices in the
// settings, the check before OK, and the daily dTmax table's rows and export.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/reports/dtmax_report.h"
#include "models/zero_flow_dialog.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo {
namespace {

using testing::MapSettings;
using testing::ScratchFolder;

// Columns Year, DOY, Time, probe; two-hourly rows. Days 1 and 2 peak at 04:00 (1.06 and 1.16)
// inside 00:00-08:00; day 3 has daytime rows only, so no predawn candidate.
Workspace nights() {
  std::vector<double> doy, hhmm, x;
  for (int d = 1; d <= 2; ++d)
    for (int h = 0; h < 24; h += 2) {
      doy.push_back(d);
      hhmm.push_back(h * 100);
      // The reading falls by 0.01 an hour from 1.0, and 04:00 gets 0.1 * d on top: 1.0 - 0.04 +
      // 0.1 = 1.06 on day 1 and 1.16 on day 2. With twelve rows a day these peaks land on rows 2
      // and 14, which the chart row checks below count on.
      x.push_back(1.0 - 0.01 * h + (h == 4 ? 0.1 * d : 0));
    }
  // Day 3 begins at 10:00, after the window has closed. Its seven rows are 24 to 30, so the table
  // holds 31.
  for (int h = 10; h < 24; h += 2) {
    doy.push_back(3);
    hhmm.push_back(h * 100);
    x.push_back(0.5);
  }
  Workspace ds;
  const int32_t lines = int32_t(x.size());
  ds.columns = 4;
  ds.lines = lines;
  ds.dataArray.allocate(4, lines);
  for (int32_t r = 0; r < lines; ++r) {
    ds.at(kUnconverted, 0, r) = 2014;
    ds.at(kUnconverted, 1, r) = doy[std::size_t(r)];
    ds.at(kUnconverted, 2, r) = hhmm[std::size_t(r)];
    ds.at(kUnconverted, 3, r) = x[std::size_t(r)];
    // Baseline and converted cells start blank, as in a series that no zero-flow run has treated.
    for (int c = 0; c < 4; ++c) {
      ds.at(kBaseline, c, r) = ds.blank;
      ds.at(kConverted, c, r) = ds.blank;
    }
  }
  ds.lullFlags.assign(std::size_t(lines), 0);
  ds.rolesLoaded = true;
  // Only column 3, the probe, is open to conversion; the three time columns are kept out.
  ds.doNotConvert = {1, 1, 1, 0};
  ds.labelForm.rowTexts.assign(4, "");
  ds.labels = {"Year", "DOY", "Time", "probe", ""};
  // dateCol and timeCol count from 1, so 2 and 3 mean DOY and Time, whereas curCol below counts
  // from 0 and 3 means the probe. Set them and the labels before setTimeColumns, because the
  // defaults are derived from them and the year column is found by its label.
  ds.dateCol = 2;
  ds.timeCol = 3;
  setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
  ds.curCol = 3;
  return ds;
}

struct StatesCase {
  const char* method;
  ZeroFlowFieldStates states;
};

class FieldStates : public ::testing::TestWithParam<StatesCase> {};

// The flags are compared one by one, so that a failure names the group of fields that is wrong.
TEST_P(FieldStates, EnableWhatTheMethodReads) {
  const ZeroFlowFieldStates s = fieldStates(GetParam().method);
  const ZeroFlowFieldStates& e = GetParam().states;
  EXPECT_EQ(s.window, e.window);
  EXPECT_EQ(s.days, e.days);
  EXPECT_EQ(s.edFields, e.edFields);
  EXPECT_EQ(s.steps, e.steps);
  EXPECT_EQ(s.columns, e.columns);
}

// The lull detection enables nothing. ed differs from pd in one flag, its own fields, and mw and
// dr share one set, which adds the days to that of pd.
INSTANTIATE_TEST_SUITE_P(Methods, FieldStates,
                         ::testing::Values(StatesCase{"lull", {false, false, false, false, false}},
                                           StatesCase{"pd", {true, false, false, true, true}},
                                           StatesCase{"ed", {true, false, true, true, true}},
                                           StatesCase{"mw", {true, true, false, true, true}},
                                           StatesCase{"dr", {true, true, false, true, true}}),
                         [](const ::testing::TestParamInfo<StatesCase>& info) {
                           // The method code becomes the end of the test's name, so it must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(info.param.method);
                         });

// Numbers are held as the text of their fields, so a default such as "0.1" is compared as a
// string, not as a value.
TEST(ZeroFlowChoices, EmptyStoreGivesTheLullDetectionAndTheMethodsDefaults) {
  const MapSettings store;
  const ZeroFlowFields f = loadZeroFlowFields(store);
  EXPECT_EQ(f.method, "lull");
  EXPECT_EQ(f.window, "00:00-08:00");
  EXPECT_FALSE(f.radiationCondition);
  EXPECT_EQ(f.radiationLimit, "100");
  EXPECT_EQ(f.days, "7");
  EXPECT_EQ(f.edWindow, "120");
  EXPECT_EQ(f.srLimit, "30");
  EXPECT_EQ(f.vpdLimit, "0.1");
  EXPECT_EQ(f.cvLimit, "0.5");
  EXPECT_FALSE(f.dailySteps);
  EXPECT_EQ(f.yearColumn, "");
  EXPECT_TRUE(f.allColumns);
}

TEST(ZeroFlowChoices, SavedChoicesReadBackAsTyped) {
  MapSettings store;
  // The choices differ from the defaults that the empty store test expects, so a field that saving
  // or loading drops would come back as its default and fail here.
  ZeroFlowFields f;
  f.method = "dr";
  f.window = "22:00-06:00";
  f.radiationCondition = true;
  f.radiationColumn = "5";
  f.radiationLimit = "100.5";
  f.days = "11";
  f.edWindow = "90";
  f.srLimit = "25";
  f.vpdLimit = "0.08";
  f.cvLimit = "1";
  f.dailySteps = true;
  f.yearColumn = "1";
  f.allColumns = false;
  saveZeroFlowFields(store, f);
  const ZeroFlowFields back = loadZeroFlowFields(store);
  EXPECT_EQ(back.method, f.method);
  EXPECT_EQ(back.window, f.window);
  EXPECT_EQ(back.radiationCondition, f.radiationCondition);
  EXPECT_EQ(back.radiationColumn, f.radiationColumn);
  EXPECT_EQ(back.radiationLimit, f.radiationLimit);
  EXPECT_EQ(back.days, f.days);
  EXPECT_EQ(back.edWindow, f.edWindow);
  EXPECT_EQ(back.srLimit, f.srLimit);
  EXPECT_EQ(back.vpdLimit, f.vpdLimit);
  EXPECT_EQ(back.cvLimit, f.cvLimit);
  EXPECT_EQ(back.dailySteps, f.dailySteps);
  EXPECT_EQ(back.yearColumn, f.yearColumn);
  EXPECT_EQ(back.allColumns, f.allColumns);
  // A method name this program does not know falls back to the lull detection.
  store.values["ZeroFlowMethod"] = "trex";
  EXPECT_EQ(loadZeroFlowFields(store).method, "lull");
}

TEST(CheckZeroFlowDialog, SaysWhatIsMissingOrGivesTheParameters) {
  Workspace ds = nights();
  ZeroFlowFields f;
  f.method = "lull";
  // The same false stays set for the pd checks below, where it does count and limits the run to
  // the current column.
  f.allColumns = false;  // disabled for the lull detection: it treats every probe column
  EXPECT_TRUE(checkZeroFlowDialog(f, ds).params);

  f.method = "pd";
  const FieldsCheck current = checkZeroFlowDialog(f, ds);
  ASSERT_TRUE(current.params) << current.message;
  // This is ds.curCol, counted from 0.
  EXPECT_EQ(current.params->column, 3);
  EXPECT_EQ(current.params->time.yearCol, 0);  // the column labelled Year

  // One time alone is no window. The params stay empty and the message quotes the text as typed.
  f.window = "8:00";
  EXPECT_FALSE(checkZeroFlowDialog(f, ds).params);
  EXPECT_EQ(checkZeroFlowDialog(f, ds).message,
            "The predawn window must be two times as HH:MM-HH:MM, not '8:00'.");

  // The window is made valid again, so that the clock is the only thing left to refuse.
  f.window = "00:00-08:00";
  ds.timeCol = 9;  // outside the table
  // The time columns are derived again after timeCol changes, so that they do not keep pointing at
  // the old column.
  setTimeColumns(ds, defaultTimeColumns(ds, ds.dateCol, ds.timeCol));
  const FieldsCheck noClock = checkZeroFlowDialog(f, ds);
  EXPECT_FALSE(noClock.params);
  EXPECT_EQ(noClock.message, kNeedsDateAndTime);
}

TEST(DailyTableRows, ShowEachDayAndJumpToItsPointOrItsFirstRow) {
  const Workspace ds = nights();
  ZeroFlowFields f;
  f.method = "pd";
  const FieldsCheck check = checkZeroFlowDialog(f, ds);
  ASSERT_TRUE(check.params) << check.message;
  const std::vector<DailyTableRow> rows = dailyTableRows(dailyTableOf(ds, *check.params), ds);
  // One probe over three days gives three rows. The count is asserted because the lines below
  // index into them.
  ASSERT_EQ(rows.size(), 3u);
  // The column is shown counted from 1, hence 4 for index 3, and the date comes from year 2014 and
  // day 1. P and the value are equal because pd takes the night's own maximum.
  EXPECT_EQ(rows[0].texts, (std::vector<std::string>{"4 (probe)", "2014-01-01", "1", "1.0600", "04:00",
                                                     "1.0600", "yes", "no"}));
  EXPECT_EQ(rows[0].chartRow, 2);
  EXPECT_EQ(rows[1].texts[3], "1.1600");
  EXPECT_EQ(rows[1].chartRow, 14);
  // No candidate on day 3: empty cells that sort first, and the jump goes to the day's first row.
  EXPECT_EQ(rows[2].texts,
            (std::vector<std::string>{"4 (probe)", "2014-01-03", "3", "", "", "", "no", "no"}));
  EXPECT_TRUE(std::isnan(rows[2].sortKeys[3]));
  // Days 1 and 2 fill rows 0 to 23, so day 3 begins at 24.
  EXPECT_EQ(rows[2].chartRow, 24);

  // The lull detection has no daily table.
  ZeroFlowParams lull;
  lull.method = ZeroFlowMethod::Lull;
  EXPECT_TRUE(dailyTableOf(ds, lull).rows.empty());
}

// A day the run marked as a dTmax jump says so in the last column, which sorts by the mark.
TEST(DailyTableRows, JumpColumnShowsTheMark) {
  const Workspace ds = nights();
  DailyTable table;
  // The table is built by hand, without a run, so that the mark is certain to be set. Rows 0 to 11
  // are the twelve rows of day 1 in nights().
  table.days = {RowDay{.number = 0, .doy = 1, .first = 0, .last = 11}};
  table.rows = {DailyDtmax{.col = 3, .day = 0, .P = 1.2, .value = 1.2, .own = true, .jump = true}};
  const std::vector<DailyTableRow> rows = dailyTableRows(table, ds);
  ASSERT_EQ(rows.size(), 1u);
  // There must be one text for each heading; this is asserted before index 7 is read.
  ASSERT_EQ(rows[0].texts.size(), std::size(kDailyTableHeaders));
  EXPECT_STREQ(kDailyTableHeaders[7], "Jump");
  EXPECT_EQ(rows[0].texts[7], "yes");
  // The mark sorts as a number, not by the word shown.
  EXPECT_EQ(rows[0].sortKeys[7], 1.0);
}

TEST(SaveDailyTableCsv, WritesTheTableOrSaysWhyNot) {
  const Workspace ds = nights();
  ZeroFlowFields f;
  f.method = "pd";
  // The check's result is a temporary that lives until the end of this statement, long enough for
  // dailyTableOf to read its params.
  const DailyTable table = dailyTableOf(ds, *checkZeroFlowDialog(f, ds).params);
  ScratchFolder folder;
  const std::string path = folder.path() + "/daily.csv";
  // An empty string means the file was written; otherwise the string is the message to show.
  EXPECT_EQ(saveDailyTableCsv(path, table, ds), "");
  // The file must hold the report's text byte for byte.
  EXPECT_EQ(testing::readBytes(path), dailyDtmaxCsv(table, ds));
  const std::string missing = folder.path() + "/no such folder/daily.csv";
  // rfind from position 0 gives 0 only if the message starts with this text. What follows the path
  // is left open.
  EXPECT_EQ(saveDailyTableCsv(missing, table, ds)
                .rfind("The daily dTmax table could not be written to " + missing, 0),
            0u);
}

}  // namespace
}  // namespace xylo
