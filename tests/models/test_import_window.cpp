// An import in a window: the table adopted as a foreign file with its time columns marked and the
// window's Date and Time on them, a second file joined on time and taken away by Undo, a VPD
// column added as a parameter column, and refusals that leave the data set as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/gap_filling.h"
#include "models/import_window.h"
#include "models/label_dialog.h"
#include "models/open_file.h"
#include "support/data_fingerprint.h"
#include "support/fakes.h"
#include "workspace/editing.h"
#include "workspace/steps.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;

const char* const kProbes =
    "\"TOA5\",\"CR1000\",\"1\",\"x\",\"y\",\"z\",\"Sap\"\n"
    "\"TIMESTAMP\",\"RECORD\",\"dT_1\"\n"
    "\"TS\",\"RN\",\"mV\"\n"
    "\"\",\"\",\"Avg\"\n"
    "\"2015-05-23 07:30:00\",0,0.512\n"
    "\"2015-05-23 08:00:00\",1,0.510\n"
    "\"2015-05-23 08:30:00\",2,0.507\n";

// Met data every 15 minutes, a minute late at 08:01: the 07:30 row matches exactly, 08:00 the
// nearest within half an interval, 08:30 has no row.
const char* const kMet =
    "time,AirT,RH\n"
    "2015-05-23 07:15,14.0,80\n"
    "2015-05-23 07:30,15.0,70\n"
    "2015-05-23 08:01,16.0,60\n";

ImportedTable imported(const std::string& bytes, bool fillGaps = true) {
  ImportOptions options;
  options.fillGaps = fillGaps;
  ImportResult result = importLoggerFile(bytes, options);
  EXPECT_TRUE(std::holds_alternative<ImportedTable>(result));
  return std::move(std::get<ImportedTable>(result));
}

struct ImportedWindow : ::testing::Test {
  Workspace ds;
  MapSettings settings;
  void SetUp() override {
    ds.dateCol = 7;  // the window's own choice before the import
    ASSERT_FALSE(adoptImport(ds, imported(kProbes), "probes.dat", settings).has_value());
  }
};

TEST_F(ImportedWindow, MarksTimeAndRecordColumnsAndPointsDateAndTimeAtThem) {
  EXPECT_EQ(ds.columns, 5);
  EXPECT_EQ(ds.lines, 3);
  EXPECT_TRUE(ds.fileForeign);
  EXPECT_THAT(ds.doNotConvert, ElementsAre(1, 1, 1, 1, 0));
  EXPECT_THAT(ds.labelForm.rowTexts, ElementsAre("Year", "DOY", "Time", "RECORD", "dT_1"));
  EXPECT_TRUE(ds.saveLabels);
  EXPECT_EQ(ds.dateCol, 2);
  EXPECT_EQ(ds.timeCol, 3);
  // The row times come from the import's own time columns.
  const TimeColumns& tc = ds.timeColumns;
  EXPECT_TRUE(ds.timesFromImport);
  EXPECT_EQ(tc.yearCol, 0);
  EXPECT_EQ(tc.dateCol, 1);
  EXPECT_EQ(tc.timeCol, 2);
  EXPECT_EQ(tc.secondCol, -1);
}

