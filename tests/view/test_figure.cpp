// The figure of the two panes: its mapping of rows and values, the data line broken at blanks,
// the baseline cut at the frame, the value ticks, the window's figure and the size text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view/figure.h"
#include "view_test_support.h"

namespace xylo {
namespace {

constexpr double B = 99999;

FigureRequest request(int32_t first, int32_t last) {
  FigureRequest f;
  f.first = first;
  f.last = last;
  f.column[0] = 0;
  f.column[1] = 1;
  return f;
}

// The data line of the upper pane: the Move and LineTo steps after its last PenWidth before the
// lower pane's frame.
std::vector<std::string> dataSteps(const DrawList& list, Rgb colour) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Primitive& p = list[i];
    const bool next =
        i + 1 < list.size() && list[i + 1].kind == Primitive::LineTo && list[i + 1].colour == colour;
    if ((p.kind == Primitive::Move && next) || (p.kind == Primitive::LineTo && p.colour == colour))
      out.push_back(p.kind == Primitive::Move ? "M" : "L");
  }
  return out;
}

TEST(Figure, MapsTheRowsAcrossAndTheValuesUpEachPane) {
  Workspace ds;
  testing::makeReadings(ds, {1, 3, 2, 5, 4}, 2);
  const FigureRequest f = request(0, 4);
  const FigureLayout l = figureLayout(ds, f);
  EXPECT_FLOAT_EQ(l.xOfRow(0), l.pane[0].left);
  EXPECT_FLOAT_EQ(l.xOfRow(4), l.pane[0].right);
  // Fitted limits: the visible 1 .. 5 with a twentieth of the range to spare on each side.
  EXPECT_DOUBLE_EQ(l.pane[0].lo, 0.8);
  EXPECT_DOUBLE_EQ(l.pane[0].hi, 5.2);
  EXPECT_FLOAT_EQ(l.yOfValue(0, 0.8), l.pane[0].bottom);
  EXPECT_FLOAT_EQ(l.yOfValue(0, 5.2), l.pane[0].top);
  // The panes are the same size, one above the other, inside the canvas; the axis under the lower.
  EXPECT_FLOAT_EQ(l.pane[0].bottom - l.pane[0].top, l.pane[1].bottom - l.pane[1].top);
  EXPECT_LT(l.pane[0].bottom, l.pane[1].top);
  EXPECT_FLOAT_EQ(l.axisTop, l.pane[1].bottom);
  EXPECT_LT(l.axisTop + 2 * f.textHeight, f.height);
}

TEST(Figure, TypedLimitsAreKeptAsTheyAre) {
  Workspace ds;
  testing::makeReadings(ds, {1, 3, 2}, 2);
  FigureRequest f = request(0, 2);
  f.lo[0] = 0;
  f.hi[0] = 10;
  const FigureLayout l = figureLayout(ds, f);
  EXPECT_EQ(l.pane[0].lo, 0);
  EXPECT_EQ(l.pane[0].hi, 10);
}

TEST(Figure, ABlankBreaksTheDataLine) {
  Workspace ds;
  testing::makeReadings(ds, {1, 2, B, 4, 5, 6}, 2);
  FigureRequest f = request(0, 5);
  f.column[1] = -1;
  DrawList out;
  figurePrimitives(ds, f, figureLayout(ds, f), out);
  EXPECT_EQ(dataSteps(out, colours::kBlack), (std::vector<std::string>{"M", "L", "M", "L", "L"}));
  for (const Primitive& p : out) EXPECT_NE(p.colour, colours::kRed);  // the selection is left out
}

