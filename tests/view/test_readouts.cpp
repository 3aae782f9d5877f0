// Column choice, the column lists and the value readouts.

#include <gtest/gtest.h>

#include "view/readouts.h"
#include "view_test_support.h"

namespace xylo {
namespace {

using Calls = std::vector<std::string>;

// Four columns: readings, a reading column in thousands, day of year, time of day.
struct Readouts : testing::ViewTest {
  void SetUp() override {
    // Readings grow by 1 per row and times by 0.5, so a readout's text tells which row it came
    // from. The day is 152 in every row.
    testing::makeData(ds, 4, 20, [](int c, int32_t r) {
      switch (c) {
        case 0:
          return 0.45123 + r;
        // The fifth decimal makes the cut to four visible: 0.45123 shows as 0.4512.
        case 1:
          return 12000.5 + r;
        case 2:
          return 152.0;
        default:
          return 13.5 + r / 2.0;
      }
    });
    // These column numbers count from 1, unlike curCol and the series index: 3 is the day column
    // at index 2, 4 the time column at index 3.
    ds.dateCol = 3;
    ds.timeCol = 4;
  }
};

TEST_F(Readouts, SelectionReadoutsInTheLocaleForms) {
  ds.selStart = 0;
  ds.selEnd = 3;
  updateCues(f.ctx);
  // A reference, so the checks after the second updateCues see the new texts.
  const auto& t = f.ctx.readouts;
  EXPECT_EQ(t.slLabel, "0.4512");
  EXPECT_EQ(t.ldLabel, "152");
  EXPECT_EQ(t.ltLabel, "13.5");
  EXPECT_EQ(t.srLabel, "3.4512");
  // The right-hand texts come from selEnd: row 3 gives 13.5 + 3 / 2 = 15, shown without trailing
  // zeros.
  EXPECT_EQ(t.rtLabel, "15");
  EXPECT_EQ(f.host.take(), (Calls{"readouts"}));

  ds.curCol = 1;
  f.engine.locale = NumberLocale::german();
  updateCues(f.ctx);
  EXPECT_EQ(t.slLabel, "12.000,5000");
  EXPECT_EQ(t.ltLabel, "13,5");
}

TEST_F(Readouts, SelectionOutsideTheDataKeepsTheTexts) {
  f.ctx.readouts.slLabel = "kept";
  // A reversed range, a start before row 0, and an end at 20, one past the last row 19. Each must
  // leave the text alone and send nothing to the host.
  for (auto [a, b] : {std::pair{5, 4}, {-1, 3}, {0, 20}}) {
    ds.selStart = a;
    ds.selEnd = b;
    updateCues(f.ctx);
    EXPECT_EQ(f.ctx.readouts.slLabel, "kept") << a << ".." << b;
  }
  EXPECT_TRUE(f.host.calls.empty());
}

TEST_F(Readouts, PointerReadouts) {
  ds.at(kBaseline, 0, 2) = 1850;
  ds.at(kConverted, 0, 2) = ds.blank;
  // One row is read from three series: unconverted, baseline and converted.
  showPointerReadouts(f.ctx, 2);
  const auto& t = f.ctx.readouts;
  EXPECT_EQ(t.inLabel, "2.4512");
  EXPECT_EQ(t.baseLabel, "1,850.0000");
  EXPECT_EQ(t.outLabel, "99,999.0000");  // a blank shows as the number it is
  EXPECT_EQ(t.dateLabel, "152");
  EXPECT_EQ(t.timeLabel, "14.5");
  showPointerReadouts(f.ctx, 500);  // beyond the data: the last row
  EXPECT_EQ(t.inLabel, "19.4512");
}

TEST_F(Readouts, DateOrTimeColumnOutsideTheDataShowsNothing) {
  // With four columns the valid numbers are 1 to 4, so 0 and 5 are the nearest misses on either
  // side. The reading must still appear, as it does not depend on these columns.
  for (int16_t col : {int16_t(0), int16_t(-3), int16_t(5), int16_t(300)}) {
    ds.dateCol = col;
    ds.timeCol = col;
    ds.selStart = 1;
    ds.selEnd = 2;
    updateCues(f.ctx);
    showPointerReadouts(f.ctx, 1);
    const auto& t = f.ctx.readouts;
    EXPECT_EQ(t.ldLabel, "") << col;
    EXPECT_EQ(t.rtLabel, "") << col;
    EXPECT_EQ(t.dateLabel, "") << col;
    EXPECT_EQ(t.timeLabel, "") << col;
    EXPECT_EQ(t.slLabel, "1.4512") << col;
  }
}

TEST_F(Readouts, NoCurrentColumnShowsNothing) {
  // Only the reading needs a current column; the day comes from its own column and still shows.
  ds.curCol = -1;
  ds.selStart = ds.selEnd = 1;
  updateCues(f.ctx);
  EXPECT_EQ(f.ctx.readouts.slLabel, "");
  EXPECT_EQ(f.ctx.readouts.ldLabel, "152");
}

TEST_F(Readouts, ChoosingTheUpperColumn) {
  ds.haveLabelForm = true;
  ds.rolesLoaded = true;
  // Columns 2 and 3 are marked as not to be converted, hence "convert 0" for column 2 and "convert
  // 1" for column 1 below.
  ds.doNotConvert = {0, 0, 1, 1};
  ds.pane[0].enabled = false;
  ds.pane[0].chosen = 2;
  paneColumnChosen(f.ctx, 0);
  EXPECT_EQ(ds.curCol, 2);
  EXPECT_TRUE(ds.scroll.visible);
  EXPECT_TRUE(ds.pane[0].enabled);
  EXPECT_EQ(f.host.take(), (Calls{"range", "pane 0", "redraw 0 1", "convert 0", "focus", "readouts"}));
  ds.pane[0].chosen = 1;
  paneColumnChosen(f.ctx, 0);
  EXPECT_EQ(f.host.only("convert"), (Calls{"convert 1"}));
}

TEST_F(Readouts, ChoosingTheLowerColumnLeavesTheCurrentColumn) {
  ds.pane[1].chosen = 3;
  paneColumnChosen(f.ctx, 1);
  EXPECT_EQ(ds.curCol, 0);
  EXPECT_EQ(f.host.take(), (Calls{"range", "redraw 1 1"}));
}

TEST_F(Readouts, NoChoiceOnlySetsTheCurrentColumn) {
  ds.pane[0].chosen = -1;
  paneColumnChosen(f.ctx, 0);
  EXPECT_EQ(ds.curCol, -1);
  EXPECT_TRUE(f.host.calls.empty());
}

TEST_F(Readouts, AutomaticModeChoiceFindsTheSensorAndClearsThePick) {
  ds.automaticMode = true;
  ds.sensors = 2;
  // Sensor columns count from 1 while the choice counts from 0: choice 1 is column number 2, held
  // by sensor 1. Choice 3 is number 4, which no sensor has, so the result is -1.
  ds.points.sensorCol = {1, 2};
  for (auto [chosen, sensor] : {std::pair{1, 1}, {0, 0}, {3, -1}}) {
    // Set again in each round, so that every -1 below comes from that round's choice.
    ds.pickRow = ds.grabRow = ds.dragRow = ds.dropRow = 5;
    ds.pane[0].chosen = chosen;
    paneColumnChosen(f.ctx, 0);
    EXPECT_EQ(ds.curSensor, sensor) << chosen;
    EXPECT_EQ(ds.pickRow, -1);
    EXPECT_EQ(ds.grabRow, -1);
    EXPECT_EQ(ds.dragRow, -1);
    EXPECT_EQ(ds.dropRow, -1);
  }
}

TEST_F(Readouts, ListItemsAreLabelsOrNumbers) {
  EXPECT_EQ(columnListItems(ds), (std::vector<std::string>{"col1", "col2", "col3", "col4"}));
  ds.showLabels = false;
  showLabelsClicked(f.ctx);
  EXPECT_EQ(columnListItems(ds), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(f.host.take(), (Calls{"lists"}));

  ds.labelForm.rowTexts = {"DOY", "Time", "VPD", "S1"};
  updateLabels(f.ctx);
  EXPECT_EQ(ds.labels[2], "VPD");
  EXPECT_EQ(ds.labels.size(), 5u);  // the extra empty element stays
  // The dialog's labels go into both lists even while "show" is unchecked.
  EXPECT_EQ(columnListItems(ds), (std::vector<std::string>{"DOY", "Time", "VPD", "S1"}));
  EXPECT_EQ(f.host.take(), (Calls{"lists"}));
  showLabelsClicked(f.ctx);  // still unchecked: the numbers again
  EXPECT_EQ(columnListItems(ds), (std::vector<std::string>{"1", "2", "3", "4"}));
  ds.showLabels = true;
  showLabelsClicked(f.ctx);
  EXPECT_EQ(columnListItems(ds), (std::vector<std::string>{"DOY", "Time", "VPD", "S1"}));

  // A column without a label falls back to its own number, counted from 1, so the list keeps one
  // item per column.
  ds.labels = {"a"};  // fewer labels than columns
  EXPECT_EQ(columnListItems(ds), (std::vector<std::string>{"a", "2", "3", "4"}));
}

}  // namespace
}  // namespace xylo
