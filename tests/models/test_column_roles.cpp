// The column labels dialog's logic: typing and Cancel, the field checks and OK.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "models/column_roles.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::FakeMessages;
using testing::MapSettings;
using testing::RecordingContext;

// Joins a workspace to the recording context. Tests pass ctx to acceptLabelsDialog and then read
// from messages what it reported.
struct Window : RecordingContext {
  Workspace ds;
};

// Day, VPD, PAR and one sensor over 60 rows. VPD and PAR are low on rows 20..45 and the sensor
// peaks at row 30 inside that lull.
void fillLoggerData(Workspace& ds) {
  ds.columns = 4;
  ds.lines = 60;
  // A failed ASSERT returns from this helper only, not from the caller, and it compiles only
  // because the function returns void.
  ASSERT_TRUE(ds.dataArray.allocate(4, 60));
  ds.labels = {"DOY", "VPD", "PAR", "probe", ""};
  for (int32_t r = 0; r < 60; ++r) {
    // The lull covers 26 rows, both ends included. Its VPD of 0.01 and PAR of 0 stay under the
    // limits of 0.1 and 0.01 that the detection test types in.
    const bool lull = r >= 20 && r <= 45;
    ds.at(kUnconverted, 0, r) = 152;
    ds.at(kUnconverted, 1, r) = lull ? 0.01 : 1.5;
    ds.at(kUnconverted, 2, r) = lull ? 0.0 : 800;
    // The reading is 2.0 at row 30 and falls by 0.01 per row on either side, 1.99 at row 29 for
    // example, so the maximum is unique.
    ds.at(kUnconverted, 3, r) = 2.0 - 0.01 * (r > 30 ? r - 30 : 30 - r);
    for (int c = 0; c < 4; ++c) {
      // Baseline and converted values start out blank, so the data holds readings only.
      ds.at(kBaseline, c, r) = ds.blank;
      ds.at(kConverted, c, r) = ds.blank;
    }
  }
}

TEST(LabelsDialogTexts, TypingChecksSaveLabelsAndCancelRestoresTheTextsButNotThatBox) {
  Workspace ds;
  ds.columns = 2;
  ds.labels = {"DOY", "probe", ""};
  loadLabelsDialog(ds, MapSettings());
  // This tick and the one below are changed after the load to show that Cancel leaves both as the
  // user set them.
  ds.doNotConvert[0] = 1;
  ds.labelForm.vpdPreProcess = false;

  // Rows count from 1, so row 2 is labels[1]. With two columns, rows 0 and 3 are both outside and
  // must change nothing.
  setLabelRowText(ds, 2, "sap 1");
  EXPECT_TRUE(ds.saveLabels);
  setLabelRowText(ds, 3, "no such row");  // ignored
  setLabelRowText(ds, 0, "no such row");
  EXPECT_EQ(ds.labelForm.rowTexts, (std::vector<std::string>{"DOY", "sap 1"}));

  cancelLabelsDialog(ds);
  EXPECT_EQ(ds.labelForm.rowTexts, (std::vector<std::string>{"DOY", "probe"}));
  // Typing switched saveLabels on, and Cancel does not switch it back although the text itself is
  // restored.
  EXPECT_TRUE(ds.saveLabels);
  EXPECT_EQ(ds.doNotConvert[0], 1);
  EXPECT_FALSE(ds.labelForm.vpdPreProcess);
}

// Counterpart of the test above: Cancel alone must not set saveLabels.
TEST(LabelsDialogTexts, CancelWithoutChangesLeavesSaveLabelsUnchecked) {
  Workspace ds;
  ds.columns = 2;
  ds.labels = {"DOY", "probe", ""};
  loadLabelsDialog(ds, MapSettings());
  cancelLabelsDialog(ds);
  EXPECT_FALSE(ds.saveLabels);
}

