// Recipes: written, read back to the same text, and refused with the line of an unknown key or a
// bad value.

#include <gtest/gtest.h>

#include <string>

#include "pipeline/recipe.h"

namespace xylo::testing {
namespace {

using pipeline::EditKind;
using pipeline::ManualEdit;
using pipeline::Recipe;

// A recipe with every group and one edit of each kind.
Recipe everyGroup() {
  Recipe r;
  r.program = "xylotrace";
  r.version = "1.0.0";
  r.date = "2027-01-02T05:00:00Z";
  // The double quotes inside the name have to be escaped by the writer; left bare, they would end
  // the string early and the name would not read back whole.
  r.input = {"logger \"A\".csv", 1234, std::string(64, 'a')};
  pipeline::RunParameters& p = r.run;
  // The run's input is the recorded input's name, because the reader fills both from the one name
  // key under [input]. Another name here could not survive the round trip.
  p.input = r.input.name;
  pipeline::ImportStep import;
  import.options.extraMarkers = {"-99", "x"};
  import.options.dateOrder = DateOrder::DayFirst;
  import.options.shiftMinutes = -30;
  import.options.timestampColumn = 0;
  import.joins = {"met.csv"};
  import.vpdFrom = std::pair<std::string, std::string>{"AirT", "RH"};
  p.import = import;
  // A label with a space and one with a comma show that the list is not split at either. The empty
  // units hold their places, so "mV" stays with the fourth column.
  p.labels = {"Year", "DOY", "Time", "dV_mV flag", "a,b"};
  p.units = {"", "", "", "mV", "C"};
  p.parameterColumns = {1, 2, 3};
  // These are one-based columns in the order date, time, year, second: DOY is 2, Time is 3 and
  // Year is 1. The second is left unset and has to come back unset, not as a column number.
  p.time = {2, 3, 1, {}};
  pipeline::QualityStep q;
  q.rules.on = {true, false, true, true, false};
  // Each limit is a column, a lower and an upper bound. The second has no lower bound, which must
  // read back as absent and not as 0.
  q.rules.limits = {{-1, 0.1, 2.5}, {3, std::nullopt, 1.5}};
  // The flag makes this a count of 48 rows, not a length of time. The two gap lengths of the fill
  // below cover both forms as well.
  q.spikeWindow = Duration{48, true};
  q.blank = true;
  p.quality = q;
  p.lullDetection = true;
  p.method = ZeroFlowMethod::Predawn;
  p.zeroFlow.window = "01:30-06:00";
  p.equation = "42.84*((B/X)-1)^1.231";
  p.equationGiven = true;
  p.blank = -9999;
  p.fill.shortGaps = Duration{120, false};
  p.fill.longGaps = Duration{7, true};
  p.fill.radiationCol = 5;
  p.flagColumns = true;
  // Only the kind, the rows and the values vary. The column and both time texts are the same for
  // every edit, so the times do not correspond to the rows; the round trip just carries them.
  auto edit = [](EditKind kind, int32_t row, int32_t last, std::vector<double> values = {}) {
    ManualEdit e;
    e.kind = kind;
    e.column = 4;
    e.row = row;
    e.time = "2014-05-09 04:30";
    e.lastRow = last;
    e.lastTime = "2014-05-09 06:00";
    e.values = std::move(values);
    return e;
  };
  // The checks after reading pick edits by position: 1 is the moved point, 3 the deleted readings
  // and 6 the paste. Adding a kind in the middle shifts those indices. The pasted 1e-7 is small
  // enough that a writer of fixed decimals could lose it.
  p.edits = {edit(EditKind::AddPoint, 10, 10),
             edit(EditKind::MovePoint, 12, 12),
             edit(EditKind::DeletePoint, 14, 14),
             edit(EditKind::DeleteReadings, 20, 23),
             edit(EditKind::Bridge, 30, 34),
             edit(EditKind::TypeValue, 40, 40, {0.8125}),
             edit(EditKind::Paste, 50, 51, {0.5, 1e-7})};
  // A moved point also has the place it came from: here row 11 to row 12.
  p.edits[1].fromRow = 11;
  p.edits[1].fromTime = "2014-05-09 04:00";
  // This edit alone names the converted plane, so a reader that ignored the plane key would be
  // caught by the check on edit 3.
  p.edits[3].plane = kConverted;
  p.output = "out.csv";
  p.daily = "daily.csv";
  p.headerDate = "Saturday, 2 January 2027";
  p.dailyOptions.coverage = 0.75;
  p.uncertainty.runs = 50;
  p.uncertainty.methods = {ZeroFlowMethod::Predawn, ZeroFlowMethod::MovingWindow};
  return r;
}

// Equal text alone is not enough: a field the writer leaves out would be missing from both texts
// and they would still match. So a selection of values is also compared with what everyGroup()
// set.
TEST(Recipe, ReadBackItWritesTheSameTextAndTheSameRun) {
  const std::string text = pipeline::writeRecipe(everyGroup());
  const pipeline::RecipeRead read = pipeline::readRecipe(text);
  ASSERT_TRUE(read.ok) << read.error << "\n" << text;
  EXPECT_EQ(pipeline::writeRecipe(read.recipe), text);
  const pipeline::RunParameters& p = read.recipe.run;
  EXPECT_EQ(p.input, "logger \"A\".csv");
  // This has to be an assertion that stops the test, since the next lines look inside both
  // optionals.
  ASSERT_TRUE(p.import && p.import->vpdFrom);
  EXPECT_EQ(p.import->vpdFrom->second, "RH");
  EXPECT_EQ(p.import->options.dateOrder, DateOrder::DayFirst);
  EXPECT_EQ(p.labels[3], "dV_mV flag");
  EXPECT_EQ(p.time.yearCol, 1);
  EXPECT_FALSE(p.time.secondCol);
  ASSERT_TRUE(p.quality);
  EXPECT_FALSE(p.quality->rules.enabled(QcRule::NotPositive));
  ASSERT_EQ(p.quality->rules.limits.size(), 2u);
  EXPECT_FALSE(p.quality->rules.limits[1].lower);
  EXPECT_EQ(p.quality->rules.limits[1].col, 3);
  EXPECT_TRUE(p.quality->spikeWindow->rows);
  EXPECT_EQ(p.method, ZeroFlowMethod::Predawn);
  EXPECT_EQ(p.blank, -9999);
  EXPECT_EQ(p.fill.longGaps->value, 7);
  ASSERT_EQ(p.edits.size(), 7u);
  EXPECT_EQ(p.edits[1].fromTime, "2014-05-09 04:00");
  EXPECT_EQ(p.edits[3].plane, kConverted);
  EXPECT_EQ(p.edits[6].values, (std::vector<double>{0.5, 1e-7}));
  EXPECT_EQ(p.uncertainty.methods.size(), 2u);
  // everyGroup() names no tree table, so the setting has to stay unset after reading.
  EXPECT_FALSE(p.trees);
}

TEST(Recipe, DiscardedColumnsOnlyWhereThereAreAny) {
  Recipe r = everyGroup();
  // everyGroup() discards nothing, so the word must not occur in the text at all, not even as an
  // empty list.
  EXPECT_EQ(pipeline::writeRecipe(r).find("discarded"), std::string::npos);
  r.run.discardedColumns = {4, 5};
  const std::string text = pipeline::writeRecipe(r);
  // The key is located by its offset: after the [columns] heading and before [time], so that it is
  // read as part of the columns group.
  const std::size_t columns = text.find("[columns]"), key = text.find("discarded = [4, 5]");
  ASSERT_NE(key, std::string::npos);
  EXPECT_LT(columns, key);
  EXPECT_LT(key, text.find("[time]"));
  const pipeline::RecipeRead read = pipeline::readRecipe(text);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.recipe.run.discardedColumns, (std::vector<int>{4, 5}));
  // The writer puts the list down as given, 5 before 4, and it is the reader that refuses it. The
  // error has to name the key.
  r.run.discardedColumns = {5, 4};
  const pipeline::RecipeRead unordered = pipeline::readRecipe(pipeline::writeRecipe(r));
  EXPECT_FALSE(unordered.ok);
  EXPECT_NE(unordered.error.find("discarded"), std::string::npos);
}

// Every length a recipe reads is written back in a form it reads again, to the same length: no
// exponent however large or small (the fuzzer found "1.2033333333333333e+81min" refused).
TEST(Recipe, EveryLengthItReadsWritesBackReadable) {
  // As a number, 84 sevens are about 7.8e83, which default number formatting would write with an
  // exponent. The 24-digit row count in the list is likewise beyond a 64-bit integer.
  const std::string huge(84, '7');
  for (const std::string& length :
       {std::string("90min"), std::string("2h"), std::string("48rows"), std::string("0.5min"), huge + "min",
        huge + "d", std::string("0.0000001min"), std::string("100000000000000000000000rows")}) {
    Recipe r = everyGroup();
    const std::string text = pipeline::writeRecipe(r);
    const std::string key = "short = \"";
    // The search starts at the [fill] heading, so a key of the same name in an earlier group
    // cannot be taken by mistake.
    const std::size_t at = text.find(key, text.find("[fill]"));
    ASSERT_NE(at, std::string::npos);
    std::string edited = text;
    // Only the text between the quotes is replaced: it starts right after the opening quote, and
    // its size is the position of the closing quote less that start.
    edited.replace(at + key.size(), edited.find('"', at + key.size()) - at - key.size(), length);
    const pipeline::RecipeRead read = pipeline::readRecipe(edited);
    ASSERT_TRUE(read.ok) << length << ": " << read.error;
    ASSERT_TRUE(read.recipe.run.fill.shortGaps);
    const std::string written = pipeline::writeRecipe(read.recipe);
    const pipeline::RecipeRead again = pipeline::readRecipe(written);
    ASSERT_TRUE(again.ok) << length << ": " << again.error;
    ASSERT_TRUE(again.recipe.run.fill.shortGaps);
    // The second reading is compared with the first and not with the typed text, so the writer may
    // choose another form for a length as long as its value and its kind, rows or time, stay the
    // same.
    EXPECT_EQ(again.recipe.run.fill.shortGaps->value, read.recipe.run.fill.shortGaps->value) << length;
    EXPECT_EQ(again.recipe.run.fill.shortGaps->rows, read.recipe.run.fill.shortGaps->rows) << length;
    // Writing once more must change nothing: the first written form is already the settled one.
    EXPECT_EQ(pipeline::writeRecipe(again.recipe), written) << length;
  }
}

// The text has single-quoted strings, a comment line and a trailing comment whose apostrophe must
// not open a string. Groups left out are no error: without [quality], the run simply has no
// quality step.
TEST(Recipe, AHandEditedRecipeWithCommentsReadsAsItsKeysSay) {
  const pipeline::RecipeRead read = pipeline::readRecipe(
      "# by hand\n"
      "[input]\nname = 'raw.csv'  # the logger's file\n"
      "[zero_flow]\nmethod = 'mw'\ndays = '5'\n"
      "[time]\ndate = 2\ntime = 3\n");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.recipe.run.input, "raw.csv");
  EXPECT_EQ(read.recipe.run.method, ZeroFlowMethod::MovingWindow);
  EXPECT_EQ(read.recipe.run.zeroFlow.days, "5");
  // The column number stays one-based as typed; turning it into an index is left to
  // timeColumnsOf().
  EXPECT_EQ(read.recipe.run.time.dateCol, 2);
  EXPECT_FALSE(read.recipe.run.quality);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. "NotToml" is also compared by the test itself.
struct RefusalCase {
  const char* name;
  const char* text;
  const char* error;  // the whole message; the TOML reader's own words are not ours to fix
};

class RecipeRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RecipeRefused, WithTheLineOfTheKey) {
  const pipeline::RecipeRead read = pipeline::readRecipe(GetParam().text);
  EXPECT_FALSE(read.ok);
  const std::string expected = GetParam().error;
  EXPECT_EQ(read.error.substr(0, expected.size()), expected) << read.error;
  if (std::string(GetParam().name) != "NotToml") {
    EXPECT_EQ(read.error, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecipeRefused,
    ::testing::Values(
        RefusalCase{"UnknownKey", "[zero_flow]\nmethod = 'pd'\n\nwindoww = '00:00-06:00'\n",
                    "line 4: unknown key 'windoww' in [zero_flow]"},
        RefusalCase{"UnknownGroup", "[input]\nname = 'a'\n[extra]\nx = 1\n", "line 3: unknown group [extra]"},
        RefusalCase{"UnknownMethod", "# x\n[zero_flow]\nmethod = 'pdd'\n",
                    "line 3: [zero_flow] method must be none, lull, pd, ed, mw or dr"},
        RefusalCase{"TextForANumber", "[input]\nsize = '12'\n",
                    "line 2: [input] size must be a whole number from -1 to 9223372036854775807"},
        RefusalCase{"BadWindow", "[zero_flow]\nwindow = '25:00-06:00'\n",
                    "line 2: [zero_flow] window must be HH:MM-HH:MM or auto"},
        RefusalCase{"BadLength", "[fill]\nshort = '2 weeks'\n",
                    "line 2: [fill] short must be a length such as \"90min\", \"2h\", \"7d\" or \"48rows\""},
        RefusalCase{"CoverageAboveOne", "[daily]\ncoverage = 1.5\n",
                    "line 2: [daily] coverage must be a share above 0 and at most 1"},
        RefusalCase{
            "UnknownRule", "[quality]\nrules = ['range', 'spikes']\n",
            "line 2: [quality] rules must be a list of range, positive, spike, power, flat and diurnal"},
        RefusalCase{"UnknownEditKey",
                    "[[edit]]\nkind = 'delete'\nrow = 3\n[[edit]]\nkind = 'bridge'\nrows = 4\n",
                    "line 6: unknown key 'rows' in [edit]"},
        RefusalCase{
            "UnknownEditKind", "[[edit]]\nkind = 'drag'\n",
            "line 2: [edit] kind must be add-point, move-point, delete-point, delete, bridge, type or "
            "paste"},
        RefusalCase{"ColumnsOutOfOrder", "[columns]\nparameters = [1, 3, 2]\n",
                    "line 2: [columns] parameters must be columns in ascending order"},
        RefusalCase{"NotToml", "[input]\nname = \n", "line 2: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