TEST_F(ImportedWindow, JoinsASecondFileOnTimeAndUndoTakesItsColumnsAway) {
  const std::string before = dataFingerprint(ds);
  ds.saveCheck = true;
  auto result = addColumnsFromImport(ds, imported(kMet, false));
  ASSERT_TRUE(std::holds_alternative<JoinReport>(result));
  const JoinReport& report = std::get<JoinReport>(result);
  EXPECT_EQ(report.matchedExactly, 1);
  EXPECT_EQ(report.matchedNearby, 1);
  EXPECT_EQ(report.unmatched, 1);
  EXPECT_EQ(joinReportText(report),
            "2 columns added: AirT, RH.\n1 row matched at the same time, 1 row at the nearest time "
            "within half an interval, 1 row left missing.");
  ASSERT_EQ(ds.columns, 7);
  EXPECT_THAT(ds.labelForm.rowTexts, ElementsAre("Year", "DOY", "Time", "RECORD", "dT_1", "AirT", "RH"));
  // Air temperature and humidity are no probes: "Do not convert" from the join on.
  EXPECT_THAT(ds.doNotConvert, ElementsAre(1, 1, 1, 1, 0, 1, 1));
  EXPECT_EQ(ds.at(1, 5, 0), 15.0);
  EXPECT_EQ(ds.at(1, 6, 1), 60.0);
  EXPECT_EQ(ds.at(1, 5, 2), double(ds.blank));
  EXPECT_FALSE(ds.saveCheck);
  EXPECT_TRUE(ds.undo.valid);

  ds.pane[1].chosen = 6;
  ASSERT_TRUE(undoAddedColumns(ds));
  EXPECT_EQ(dataFingerprint(ds), before);
  EXPECT_EQ(ds.labelForm.rowTexts.size(), 5u);
  EXPECT_EQ(ds.pane[1].chosen, 0);
  EXPECT_FALSE(ds.undo.valid);
  EXPECT_FALSE(undoAddedColumns(ds));  // one level only
}

TEST_F(ImportedWindow, KeepsTheUnitsThroughJoinVpdAndUndoAndAnOpenClearsThem) {
  EXPECT_THAT(ds.units, ElementsAre("", "", "", "RN", "mV"));
  EXPECT_EQ(ds.labels.at(4), "dT_1");
  const char* const met = "time,AirT,RH\n,degC,%\n2015-05-23 07:30,15.0,70\n2015-05-23 08:00,16.0,60\n";
  ASSERT_TRUE(std::holds_alternative<JoinReport>(addColumnsFromImport(ds, imported(met, false))));
  EXPECT_THAT(ds.units, ElementsAre("", "", "", "RN", "mV", "degC", "%"));
  ASSERT_TRUE(undoAddedColumns(ds));
  EXPECT_THAT(ds.units, ElementsAre("", "", "", "RN", "mV"));
  ASSERT_EQ(addVpdToWindow(ds, 4, 4), 5);
  EXPECT_EQ(ds.units.back(), "kPa");
  ASSERT_TRUE(undoAddedColumns(ds));
  EXPECT_EQ(ds.units.size(), 5u);

  // An import without units, and a file read by File > Open, leave none behind.
  ASSERT_FALSE(
      adoptImport(ds, imported("time,v\n2015-05-23 07:30,1\n2015-05-23 07:45,2\n"), "v.csv", settings));
  EXPECT_TRUE(ds.units.empty());
  ASSERT_FALSE(adoptImport(ds, imported(kProbes), "probes.dat", settings).has_value());
  ParsedFile opened;
  ASSERT_TRUE(opened.table.allocate(2, 1, false));
  opened.columns = 2;
  opened.lines = 1;
  opened.labels = {"DOY", "Time"};
  adoptIntoWindow(ds, std::move(opened), "own.txt", settings);
  EXPECT_TRUE(ds.units.empty());
}

TEST(ImportWithUnitsInLabels, LabelsBecomeNameAndUnitAndTheDialogShowsNoSecondUnit) {
  Workspace ds;
  MapSettings settings;
  ASSERT_FALSE(adoptImport(ds, imported(kProbes), "probes.dat", settings, 0, true).has_value());
  EXPECT_THAT(ds.labelForm.rowTexts, ElementsAre("Year", "DOY", "Time", "RECORD (RN)", "dT_1 (mV)"));
  EXPECT_EQ(ds.units.at(4), "mV");
  EXPECT_EQ(columnUnitText(ds, 4), "");
  // Date and Time still find the derived columns, whose labels carry no unit.
  EXPECT_EQ(ds.timeColumns.yearCol, 0);
  const char* const met = "time,AirT\n,degC\n2015-05-23 07:30,15.0\n2015-05-23 08:00,16.0\n";
  ASSERT_TRUE(std::holds_alternative<JoinReport>(addColumnsFromImport(ds, imported(met, false), 0, true)));
  EXPECT_EQ(ds.labelForm.rowTexts.back(), "AirT (degC)");
}

