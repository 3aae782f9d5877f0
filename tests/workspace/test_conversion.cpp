/*
 * Checks how readings and baselines become converted values through the equation. convertSelection
 * first lays a straight baseline between the ends of the selection and then converts those rows;
 * the recalculation commands keep the baselines and only compute the results again. Both can stop
 * on a Cancel answer, which stays visible in stopConvert. The parallel recalculation is held
 * against a plain loop over the same data, and the last tests follow results that are not finite.
 * Cells not yet written hold 99999, which is how the tests see that a row was left alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "engine/equation.h"
#include "engine/recalculation.h"
#include "workspace/conversion.h"
#include "workspace/editing.h"
#include "workspace/workspace_fixture.h"

namespace xylo {
namespace {

using testing::makeWorkspace;
using testing::markParameterColumn;
using testing::RecordingContext;

// Two columns of 40 rows with every reading 0.8. select sets both ends directly, and both rows
// belong to the selection.
class ConvertSelection : public ::testing::Test {
protected:
  Workspace ds = makeWorkspace(2, 40, 0.8);
  RecordingContext rc;
  void select(int32_t first, int32_t last) {
    ds.selStart = first;
    ds.selEnd = last;
  }
};

// A baseline needs two ends, so a single row is refused before anything happens: no hook is
// called, and saveCheck stays true, which a conversion would turn to false.
TEST_F(ConvertSelection, OneRowConvertsNothing) {
  select(5, 5);
  EXPECT_FALSE(convertSelection(ds, rc.ctx));
  EXPECT_EQ(ds.at(kBaseline, 0, 5), 99999);
  EXPECT_TRUE(rc.hooks.calls.empty());
  EXPECT_TRUE(ds.saveCheck);
}

// The baseline starts from a reading, so blank rows at the start are stepped over. Row 12 is the
// first with a value, and its 1.0 becomes the first baseline value.
TEST_F(ConvertSelection, BlankStartRowsShrinkTheSelection) {
  ds.at(kUnconverted, 0, 10) = ds.blank;
  ds.at(kUnconverted, 0, 11) = ds.blank;
  ds.at(kUnconverted, 0, 12) = 1.0;
  ds.lineMode = true;
  select(10, 20);
  EXPECT_TRUE(convertSelection(ds, rc.ctx));
  EXPECT_EQ(ds.selStart, 12);
  EXPECT_EQ(ds.selEnd, 20);
  EXPECT_EQ(ds.at(kBaseline, 0, 12), 1.0);
  EXPECT_EQ(ds.at(kBaseline, 0, 11), 99999);  // outside the shrunken selection
}

// Only row 10 keeps a reading, so the selection shrinks to that one row and is refused like any
// single row. No undo step is stored.
TEST_F(ConvertSelection, ReadingsBlankButAtOneEndConvertNothing) {
  for (int32_t r = 11; r <= 20; ++r) ds.at(kUnconverted, 0, r) = ds.blank;
  select(10, 20);
  EXPECT_FALSE(convertSelection(ds, rc.ctx));
  EXPECT_EQ(ds.selStart, ds.selEnd);
  EXPECT_EQ(ds.at(kBaseline, 0, 10), 99999);
  EXPECT_FALSE(ds.undo.valid);
}

TEST_F(ConvertSelection, LaysAStraightBaselineAndAdvancesInSelectMode) {
  // The end readings fix the line: it rises (2 - 1) / 10 = 0.1 per row, which gives 1.2 at row 12
  // and 1.5 at row 15.
  ds.at(kUnconverted, 0, 10) = 1.0;
  ds.at(kUnconverted, 0, 20) = 2.0;
  ds.at(kUnconverted, 0, 15) = 2.0;  // above the baseline: clamped, output 0
  ds.at(kUnconverted, 0, 16) = ds.blank;
  select(10, 20);
  EXPECT_TRUE(convertSelection(ds, rc.ctx));
  EXPECT_EQ(ds.at(kBaseline, 0, 10), 1.0);
  EXPECT_NEAR(ds.at(kBaseline, 0, 15), 1.5, 1e-12);
  EXPECT_NEAR(ds.at(kBaseline, 0, 20), 2.0, 1e-12);
  EXPECT_EQ(ds.at(kConverted, 0, 15), 0);
  EXPECT_NEAR(ds.at(kBaseline, 0, 16), 1.6, 1e-12);  // blank readings get a baseline too
  EXPECT_EQ(ds.at(kConverted, 0, 16), 99999);
  // Baseline 1.2 over reading 0.8 is 1.5, less 1 is 0.5, the base of the power.
  EXPECT_NEAR(ds.at(kConverted, 0, 12), 119 * std::pow(1.2 / 0.8 - 1, 1.23), 1e-9);
  EXPECT_EQ(ds.at(kBaseline, 0, 21), 99999);
  // The undo step is taken before the selection moves on, and "busy" is switched off again before
  // the focus and save calls.
  EXPECT_EQ(rc.hooks.calls, (std::vector<std::string>{"busy 1", "undo", "skip", "busy 0", "focus", "save"}));
  EXPECT_FALSE(ds.saveCheck);
  EXPECT_TRUE(ds.undo.valid);
  EXPECT_EQ(ds.undo.first, 10);
  EXPECT_EQ(ds.undo.last, 20);
}

TEST_F(ConvertSelection, CancelKeepsTheRowsAfterItAndStillAdvances) {
  // Without the clamp, row 14 gives 1.0 / 1.5 - 1, a negative base, and a negative number has no
  // real power of 1.23.
  ds.highBox = false;  // readings above the baseline now fail the power
  for (int32_t r = 10; r <= 20; ++r) ds.at(kUnconverted, 0, r) = 1.0;
  ds.at(kUnconverted, 0, 14) = 1.5;
  ds.at(kUnconverted, 0, 15) = 2.0;
  // Used up in order: row 14 is answered with OK and the run goes on, row 15 with Cancel. The
  // cancelled row still gets its baseline and the result 0; the rows from 16 on are not written.
  rc.messages.answers = {Answer::OK, Answer::Cancel};
  select(10, 20);
  EXPECT_TRUE(convertSelection(ds, rc.ctx));
  ASSERT_EQ(rc.messages.calls.size(), 2u);
  EXPECT_NE(rc.messages.calls[0].text.find("Line is 14\r\n"), std::string::npos);
  EXPECT_NE(rc.messages.calls[1].text.find("Line is 15\r\n"), std::string::npos);
  EXPECT_EQ(ds.at(kBaseline, 0, 15), 1.0);
  EXPECT_EQ(ds.at(kConverted, 0, 15), 0);
  EXPECT_EQ(ds.at(kBaseline, 0, 16), 99999);
  EXPECT_EQ(ds.at(kConverted, 0, 20), 99999);
  EXPECT_TRUE(ds.stopConvert);
  EXPECT_EQ(rc.hooks.calls[2], "skip");
}

TEST_F(ConvertSelection, OneClickModeDoesNotAdvance) {
  ds.lineMode = true;
  select(0, 3);
  convertSelection(ds, rc.ctx);
  EXPECT_EQ(std::count(rc.hooks.calls.begin(), rc.hooks.calls.end(), "skip"), 0);
}

TEST_F(ConvertSelection, SelectionOutsideTheTableIsRefused) {
  // The table ends at row 39. The second try has valid rows, so there only column 7 of a
  // two-column table can be the cause.
  select(30, 45);
  EXPECT_FALSE(convertSelection(ds, rc.ctx));
  ds.curCol = 7;
  select(0, 3);
  EXPECT_FALSE(convertSelection(ds, rc.ctx));
}

// Each of the three commands beeps once and returns with the column unchanged, so saveCheck stays
// true.
TEST_F(ConvertSelection, MenuBeepsOnParameterColumns) {
  markParameterColumn(ds, 0);
  select(0, 3);
  convertCommand(ds, rc.ctx);
  recalculateSelectionCommand(ds, rc.ctx);
  recalculateCurrentCommand(ds, rc.ctx);
  EXPECT_EQ(rc.messages.beeps, 3);
  EXPECT_EQ(ds.at(kBaseline, 0, 0), 99999);
  EXPECT_EQ(ds.at(kConverted, 0, 0), 99999);
  EXPECT_TRUE(ds.saveCheck);
}

// Reading 1.0 and baseline 1.5 give 119 * 0.5 ^ 1.23 = 50.73. The marks 42 and 7 are put where a
// recalculation must not write: a row with a blank baseline and a parameter column.
class Recalculate : public ::testing::Test {
protected:
  Workspace ds = makeWorkspace(3, 30, 1.0);
  RecordingContext rc;
  void SetUp() override {
    for (int c = 0; c < 3; ++c) {
      for (int32_t r = 0; r < 30; ++r) ds.at(kBaseline, c, r) = 1.5;
    }
    ds.at(kBaseline, 2, 4) = ds.blank;
    ds.at(kConverted, 2, 4) = 42;
    markParameterColumn(ds, 1);
    ds.at(kConverted, 1, 0) = 7;
  }
};

TEST_F(Recalculate, AllSkipsParameterColumnsAndBlankBaselines) {
  recalculateAllCommand(ds, rc.ctx);
  EXPECT_NEAR(ds.at(kConverted, 0, 0), 50.7317760601934, 1e-12);
  EXPECT_NEAR(ds.at(kConverted, 2, 29), 50.7317760601934, 1e-12);
  EXPECT_EQ(ds.at(kConverted, 1, 0), 7);
  EXPECT_EQ(ds.at(kConverted, 2, 4), 42);
  EXPECT_FALSE(ds.undo.valid);  // Recalculate All cannot be undone
  EXPECT_EQ(rc.hooks.calls, (std::vector<std::string>{"busy 1", "busy 0", "redraw 0 1", "save"}));
}

TEST_F(Recalculate, AllStartsAfreshAfterACancelledRun) {
  // Stands for a flag left over from a cancelled run. If recalculate did not clear it, no cell
  // would be computed.
  ds.stopConvert = true;
  recalculate(ds, -1, rc.ctx);
  EXPECT_NEAR(ds.at(kConverted, 0, 0), 50.7317760601934, 1e-12);
}

// The command selects rows 0 to 29 of the current column, so its undo step covers the whole
// column. B*2 gives 1.5 * 2 = 3, and column 2 keeps its 99999.
TEST_F(Recalculate, CurrentSelectsTheColumnAndCanBeUndone) {
  ds.curCol = 0;
  ds.equation = "B*2";
  recalculateCurrentCommand(ds, rc.ctx);
  EXPECT_EQ(ds.selStart, 0);
  EXPECT_EQ(ds.selEnd, 29);
  EXPECT_EQ(ds.at(kConverted, 0, 10), 3.0);
  EXPECT_EQ(ds.at(kConverted, 2, 10), 99999);
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.at(kConverted, 0, 10), 99999);
}

TEST_F(Recalculate, CancelStopsEveryFurtherColumn) {
  // Each reading is 1.0, so X-1 is 0 and the very first cell fails. It gets 0, and the Cancel ends
  // the run for the rest of that column and for column 2.
  ds.equation = "B/(X-1)";
  rc.messages.answers = {Answer::Cancel};
  recalculate(ds, -1, rc.ctx);
  ASSERT_EQ(rc.messages.calls.size(), 1u);
  EXPECT_NE(rc.messages.calls[0].text.find("Line is 0\r\n"), std::string::npos);
  EXPECT_EQ(ds.at(kConverted, 0, 0), 0);
  EXPECT_EQ(ds.at(kConverted, 0, 1), 99999);
  EXPECT_EQ(ds.at(kConverted, 2, 0), 99999);
}

// The parallel recalculation against the plain loop of the text procedure: same values bit for
// bit, the same messages in the same order, and Cancel at the same place.
TEST(RecalculateInParallel, MatchesOneSequentialPass) {
  const int columns = 6;
  const int32_t lines = 3000;
  Workspace start = makeWorkspace(columns, lines);
  // A fixed seed gives the same table in each run, so a mismatch can be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> reading(0.2, 1.2);
  for (int c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < lines; ++r) {
      start.at(kUnconverted, c, r) = reading(rng);
      start.at(kBaseline, c, r) = rng() % 50 == 0 ? 99999 : 1.0;
      // A few readings above the baseline fail the power with "Baseline is high" unchecked.
      if (rng() % 700 == 0) start.at(kUnconverted, c, r) = 1.1 + reading(rng);
    }
  }
  markParameterColumn(start, 3);
  start.highBox = false;
  start.equation = "119*((B/X)-1)^1.23";

  // No Cancel at all, then Cancel at the fourth and at the tenth message.
  for (const int cancelAt : {-1, 3, 9}) {
    Workspace expected = makeWorkspace(columns, lines);
    Workspace actual = makeWorkspace(columns, lines);
    // Both sides need their own copy of the same start, because each pass overwrites the converted
    // plane.
    for (Workspace* d : {&expected, &actual}) {
      for (int p = 1; p <= 3; ++p) {
        for (int c = 0; c < columns; ++c) {
          std::copy_n(start.dataArray.column(p, c), lines, d->dataArray.column(p, c));
        }
      }
      d->labelForm = start.labelForm;
      d->highBox = false;
      d->equation = start.equation;
    }
    std::deque<Answer> answers(40, Answer::OK);
    if (cancelAt >= 0) answers[std::size_t(cancelAt)] = Answer::Cancel;

    testing::FakeMessages referenceMessages;
    referenceMessages.answers = answers;
    EvalState state;
    state.highBox = false;
    state.messages = &referenceMessages;
    // The flag is tested in both loops, so a Cancel ends the column and the columns after it.
    // Column 3 is left out here just as it is missing from the list given to recalculateColumns.
    for (int c = 0; c < columns && !state.stopConvert; ++c) {
      if (c == 3) continue;
      for (int32_t r = 0; r < lines && !state.stopConvert; ++r) {
        if (expected.at(kBaseline, c, r) == 99999) continue;
        // Must be set before convert, as the message text names the row.
        state.convRow = r;
        expected.at(kConverted, c, r) =
            convert(expected.equation, expected.at(kUnconverted, c, r), expected.at(kBaseline, c, r), state);
      }
    }

    RecordingContext rc;
    rc.messages.answers = answers;
    recalculateColumns(actual, actual, {0, 1, 2, 4, 5}, rc.ctx, 128, 5);  // many units, several waves

    // Makes sure the data did produce messages to compare; with Cancel at index 3 there are
    // exactly four.
    ASSERT_GT(referenceMessages.calls.size(), 3u);
    ASSERT_EQ(rc.messages.calls.size(), referenceMessages.calls.size()) << cancelAt;
    for (std::size_t i = 0; i < rc.messages.calls.size(); ++i) {
      EXPECT_EQ(rc.messages.calls[i].text, referenceMessages.calls[i].text);
    }
    EXPECT_EQ(actual.stopConvert, state.stopConvert);
    for (int c = 0; c < columns; ++c) {
      for (int32_t r = 0; r < lines; ++r) {
        // Compares the bits, since == would take 0 and -0 as equal and a NaN as different from
        // itself.
        ASSERT_EQ(std::bit_cast<uint64_t>(actual.at(kConverted, c, r)),
                  std::bit_cast<uint64_t>(expected.at(kConverted, c, r)))
            << "column " << c << " row " << r << " cancel " << cancelAt;
      }
    }
  }
}

// Results that are not finite (an overflow, 0 to a negative power, infinity minus infinity) are
// stored as missing values, as the chart shows them; a saved file then opens with the same cells.
class NotFiniteResult : public ::testing::TestWithParam<const char*> {
protected:
  // Readings and baselines are both 10, so B-X is 0 and X^1000 lies far beyond the range of a
  // double.
  Workspace ds = makeWorkspace(1, 12, 10.0);
  RecordingContext rc;
  void SetUp() override {
    ds.equation = GetParam();
    for (int32_t r = 0; r < ds.lines; ++r) ds.at(kBaseline, 0, r) = 10.0;
  }
  void expectMissing(int32_t first, int32_t last) {
    for (int32_t r = first; r <= last; ++r) EXPECT_EQ(ds.at(kConverted, 0, r), 99999) << "row " << r;
  }
};

TEST_P(NotFiniteResult, ConvertedSelectionStoresMissing) {
  ds.selStart = 2;
  ds.selEnd = 9;
  ASSERT_TRUE(convertSelection(ds, rc.ctx));
  expectMissing(2, 9);
  // An overflow is not a failed calculation: it is stored as missing without asking the user.
  EXPECT_TRUE(rc.messages.calls.empty());
}

TEST_P(NotFiniteResult, RecalculationStoresMissing) {
  recalculate(ds, -1, rc.ctx);
  expectMissing(0, 11);
  EXPECT_TRUE(rc.messages.calls.empty());
}

struct NamedEquation {
  const char* name;
  const char* text;
};
const NamedEquation kNotFinite[] = {{"overflowing_power", "X^1000"},
                                    {"zero_to_a_negative_power", "(B-X)^(0-1)"},
                                    {"overflowing_number", "10^400"},
                                    {"negative_overflow", "-X^1000"},
                                    {"infinity_minus_infinity", "X^1000-X^1000"}};

// Finds the name by the index of the parameter, so the values listed below must keep the order of
// kNotFinite. A new equation has to be added in both places.
std::string equationName(const ::testing::TestParamInfo<const char*>& info) {
  return kNotFinite[info.index].name;
}

INSTANTIATE_TEST_SUITE_P(Equations, NotFiniteResult,
                         ::testing::Values(kNotFinite[0].text, kNotFinite[1].text, kNotFinite[2].text,
                                           kNotFinite[3].text, kNotFinite[4].text),
                         equationName);

// After a row that shows a message the rest of the run goes row by row; those rows too.
TEST(NotFiniteResultAfterAMessage, IsStoredAsMissing) {
  Workspace ds = makeWorkspace(1, 8, 10.0);
  RecordingContext rc;
  for (int32_t r = 0; r < ds.lines; ++r) ds.at(kBaseline, 0, r) = 10.0;
  // Makes X-2 zero in row 3 alone, so this row shows the message. Its 2^1000 still fits a double
  // and is stored, while the 10^1000 of the other rows does not.
  ds.at(kUnconverted, 0, 3) = 2.0;
  ds.equation = "X^1000+1/(X-2)";
  recalculate(ds, -1, rc.ctx);
  ASSERT_EQ(rc.messages.calls.size(), 1u);
  EXPECT_NE(rc.messages.calls[0].text.find("Line is 3\r\n"), std::string::npos);
  EXPECT_EQ(ds.at(kConverted, 0, 2), 99999);
  EXPECT_EQ(ds.at(kConverted, 0, 3), std::pow(2.0, 1000));  // the failed division gives 0
  for (int32_t r = 4; r < ds.lines; ++r) EXPECT_EQ(ds.at(kConverted, 0, r), 99999) << "row " << r;
}

}  // namespace
}  // namespace xylo
