// The zero-flow method and field tables: every method's row, the defaults the typed fields and
// parameters start from, and the record text each method's fields make.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/numbers.h"
#include "engine/zero_flow.h"
#include "engine/zero_flow/methods.h"

namespace xylo {
namespace {

// Looks each method up by enum value and by short name, so both directions of the lookup must land
// on the same entry. A method that gives placements here has no run of its own, and lull, the one
// with its own run, gives none.
TEST(ZeroFlowMethods, EveryRowNamesItsMethod) {
  struct Row {
    ZeroFlowMethod method;
    const char* name;
    bool placements;
    bool ownRun;
    const char* title;  // as the method dialog lists it
  };
  const Row rows[] = {{ZeroFlowMethod::Lull, "lull", false, true, "Lull detection (VPD and PAR)"},
                      {ZeroFlowMethod::Predawn, "pd", false, false, "Predawn (pd)"},
                      {ZeroFlowMethod::Environmental, "ed", false, false, "Environmental (ed)"},
                      {ZeroFlowMethod::MovingWindow, "mw", true, false, "Moving window (mw)"},
                      {ZeroFlowMethod::DoubleRegression, "dr", true, false, "Double regression (dr)"}};
  // The loop below visits just the rows listed here, so this count is what catches a method added
  // to the table without a row in the test.
  ASSERT_EQ(zeroFlowMethods().size(), std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ZeroFlowMethodInfo& info = methodInfo(row.method);
    EXPECT_EQ(info.method, row.method);
    EXPECT_STREQ(methodName(row.method), row.name);
    EXPECT_EQ(methodFromName(row.name), row.method);
    EXPECT_EQ(givesPlacements(row.method), row.placements);
    // A method either finds per column and lets the shared run write, or runs on its own.
    EXPECT_EQ(info.run != nullptr, row.ownRun);
    EXPECT_EQ(info.column == nullptr, row.ownRun);
    EXPECT_STREQ(info.title, row.title);
  }
  // Names match by exact case, and an empty name yields no method instead of falling back to a
  // default.
  EXPECT_FALSE(methodFromName("PD"));
  EXPECT_FALSE(methodFromName(""));
}

TEST(ZeroFlowMethods, FieldsEachMethodReads) {
  using F = ZeroFlowField;
  for (const ZeroFlowMethodInfo& m : zeroFlowMethods()) {
    SCOPED_TRACE(m.name);
    // Lull is the one method that reads neither the clock window nor the radiation limit; the
    // other four share those fields.
    const bool clock = m.method != ZeroFlowMethod::Lull;
    EXPECT_EQ(methodReads(m.method, F::Window), clock);
    EXPECT_EQ(methodReads(m.method, F::Radiation), clock);
    EXPECT_EQ(methodReads(m.method, F::Days), m.placements);
    // Every clock method can hold its days' values in steps.
    EXPECT_EQ(methodReads(m.method, F::DailySteps), clock);
    for (const F ed : {F::EdWindow, F::SrLimit, F::VpdLimit, F::CvLimit})
      EXPECT_EQ(methodReads(m.method, ed), m.method == ZeroFlowMethod::Environmental);
    // The peers' conventions: placements and windows for mw and dr, segments for ed too.
    EXPECT_EQ(methodReads(m.method, F::Place), m.placements);
    EXPECT_EQ(methodReads(m.method, F::WindowEnds), m.placements);
    EXPECT_EQ(methodReads(m.method, F::DrDrop), m.method == ZeroFlowMethod::DoubleRegression);
    // Segments reach one method further than the other peer conventions: mw, dr and ed read them,
    // while pd and lull do not.
    EXPECT_EQ(methodReads(m.method, F::Segments), m.placements || m.method == ZeroFlowMethod::Environmental);
  }
}

TEST(ZeroFlowFieldTable, OptionsAndDefaults) {
  // insert(...).second is false for a value already in the set, so two fields sharing a name or an
  // option fail at the second one.
  std::set<std::string> names, options;
  for (const FieldInfo& f : kZeroFlowFields) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(names.insert(f.name).second);
    EXPECT_TRUE(options.insert(f.option).second);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(std::string(f.option).rfind("--", 0), 0u);
    EXPECT_FALSE(std::string(f.help).empty());
    // A switch takes no value and so has no placeholder; the equality also demands a placeholder
    // from every other kind.
    EXPECT_EQ(f.kind == FieldKind::Switch, std::string(f.placeholder).empty());
    if (f.kind == FieldKind::Number || f.kind == FieldKind::WholeNumber) {
      // The compile-time reading of a default is the program's own reading of the text.
      const auto typed = parsePlainNumber(f.defaultText);
      // Stops the test before the dereferences below if the default text does not parse as a
      // number.
      ASSERT_TRUE(typed);
      EXPECT_EQ(field_text::number(f.defaultText), *typed);
      EXPECT_GE(*typed, f.minimum);
      EXPECT_LE(*typed, f.maximum);
      // With aboveMinimum set the lower bound is exclusive, so a default equal to the minimum
      // fails here although it passed the check above.
      if (f.aboveMinimum) {
        EXPECT_GT(*typed, f.minimum);
      }
    }
  }
  const ZeroFlowFields fields;
  EXPECT_EQ(fields.window, "00:00-08:00");
  EXPECT_EQ(fields.radiationLimit, "100");
  EXPECT_EQ(fields.days, "7");
  EXPECT_EQ(fields.edWindow, "120");
  EXPECT_EQ(fields.srLimit, "30");
  EXPECT_EQ(fields.vpdLimit, "0.1");
  EXPECT_EQ(fields.cvLimit, "0.5");
  // The typed fields hold text and the parameters hold parsed values, so both sets must describe
  // the same defaults: "00:00-08:00" becomes minutes 0 and 480, since 8 * 60 = 480.
  const ZeroFlowParams params;
  EXPECT_EQ(params.windowStart, 0);
  EXPECT_EQ(params.windowEnd, 480);
  EXPECT_EQ(params.radiationLimit, 100);
  EXPECT_EQ(params.days, 7);
  EXPECT_EQ(params.edWindowMinutes, 120);
  EXPECT_EQ(params.srLimit, 30);
  EXPECT_EQ(params.vpdLimit, 0.1);
  EXPECT_EQ(params.cvLimit, 0.5);
}

// A convention enters the text only when it differs from its default and the method reads it. The
// mw case sets dropByWindow, yet its expected text has no drop clause.
TEST(ZeroFlowRecordText, ThePeersConventionsWhenChosen) {
  struct Case {
    ZeroFlowMethod method;
    void (*set)(ZeroFlowParams&);
    const char* text;
  };
  const Case cases[] = {
      {ZeroFlowMethod::Predawn, [](ZeroFlowParams& p) { p.autoWindow = true; }, "pd window auto"},
      {ZeroFlowMethod::MovingWindow,
       [](ZeroFlowParams& p) {
         p.placeFirst = true;
         p.dropByWindow = true;  // mw has no dr drop
         p.shrinkEnds = true;
       },
       "mw window 00:00-08:00 days 7 place first window ends shrink"},
      {ZeroFlowMethod::DoubleRegression,
       [](ZeroFlowParams& p) {
         p.dropByWindow = true;
         p.trexSegments = true;
       },
       "dr window 00:00-08:00 days 7 dr drop window segments trex"},
      {ZeroFlowMethod::Environmental, [](ZeroFlowParams& p) { p.trexSegments = true; },
       "ed window 00:00-08:00 ed window 120 min sr 30 vpd 0.1 cv 0.5 segments trex"},
  };
  for (const Case& c : cases) {
    ZeroFlowParams p;
    p.method = c.method;
    c.set(p);
    EXPECT_EQ(zeroFlowRecordText(p), c.text);
  }
}

TEST(ZeroFlowFieldTable, ChoicesAreTheWordsOfThePlaceholder) {
  for (const FieldInfo& f : kZeroFlowFields) {
    // Only a Choice has a placeholder made of words separated by bars, so other kinds have nothing
    // to match against.
    if (f.kind != FieldKind::Choice) continue;
    SCOPED_TRACE(f.name);
    // The default is the first word or the second; no word is a prefix of another.
    EXPECT_TRUE(field_text::isChoice(f.placeholder, f.defaultText));
  }
  EXPECT_TRUE(field_text::isChoice("first|last", "first"));
  EXPECT_TRUE(field_text::isChoice("first|last", "last"));
  // A choice must equal one whole word: a shortened word, the entire list, an empty text and a
  // different case are all refused.
  EXPECT_FALSE(field_text::isChoice("first|last", "firs"));
  EXPECT_FALSE(field_text::isChoice("first|last", "first|last"));
  EXPECT_FALSE(field_text::isChoice("first|last", ""));
  EXPECT_FALSE(field_text::isChoice("first|last", "Last"));
}

TEST(ZeroFlowFieldTable, DefaultClockWindows) {
  // Start and end are read separately as minutes after midnight, 1335 and 390 here. A window
  // across midnight thus has a start greater than its end, with no day added to the end.
  EXPECT_EQ(field_text::windowStart("22:15-06:30"), 22 * 60 + 15);
  EXPECT_EQ(field_text::windowEnd("22:15-06:30"), 6 * 60 + 30);
  // The unit suffix sets the factor to minutes: 12h is 12 * 60 = 720 and 7d is 7 * 1440 = 10080.
  EXPECT_EQ(field_text::minutes("12h"), 720);
  EXPECT_EQ(field_text::minutes("90min"), 90);
  EXPECT_EQ(field_text::minutes("7d"), 7 * 1440);
}

// A radiation column of -1 means none and drops the whole radiation clause. Columns are counted
// from 0 in the parameters but from 1 in the text, so 3 is written as column 4. Lull is given a
// column and daily steps to show that it records neither.
TEST(ZeroFlowRecordText, TheFieldsOfEachMethod) {
  struct Case {
    ZeroFlowMethod method;
    int radiationCol;
    bool dailySteps;
    const char* text;
  };
  const Case cases[] = {
      {ZeroFlowMethod::Lull, 3, true, "lull"},
      {ZeroFlowMethod::Predawn, -1, true, "pd window 00:00-08:00 daily steps"},
      {ZeroFlowMethod::Predawn, 3, false, "pd window 00:00-08:00 radiation column 4 below 100"},
      {ZeroFlowMethod::Environmental, -1, false,
       "ed window 00:00-08:00 ed window 120 min sr 30 vpd 0.1 cv 0.5"},
      {ZeroFlowMethod::MovingWindow, -1, false, "mw window 00:00-08:00 days 7"},
      {ZeroFlowMethod::DoubleRegression, 3, true,
       "dr window 00:00-08:00 radiation column 4 below 100 days 7 daily steps"},
  };
  for (const Case& c : cases) {
    ZeroFlowParams p;
    p.method = c.method;
    p.radiationCol = c.radiationCol;
    p.dailySteps = c.dailySteps;
    EXPECT_EQ(zeroFlowRecordText(p), c.text);
  }
}

}  // namespace
}  // namespace xylo