TEST_F(ImportedWindow, AnEditAfterAJoinIsWhatUndoRestores) {
  ASSERT_TRUE(std::holds_alternative<JoinReport>(addColumnsFromImport(ds, imported(kMet, false))));
  ds.curCol = 4;
  ds.selStart = ds.selEnd = 0;
  undoSave(ds, 4);
  EXPECT_FALSE(undoAddedColumns(ds));
  EXPECT_EQ(ds.columns, 7);
}

TEST_F(ImportedWindow, ARefusedJoinLeavesTheDataSetAsItWas) {
  const std::string before = dataFingerprint(ds);
  // Only time columns: nothing to add.
  auto result = addColumnsFromImport(ds, imported("time\n2015-05-23 07:30\n2015-05-23 07:45\n", false));
  EXPECT_TRUE(std::holds_alternative<ReadMessage>(result));
  EXPECT_EQ(dataFingerprint(ds), before);
  EXPECT_EQ(ds.labelForm.rowTexts.size(), 5u);
  EXPECT_FALSE(ds.undo.valid);
}

TEST_F(ImportedWindow, AddsAVpdColumnAsAParameterColumnThatUndoTakesAway) {
  ASSERT_TRUE(std::holds_alternative<JoinReport>(addColumnsFromImport(ds, imported(kMet, false))));
  EXPECT_EQ(guessVpdInputs(ds), std::make_pair(5, 6));
  ASSERT_EQ(addVpdToWindow(ds, 5, 6), 7);
  EXPECT_EQ(ds.labelForm.rowTexts.back(), "VPD_kPa");
  EXPECT_EQ(ds.doNotConvert.back(), 1);
  // e_s(15 C) = 0.6112 exp(17.62 * 15 / 258.12) = 1.701672 kPa; 30 % of it is missing.
  EXPECT_NEAR(ds.at(1, 7, 0), 0.510502, 1e-6);
  EXPECT_EQ(ds.at(1, 7, 2), double(ds.blank));
  ASSERT_TRUE(undoAddedColumns(ds));
  EXPECT_EQ(ds.columns, 7);
  EXPECT_EQ(addVpdToWindow(ds, 5, 99), -1);
  EXPECT_EQ(ds.columns, 7);
}

// Flag columns added again for one more probe: one column appended, one written over; Undo takes
// the new one away and puts back the codes of the one written over.
TEST_F(ImportedWindow, UndoOfFlagColumnsAddedAgainRestoresTheOnesWrittenOver) {
  FakeMessages messages;
  FakeProgress progress;
  RecordingHooks hooks;
  EngineContext ctx{messages, progress, hooks};
  QcResult flags;
  ColumnFlags f;
  f.col = 4;
  f.bits = {2, 0, 0};
  flags.columns = {f};
  ASSERT_TRUE(addFlagColumnsStep(ds, {4}, &flags, nullptr, ctx));
  ASSERT_EQ(ds.columns, 6);
  const std::string before = dataFingerprint(ds);
  ASSERT_TRUE(addFlagColumnsStep(ds, {3, 4}, nullptr, nullptr, ctx));
  ASSERT_EQ(ds.columns, 7);
  EXPECT_EQ(ds.labels.at(6), "RECORD flag");
  EXPECT_EQ(ds.at(1, 5, 0), 0.0);
  ASSERT_TRUE(undoAddedColumns(ds));
  EXPECT_EQ(ds.columns, 6);
  EXPECT_EQ(ds.at(1, 5, 0), 2.0);
  EXPECT_EQ(dataFingerprint(ds), before);
}

TEST(VpdInputGuess, FindsTemperatureAndHumidityByTheirLabels) {
  Workspace ds;
  ds.columns = 4;
  ds.labels = {"DOY", "Tair_C", "rel_humidity", "Ta", ""};
  EXPECT_EQ(guessVpdInputs(ds), std::make_pair(1, 2));
  ds.labels = {"DOY", "Time", "dT", "x", ""};
  EXPECT_EQ(guessVpdInputs(ds), std::make_pair(-1, -1));
}

}  // namespace
}  // namespace xylo::testing
