// The column labels dialog as it is loaded, on opening a file and on opening the dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/label_dialog.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::MapSettings;

TEST(LoadLabelsDialog, RowsFromTheLabelsAndFieldsWithThisDialogsDefaults) {
  Workspace ds;
  ds.columns = 3;
  ds.labels = {"DOY", "Time", ""};  // fewer labels than columns: the rest start empty
  loadLabelsDialog(ds, MapSettings());
  const LabelDialogState& f = ds.labelForm;
  EXPECT_TRUE(ds.rolesLoaded);
  EXPECT_EQ(f.rowTexts, (std::vector<std::string>{"DOY", "Time", ""}));
  EXPECT_EQ(ds.doNotConvert, (std::vector<char>{0, 0, 0}));
  EXPECT_FALSE(ds.saveLabels);
  // VPD column 11 lies outside the 3 columns and no label starts with "VPD".
  EXPECT_FALSE(f.vpdPreProcess);
  EXPECT_EQ(f.vpdText, "11");
  EXPECT_EQ(f.parText, "3");
  EXPECT_EQ(f.vpdLimitText, "0.05");
  EXPECT_EQ(f.parLimitText, "0.01");
  EXPECT_EQ(f.lullTimeText, "3");
}

TEST(LoadLabelsDialog, FieldsFromTheSettingsStore) {
  Workspace ds;
  ds.columns = 1;
  ds.labels = {"a", ""};
  MapSettings store;
  store.values = {{"VPD", "5"}, {"PAR", "6"}, {"VPDlimit", "0.2"}, {"PARlimit", "0.3"}, {"lullTime", "8"}};
  loadLabelsDialog(ds, store);
  EXPECT_EQ(ds.labelForm.vpdText, "5");
  EXPECT_EQ(ds.labelForm.parText, "6");
  EXPECT_EQ(ds.labelForm.vpdLimitText, "0.2");
  EXPECT_EQ(ds.labelForm.parLimitText, "0.3");
  EXPECT_EQ(ds.labelForm.lullTimeText, "8");
  EXPECT_TRUE(store.writes.empty());  // the dialog never writes the store
}

TEST(LoadLabelsDialog, VpdAndParColumnsOutsideTheTableAreGuessedFromTheLabels) {
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    const char* vpd;  // stored
    const char* par;
    const char* vpdAfter;
    const char* parAfter;
    bool vpdPreProcess;  // only for the stored columns: a guess is never ticked
  } cases[] = {
      {"stored_columns_fit", {"DOY", "vpd", "PAR", "S1"}, "1", "4", "1", "4", true},
      {"both_guessed", {"DOY", "S1", "Rg_Avg", "vpd_kPa", "VPD2"}, "11", "30", "4", "3", false},
      {"par_prefixes_in_order_of_columns", {"Rad", "SR01", "PARx", "VPD"}, "11", "0", "4", "1", false},
      {"sr_in_any_case", {"sr", "Vpd"}, "11", "3", "2", "1", false},
      {"no_vpd_label", {"DOY", "PAR", "S1"}, "11", "9", "11", "2", false},
      {"no_par_label", {"VPD", "S1", "S2"}, "11", "-1", "1", "-1", false},
      {"text_that_is_no_number", {"VPD", "PAR"}, "x", "2", "1", "2", false},
      {"label_shorter_than_prefix", {"V", "P", "R"}, "11", "30", "11", "30", false},
      // One stored column outside the table: both are taken from the labels where they can be.
      {"one_outside_guesses_both", {"VPD", "S1", "PAR"}, "2", "11", "1", "3", false},
      {"no_label_keeps_a_column_that_fits", {"VPD", "S1", "S2"}, "11", "3", "1", "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ds;
    ds.columns = int16_t(c.labels.size());
    ds.labels = c.labels;
    ds.labels.emplace_back();
    MapSettings store;
    store.values = {{"VPD", c.vpd}, {"PAR", c.par}};
    loadLabelsDialog(ds, store);
    EXPECT_EQ(ds.labelForm.vpdText, c.vpdAfter);
    EXPECT_EQ(ds.labelForm.parText, c.parAfter);
    EXPECT_EQ(ds.labelForm.vpdPreProcess, c.vpdPreProcess);
  }
}

TEST(ColumnUnitText, TheFilesUnitUnlessTheLabelCarriesIt) {
  Workspace ds;
  ds.columns = 6;
  ds.labels = {"Year", "dT_1", "dT_2 (mV)", "T (C)", "RH", "x", ""};
  ds.units = {"", "mV", "mV", "degC", "%", "W/m^2"};
  ds.labels.resize(5);  // the last column has no label read
  const std::vector<std::string> shown = {"", "mV", "", "degC", "%", "W/m^2"};
  for (std::size_t c = 0; c < shown.size(); ++c) EXPECT_EQ(columnUnitText(ds, c), shown[c]) << c;
  EXPECT_EQ(columnUnitText(ds, 6), "");  // beyond the table
  ds.units.clear();                      // a file read by File > Open
  EXPECT_EQ(columnUnitText(ds, 1), "");
}

TEST(TakeRolesFromFile, ChecksTheFlaggedRowsAndSaveLabels) {
  Series series;
  series.rolesLoaded = true;
  series.doNotConvert = {0, 0, 0};
  takeRolesFromFile(series, {1, 0, 1, 1}, false);  // a flag beyond the rows is ignored
  EXPECT_EQ(series.doNotConvert, (std::vector<char>{1, 0, 1}));
  EXPECT_FALSE(series.saveLabels);
  takeRolesFromFile(series, {}, true);
  EXPECT_EQ(series.doNotConvert, (std::vector<char>{1, 0, 1}));
  EXPECT_TRUE(series.saveLabels);
}

}  // namespace
}  // namespace xylo