TEST(Figure, BaselineIsCutAtTheFrame) {
  Workspace ds;
  testing::makeReadings(ds, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2);
  testing::makeSensorPoints(ds, {0, 5, 10});
  FigureRequest f = request(2, 8);
  f.sensor = 0;
  const FigureLayout l = figureLayout(ds, f);
  DrawList out;
  figurePrimitives(ds, f, l, out);
  std::vector<Primitive> red;
  for (const Primitive& p : out)
    if (((p.kind == Primitive::LineTo && p.colour == okabeIto::kVermillion) || p.kind == Primitive::Circle) &&
        p.y1 >= l.pane[0].top)  // the legend's samples lie above the pane
      red.push_back(p);
  ASSERT_EQ(red.size(), 3u);  // two pieces of line and the one point inside
  // From the left edge (row 2, on the line from row 0 to 5) to row 5, then on to the right edge.
  EXPECT_FLOAT_EQ(red[0].x1, l.xOfRow(5));
  EXPECT_FLOAT_EQ(red[1].x1, l.xOfRow(8));
  EXPECT_FLOAT_EQ(red[1].y1, l.yOfValue(0, 8));
  EXPECT_EQ(red[2].kind, Primitive::Circle);
  EXPECT_FLOAT_EQ(red[2].x1, l.xOfRow(5));
}

// The texts of the legend line, in order.
std::vector<std::string> legendTexts(const DrawList& out, const FigureLayout& l) {
  std::vector<std::string> texts;
  for (const Primitive& p : out)
    if (p.kind == Primitive::Text && p.y1 == l.legendTop) texts.push_back(out.textOf(p));
  return texts;
}

TEST(Figure, LegendNamesWhatTheUpperPaneDraws) {
  Workspace ds;
  testing::makeReadings(ds, {1, 2, 3, 4, 5, 6}, 3);
  FigureRequest f = request(0, 5);
  {
    const FigureLayout l = figureLayout(ds, f);
    DrawList out;
    figurePrimitives(ds, f, l, out);
    EXPECT_EQ(legendTexts(out, l), (std::vector<std::string>{"Readings"}));
    EXPECT_LT(l.legendTop, l.pane[0].top);
  }
  // Baseline points, and a flag column that marks row 1 flagged (a rule's code) and row 3 filled.
  testing::makeSensorPoints(ds, {0, 5});
  ds.labels = {"TC1", "B", "TC1 flag", ""};
  for (int32_t r = 0; r < 6; ++r) ds.at(kUnconverted, 2, r) = r == 1 ? 2 : r == 3 ? 11 : 0;
  f.sensor = 0;
  const FigureLayout l = figureLayout(ds, f);
  DrawList out;
  figurePrimitives(ds, f, l, out);
  EXPECT_EQ(legendTexts(out, l), (std::vector<std::string>{"Readings", "Baseline", "Baseline points",
                                                           "Filled values", "Flagged rows"}));
  std::vector<Primitive> filled, flagged;
  for (const Primitive& p : out) {
    if (p.y1 < l.pane[0].top) continue;  // the legend's samples
    if (p.kind == Primitive::Circle && p.colour == okabeIto::kSkyBlue) filled.push_back(p);
    if (p.kind == Primitive::Line && p.colour == okabeIto::kOrange) flagged.push_back(p);
  }
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_FLOAT_EQ(filled[0].x1, l.xOfRow(3));
  EXPECT_FLOAT_EQ(filled[0].y1, l.yOfValue(0, 4));
  ASSERT_EQ(flagged.size(), 1u);
  EXPECT_FLOAT_EQ(flagged[0].x1, l.xOfRow(1));
  EXPECT_FLOAT_EQ(flagged[0].y1, l.pane[0].bottom);
  // Without a legend the panes take its line.
  f.legend = false;
  EXPECT_LT(figureLayout(ds, f).pane[0].top, l.pane[0].top);
}