// Column fields are read by their leading number and then rounded: "3x" is 3, "0.4" becomes 0 and
// "12.6" becomes 13, the last two outside 1 to 12. The limits are stricter: a decimal comma, an
// unfinished exponent or an overflow such as "1e999" is refused.
TEST(ValidateDetectionFields, ColumnsWithinTheDataAndLimitsThatAreNumbers) {
  struct Case {
    const char* vpd;
    const char* par;
    const char* vpdLimit;
    const char* parLimit;
    const char* lull;
    const char* message;  // empty: accepted
  } const cases[] = {
      {"11", "3", "0.05", "0.01", "3", ""},
      {"1", "12", "-0.5", "1e-3", "0", ""},        // the first and the last column
      {" 2.5", "3x", "+.5", " 0.01 ", "2.6", ""},  // leading-number rule for the columns
      {"13", "3", "0.05", "0.01", "3", "The VPD column must be a column number from 1 to 12."},
      {"0", "3", "0.05", "0.01", "3", "The VPD column must be a column number from 1 to 12."},
      {"VPD", "3", "0.05", "0.01", "3", "The VPD column must be a column number from 1 to 12."},
      {"0.4", "3", "0.05", "0.01", "3", "The VPD column must be a column number from 1 to 12."},
      {"11", "12.6", "0.05", "0.01", "3", "The PAR column must be a column number from 1 to 12."},
      {"11", "-1", "0.05", "0.01", "3", "The PAR column must be a column number from 1 to 12."},
      {"11", "3", "0,05", "0.01", "3", "The VPD limit must be a number."},
      {"11", "3", "", "0.01", "3", "The VPD limit must be a number."},
      {"11", "3", "0.05", "low", "3", "The PAR limit must be a number."},
      {"11", "3", "0.05", "1e", "3", "The PAR limit must be a number."},
      {"11", "3", "0.05", "1e999", "3", "The PAR limit must be a number."},
      {"11", "3", "0.05", "0.01", "three", "The minimum time intervals must be a whole number of 0 or more."},
      {"11", "3", "0.05", "0.01", "-1", "The minimum time intervals must be a whole number of 0 or more."},
      {"11", "3", "0.05", "0.01", "3e12", "The minimum time intervals must be a whole number of 0 or more."},
  };
  for (const Case& c : cases) {
    Workspace ds;
    // The upper bound in the column messages comes from this count.
    ds.columns = 12;
    ds.labelForm.vpdText = c.vpd;
    ds.labelForm.parText = c.par;
    ds.labelForm.vpdLimitText = c.vpdLimit;
    ds.labelForm.parLimitText = c.parLimit;
    ds.labelForm.lullTimeText = c.lull;
    FakeMessages messages;
    const bool expected = std::string(c.message).empty();
    EXPECT_EQ(validateDetectionFields(ds, messages), expected)
        << c.vpd << " " << c.par << " " << c.vpdLimit << " " << c.parLimit << " " << c.lull;
    if (expected) {
      EXPECT_TRUE(messages.calls.empty());
    } else {
      // Each refused case breaks a single field, so exactly one message is due. The assertion also
      // guards the indexing below.
      ASSERT_EQ(messages.calls.size(), 1u);
      EXPECT_EQ(messages.calls[0].text, c.message);
      EXPECT_EQ(messages.calls[0].title, "Xylotrace");
    }
  }
}

// The logger data in a window whose labels dialog was just loaded.
class AcceptLabelsDialog : public ::testing::Test {
protected:
  void SetUp() override {
    // The data must be there before the load, which fills the dialog's fields from the workspace.
    fillLoggerData(w.ds);
    loadLabelsDialog(w.ds, MapSettings());
    // The user ticks "VPD pre-process": the load leaves it off for columns it only guessed.
    w.ds.labelForm.vpdPreProcess = true;
  }
  // The framework builds a new fixture for each test, so changes to this window do not carry over.
  Window w;
};

TEST_F(AcceptLabelsDialog, WithoutVpdPreProcessTheWindowGoesToLineMode) {
  w.ds.labelForm.vpdPreProcess = false;
  w.ds.labelForm.vpdText = "99";  // not checked when nothing runs
  // Starts in the opposite mode, so that the switch to line mode is visible.
  w.ds.automaticMode = true;
  EXPECT_TRUE(acceptLabelsDialog(w.ds, w.ctx));
  EXPECT_FALSE(w.ds.automaticMode);
  EXPECT_TRUE(w.ds.lineMode);
  EXPECT_TRUE(w.ds.Sloppy);
  EXPECT_FALSE(w.ds.saveCheck);
  EXPECT_TRUE(w.messages.calls.empty());
  // Column indexes are stored from 0, so 10 is the untouched default that the dialog shows as 11.
  EXPECT_EQ(w.ds.vpdCol, 10);  // untouched
}

