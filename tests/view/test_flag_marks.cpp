// The strip of flagged and filled rows along the foot of the upper chart: one box per run of
// marked rows, cut to the rows in view.

#include <gtest/gtest.h>

#include "view/chart.h"
#include "view/flag_marks.h"

namespace xylo {
namespace {

// Rows 3..8 in view at two pixels per row (first 3, W 10), the pane 100 pixels high.
Workspace scrolledData() {
  Workspace ds;
  ds.columns = 1;
  ds.lines = 20;
  ds.dataArray.allocate(1, 20);
  ds.paneWidth = 10;
  ds.paneHeight = 100;
  ds.zoomFactor = 2;
  ds.scroll.value = 3;
  return ds;
}

TEST(FlagMarks, OneBoxPerRunOfMarkedRowsInView) {
  const Workspace ds = scrolledData();
  std::vector<uint8_t> flagged(20, 0), filled(20, 0);
  for (int r : {2, 3, 4, 8, 9, 10}) flagged[std::size_t(r)] = 1;  // runs crossing both edges of the view
  filled[6] = 11;
  DrawList out;
  appendRowMarks(ds, flagged, filled, out);
  const DrawList expected = {
      Primitive::box(0, 95, 3, 99, colours::kFlagged),
      Primitive::box(10, 95, 11, 99, colours::kFlagged),
      Primitive::box(6, 90, 7, 94, colours::kFilled),
  };
  EXPECT_EQ(out, expected);
}

TEST(FlagMarks, NothingWithoutMarksOrBeyondThem) {
  const Workspace ds = scrolledData();
  DrawList out;
  appendRowMarks(ds, {}, std::vector<uint8_t>(5, 1), out);  // marks end before the last row in view
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], Primitive::box(0, 90, 3, 94, colours::kFilled));
}

// Days of rows 0..4, 5..6 and 7..19: the first and last marked for column 0, the middle one for
// column 1. Each marked day of column 0 is cut to the rows in view, on the third strip.
TEST(FlagMarks, DtmaxJumpDaysOfTheColumnInView) {
  const Workspace ds = scrolledData();
  DailyTable table;
  table.days = {RowDay{.number = 0, .first = 0, .last = 4}, RowDay{.number = 1, .first = 5, .last = 6},
                RowDay{.number = 2, .first = 7, .last = 19}};
  table.rows = {DailyDtmax{.col = 0, .day = 0, .value = 1, .jump = true},
                DailyDtmax{.col = 0, .day = 1, .value = 1},
                DailyDtmax{.col = 0, .day = 2, .value = 1, .jump = true},
                DailyDtmax{.col = 1, .day = 1, .value = 1, .jump = true}};
  DrawList out;
  appendDtmaxJumps(ds, table, 0, out);
  const DrawList expected = {
      Primitive::box(0, 85, 3, 89, colours::kDtmaxJump),
      Primitive::box(8, 85, 11, 89, colours::kDtmaxJump),
  };
  EXPECT_EQ(out, expected);
  // A table of another series, with days beyond the rows, draws nothing.
  table.days[2].last = 20;
  out.clear();
  appendDtmaxJumps(ds, table, 0, out);
  EXPECT_TRUE(out.empty());
}

// Row 5 filled and row 6 selected: the step to row 5 turns green, the selected one stays red.
TEST(FlagMarks, FilledRowsInTheirOwnColourOnTheDataLine) {
  Workspace ds = scrolledData();
  for (int32_t r = 0; r < 20; ++r) ds.at(kUnconverted, 0, r) = 1 + r % 3;
  ds.pane[0].enabled = true;
  ds.pane[0].chosen = 0;
  ds.selStart = 5;
  ds.selEnd = 6;
  DrawList list;
  redraw(ds, 0, true, NumberLocale::english(), list);
  std::vector<uint8_t> filled(20, 0);
  filled[5] = filled[6] = 21;
  colourFilledRows(ds, filled, list);
  std::vector<Rgb> line;
  for (std::size_t i = list.size() - 6; i < list.size(); ++i) line.push_back(list[i].colour);  // rows 3..8
  EXPECT_EQ(line, (std::vector<Rgb>{colours::kBlack, colours::kBlack, colours::kFilled, colours::kRed,
                                    colours::kBlack, colours::kBlack}));
}

}  // namespace
}  // namespace xylo
