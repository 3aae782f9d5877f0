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
  DataSet ds;
  ds.columns = 3;
  ds.labels = {"DOY", "Time", ""};  // fewer labels than columns: the rest start empty
  loadLabelsDialog(ds, MapSettings());
  const LabelDialogState& f = ds.labelForm;
  EXPECT_TRUE(f.loaded);
  EXPECT_EQ(f.rowTexts, (std::vector<std::string>{"DOY", "Time", ""}));
  EXPECT_EQ(f.checks, (std::vector<char>{0, 0, 0}));
  EXPECT_FALSE(f.saveBox);
  EXPECT_TRUE(f.turboCheck);
  EXPECT_EQ(f.vpdText, "11");
  EXPECT_EQ(f.parText, "3");
  EXPECT_EQ(f.vpdLimitText, "0.05");
  EXPECT_EQ(f.parLimitText, "0.01");
  EXPECT_EQ(f.lullTimeText, "3");
}

TEST(LoadLabelsDialog, FieldsFromTheSettingsStore) {
  DataSet ds;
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

}  // namespace
}  // namespace xylo
