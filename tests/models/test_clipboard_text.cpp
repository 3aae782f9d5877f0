// The clipboard's text of Copy and the numbers read for Paste.

#include <gtest/gtest.h>

#include "models/clipboard_text.h"

namespace xylo {
namespace {

// Columns DOY, Time, Probe, VPD; 6 rows; the upper pane shows Probe, the lower VPD.
Workspace smallSeries() {
  Workspace ds;
  ds.columns = 4;
  ds.lines = 6;
  ds.dataArray.allocate(4, 6);
  const double doy[] = {152, 152, 152, 152, 153, 153};
  const double hhmm[] = {2200, 2230, 2300, 2330, 0, 30};
  for (int32_t r = 0; r < 6; ++r) {
    ds.at(kUnconverted, 0, r) = doy[r];
    ds.at(kUnconverted, 1, r) = hhmm[r];
    ds.at(kUnconverted, 2, r) = 0.5 + r / 4.0;
    ds.at(kConverted, 2, r) = 10 * r;
    ds.at(kUnconverted, 3, r) = 1234.5;
  }
  ds.labels = {"DOY", "Time", "Probe\t1", "VPD", ""};
  ds.pane[0].chosen = 2;
  ds.pane[1].chosen = 3;
  ds.curCol = 2;
  ds.selStart = 2;
  ds.selEnd = 4;
  return ds;
}

TEST(SelectionCopyText, SelectedRowsOfTheShownColumnsWithDateAndTime) {
  Workspace ds = smallSeries();
  ds.at(kUnconverted, 2, 3) = ds.blank;
  EXPECT_EQ(selectionCopyText(ds, NumberLocale::english()),
            "DOY\tTime\tProbe 1\tVPD\n"
            "152\t2300\t1\t1234.5\n"  // no digit grouping: a spreadsheet reads it as one number
            "152\t2330\t\t1234.5\n"   // a missing reading is an empty cell
            "153\t0\t1.5\t1234.5\n");
  // The output view copies the output plane of the upper column; German decimals.
  ds.viewMode = kConverted;
  ds.selEnd = 2;
  EXPECT_EQ(selectionCopyText(ds, NumberLocale::german()),
            "DOY\tTime\tProbe 1\tVPD\n152\t2300\t20\t1234,5\n");
}

TEST(SelectionCopyText, ColumnsThatAreNotThereOrShownTwice) {
  Workspace ds = smallSeries();
  ds.dateCol = 0;         // no date column
  ds.timeCol = 9;         // beyond the table
  ds.pane[1].chosen = 2;  // both panes show the readings of Probe
  ds.labels = {};         // unlabelled: the column numbers
  ds.selEnd = 2;
  EXPECT_EQ(selectionCopyText(ds, NumberLocale::english()), "3\n1\n");
  ds.selStart = 5;  // a selection backwards copies nothing
  EXPECT_EQ(selectionCopyText(ds, NumberLocale::english()), "");
}

TEST(ParsePastedNumbers, Accepted) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<double> values;
  } cases[] = {
      {"one per line", "1.5\n2\n-3e2\n", {1.5, 2, -300}},
      {"windows line ends, no last end", "1.5\r\n2", {1.5, 2}},
      {"a heading", "Probe 1\n4\n5\n", {4, 5}},
      {"empty cells and the blank number", "4\n\n99999\n5\n\n\n", {4, 99999, 99999, 5}},
      {"grouping of the locale", "1,234.5\n", {1234.5}},
  };
  for (const auto& c : cases) {
    const PastedNumbers p = parsePastedNumbers(c.text, NumberLocale::english(), 99999);
    EXPECT_TRUE(p.ok) << c.name << ": " << p.message;
    EXPECT_EQ(p.values, c.values) << c.name;
  }
}

TEST(ParsePastedNumbers, Refused) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "The clipboard holds no numbers to paste."},
      {"\n\n", "The clipboard holds no numbers to paste."},
      {"Probe 1\n", "The clipboard holds no numbers to paste."},
      {"152\t2300\t1\n", "Paste takes one column of numbers; line 1 of the clipboard holds several."},
      {"1\nabc\n", "Line 2 of the clipboard is not a number: abc"},
  };
  for (const auto& c : cases) {
    const PastedNumbers p = parsePastedNumbers(c.text, NumberLocale::english(), 99999);
    EXPECT_FALSE(p.ok) << c.text;
    EXPECT_TRUE(p.values.empty());
    EXPECT_EQ(p.message, c.message);
  }
}

TEST(PasteCountMismatchText, SaysBothCounts) {
  EXPECT_EQ(pasteCountMismatchText(1, 3),
            "The clipboard holds 1 number but 3 rows are selected. Select as many rows as there are numbers "
            "to paste.");
  EXPECT_EQ(pasteCountMismatchText(4, 1),
            "The clipboard holds 4 numbers but 1 row is selected. Select as many rows as there are numbers "
            "to paste.");
}

}  // namespace
}  // namespace xylo