TEST_F(AcceptLabelsDialog, WithVpdPreProcessTheFieldsAreStoredAndTheDetectionRuns) {
  // The three columns that are not sensors are ticked, which leaves 4 - 3 = 1 sensor.
  w.ds.doNotConvert = {1, 1, 1, 0};
  w.ds.labelForm.vpdText = "2";
  w.ds.labelForm.parText = "3.5";  // 2.5 after the minus one: halves to the even 2
  w.ds.labelForm.vpdLimitText = "0.1";
  w.ds.labelForm.parLimitText = "0.01";
  w.ds.labelForm.lullTimeText = "2.5";  // halves to the even 2
  // Both flags start on, so the checks below prove that a successful detection clears them.
  w.ds.lineMode = w.ds.Sloppy = true;
  ASSERT_TRUE(acceptLabelsDialog(w.ds, w.ctx)) << (w.messages.calls.empty() ? "" : w.messages.calls[0].text);
  EXPECT_TRUE(w.ds.automaticMode);
  EXPECT_FALSE(w.ds.lineMode);
  EXPECT_FALSE(w.ds.Sloppy);
  EXPECT_FALSE(w.ds.saveCheck);
  EXPECT_EQ(w.ds.vpdCol, 1);
  EXPECT_EQ(w.ds.parCol, 2);
  // The limits are compared as floats, because 0.1f and the double 0.1 are different values.
  EXPECT_EQ(w.ds.vpdLimit, 0.1f);
  EXPECT_EQ(w.ds.parLimit, 0.01f);
  EXPECT_EQ(w.ds.lullTime, 2);
  EXPECT_EQ(w.ds.sensors, 1);  // columns minus checked rows
  // sensorCol counts columns from 1, unlike vpdCol and parCol: the probe at index 3 is listed as
  // 4. The first argument of points.at is the position in this list, not the data column.
  ASSERT_EQ(w.ds.points.sensorCol, std::vector<int32_t>{4});
  // The sensor's reading peaks at row 30 inside the lull: that row is its baseline point.
  EXPECT_TRUE(w.ds.points.at(0, 30));
  EXPECT_FALSE(w.ds.points.at(0, 29));
}

TEST_F(AcceptLabelsDialog, ARefusedFieldRunsNothing) {
  w.ds.labelForm.vpdText = "11";  // only 4 columns
  EXPECT_FALSE(acceptLabelsDialog(w.ds, w.ctx));
  ASSERT_EQ(w.messages.calls.size(), 1u);
  EXPECT_EQ(w.messages.calls[0].text, "The VPD column must be a column number from 1 to 4.");
  EXPECT_FALSE(w.ds.automaticMode);
  // saveCheck is cleared only on the accepted paths, so here it must still be set.
  EXPECT_TRUE(w.ds.saveCheck);
  EXPECT_EQ(w.ds.vpdCol, 10);
  EXPECT_TRUE(w.ds.points.sensorCol.empty());
  EXPECT_EQ(w.ds.labelForm.vpdText, "11");  // what was typed stays
}

TEST_F(AcceptLabelsDialog, ADetectionThatRefusesLeavesTheWindowInItsMode) {
  // All fields pass validation here, so the refusal comes from the detection itself.
  w.ds.labelForm.vpdText = "2";
  w.ds.labelForm.parText = "3";
  w.ds.labelForm.lullTimeText = "59";  // 60 rows are fewer than 59 + 2
  w.ds.lineMode = w.ds.Sloppy = true;
  EXPECT_FALSE(acceptLabelsDialog(w.ds, w.ctx));
  EXPECT_EQ(w.messages.calls.size(), 1u);
  EXPECT_FALSE(w.ds.automaticMode);
  EXPECT_TRUE(w.ds.lineMode);
  EXPECT_TRUE(w.ds.Sloppy);
  // The typed values must not remain after a refused detection: vpdCol is still 10 rather than 1,
  // and lullTime still 3 rather than 59.
  EXPECT_EQ(w.ds.vpdCol, 10);
  EXPECT_EQ(w.ds.lullTime, 3);
}

}  // namespace
}  // namespace xylo