TEST(Figure, TimeLabelUnderTheAxis) {
  Workspace ds;
  testing::makeData(ds, 3, 100, [](int c, int32_t r) { return double(c * 1000 + r); });
  FigureRequest f = columnsFigure(ds, 2, kUnconverted, 0, 0, 99, ClockBasis{0, true});
  EXPECT_EQ(f.timeLabel, "Date and time (local solar time)");
  const FigureLayout l = figureLayout(ds, f);
  DrawList out;
  figurePrimitives(ds, f, l, out);
  const auto label = std::find_if(out.begin(), out.end(), [&](const Primitive& p) {
    return p.kind == Primitive::Text && out.textOf(p) == f.timeLabel;
  });
  ASSERT_NE(label, out.end());
  EXPECT_GT(label->y1, l.axisTop + f.textHeight);  // under the axis's own labels
  EXPECT_LE(label->y1 + f.textHeight, f.height);
}

TEST(Figure, ValueTicksAtWholeSteps) {
  struct Case {
    double range;
    double step;
  };
  for (const Case c :
       {Case{10, 2}, Case{1, 0.2}, Case{0.03, 0.005}, Case{0.11, 0.02}, Case{4500, 1000}, Case{7, 2}})
    EXPECT_DOUBLE_EQ(niceStep(c.range, 5), c.step) << c.range;
  Workspace ds;
  testing::makeReadings(ds, {0.05, 0.25}, 2);  // 0.03 .. 0.27 after the spare room: ticks at 0.05 steps
  FigureRequest f = request(0, 1);
  DrawList out;
  figurePrimitives(ds, f, figureLayout(ds, f), out);
  std::vector<std::string> labels;
  for (const Primitive& p : out)
    if (p.kind == Primitive::Text && p.align == 1 && labels.size() < 5) labels.push_back(out.textOf(p));
  EXPECT_EQ(labels, (std::vector<std::string>{"0.05", "0.10", "0.15", "0.20", "0.25"}));
}

TEST(Figure, WindowFigureShowsWhatThePanesShow) {
  Workspace ds;
  testing::makeData(ds, 3, 1000, [](int c, int32_t r) { return double(c * 1000 + r); });
  ds.labels = {"DOY", "Time", "Probe A", ""};
  ds.fileName = "/data/site/tree4.csv";
  ds.pane[0].chosen = 2;
  ds.pane[1].chosen = 0;
  ds.viewMode = kConverted;
  ds.scroll.value = 100;
  ds.pane[1].scaleAuto = false;
  ds.pane[1].minText = "-1";
  ds.pane[1].maxText = "x";  // not a number: fitted instead
  const FigureRequest f = windowFigure(ds, NumberLocale::english());
  EXPECT_EQ(f.title, "Probe A / DOY");  // the series shown, not the file
  EXPECT_EQ(f.first, 100);
  EXPECT_EQ(f.last, 700);  // 600 pixels at one row each
  EXPECT_EQ(f.column[0], 2);
  EXPECT_EQ(f.plane[0], kConverted);
  EXPECT_EQ(f.plane[1], kUnconverted);
  EXPECT_EQ(f.axisLabel[0], "Sap flux density (g m⁻² s⁻¹)");
  EXPECT_EQ(f.timeLabel, "Date and time (file's clock)");
  EXPECT_FALSE(f.lo[1]);
  // The time axis from the row times of the DOY and Time columns (a day per row): days, not row
  // numbers.
  DrawList out;
  figurePrimitives(ds, f, figureLayout(ds, f), out);
  bool dayLabel = false;
  for (const Primitive& p : out)
    dayLabel = dayLabel || (p.kind == Primitive::Text && out.textOf(p).rfind("DOY ", 0) == 0);
  EXPECT_TRUE(dayLabel);
  EXPECT_EQ(f.sensor, -1);
}

TEST(Figure, SizeTexts) {
  using Size = std::optional<std::pair<double, double>>;
  EXPECT_EQ(parseSizeMm("180x120mm"), Size(std::pair(180.0, 120.0)));
  EXPECT_EQ(parseSizeMm("85.5X60"), Size(std::pair(85.5, 60.0)));
  for (const char* bad : {"", "180", "x120mm", "180x", "180x120cm", "10x10mm", "180 x 120mm", "5000x100"})
    EXPECT_FALSE(parseSizeMm(bad)) << bad;
}

}  // namespace
}  // namespace xylo
