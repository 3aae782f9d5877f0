// The methods paragraph: each zero-flow method names its window and its references, and the
// references list holds those cited, no more.

#include <gtest/gtest.h>

#include <string>

#include "pipeline/methods_text.h"

namespace xylo::testing {
namespace {

// One method with a phrase its paragraph must hold, the first authors its references list must
// hold, and those it must not. The name becomes the end of the test's name, so it has to be unique
// and without blanks.
struct MethodCase {
  const char* name;
  ZeroFlowMethod method;
  const char* phrase;
  std::vector<const char*> cited, notCited;
};

class MethodsParagraph : public ::testing::TestWithParam<MethodCase> {};

TEST_P(MethodsParagraph, NamesTheMethodWithItsReferences) {
  const MethodCase& c = GetParam();
  pipeline::Recipe r;
  r.version = "9.8.7";
  // The lull detection is switched on by its own flag; the other methods go through run.method.
  if (c.method == ZeroFlowMethod::Lull) {
    r.run.lullDetection = true;
  } else {
    r.run.method = c.method;
  }
  // Window and days are set for every case, also where the phrase shows neither. Cases that do
  // show them prove that the text takes them from the recipe.
  r.run.zeroFlow.window = "01:00-05:00";
  r.run.zeroFlow.days = std::string(1, '9');  // (GCC 12 sees a false overlap in "9")
  // Without a run summary the text is made from the recipe alone.
  const std::string text = pipeline::methodsText(r, nullptr, pipeline::TextStyle::Plain);
  EXPECT_NE(text.find(c.phrase), std::string::npos) << text;
  EXPECT_NE(text.find("processed with Xylotrace 9.8.7."), std::string::npos) << text;
  // Authors are looked for only from this heading on, so a citation in the paragraph cannot count
  // as an entry. If the heading is absent, substr throws and the test fails.
  const std::string list = text.substr(text.find("\n\nReferences\n"));
  // The leading dash ties the name to the start of an entry. The loop for notCited leaves it out,
  // so there a name may not even appear as a co-author.
  for (const char* author : c.cited)
    EXPECT_NE(list.find(std::string("- ") + author), std::string::npos) << author;
  for (const char* author : c.notCited) EXPECT_EQ(list.find(author), std::string::npos) << author;
}

// Flo is ruled out for Predawn because no uncertainty runs are set here; the next test sets them
// and expects the entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, MethodsParagraph,
    ::testing::Values(
        MethodCase{"Predawn",
                   ZeroFlowMethod::Predawn,
                   "the maximum of each night in the predawn window 01:00-05:00 (pd; Peters et al. 2018).",
                   {"Granier A", "Peters RL"},
                   {"Lu P", "Oishi AC", "Flo V"}},
        MethodCase{
            "MovingWindow",
            ZeroFlowMethod::MovingWindow,
            "a moving window of 9 days of the nightly maxima in the predawn window 01:00-05:00 (mw; Lu et "
            "al. 2004; Peters et al. 2018)",
            {"Granier A", "Lu P", "Peters RL"},
            {"Oishi AC"}},
        MethodCase{"DoubleRegression",
                   ZeroFlowMethod::DoubleRegression,
                   "double regression over 9 days",
                   {"Lu P", "Peters RL"},
                   {"Oishi AC"}},
        MethodCase{"Environmental",
                   ZeroFlowMethod::Environmental,
                   "(ed; Oishi et al. 2016; Peters et al. 2018)",
                   {"Oishi AC", "Peters RL"},
                   {"Lu P"}},
        MethodCase{"Lull",
                   ZeroFlowMethod::Lull,
                   "(Oishi et al. 2016).",
                   {"Granier A", "Oishi AC"},
                   {"Peters RL", "Lu P"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MethodsParagraph, CountsTheEditsTheFillsAndTheFlagsOfTheRun) {
  pipeline::Recipe r;
  r.version = "1.0.0";
  r.run.method = ZeroFlowMethod::Predawn;
  pipeline::QualityStep q;
  // The switches and the counts in found.flagged share one order: the second rule has 3 flags and
  // the fifth has 1, together the 4 readings blanked.
  q.rules.on = {false, true, false, false, true};
  q.blank = true;
  r.run.quality = q;
  r.run.fill.longGaps = Duration{7, false};
  r.run.equation = "42.84*((B/X)-1)^1.231";
  r.run.equationGiven = true;
  r.run.dailyOptions.unitLabel = "cm3 cm-2 h-1";
  r.run.uncertainty.runs = 200;
  r.run.uncertaintyOut = "u.csv";
  // Each edit gets rows 10 to 14, both included, but only the deletion counts them: 14 - 10 + 1 =
  // 5 readings. The two moves count as 2 points and the typing as 1 value.
  for (pipeline::EditKind kind : {pipeline::EditKind::MovePoint, pipeline::EditKind::MovePoint,
                                  pipeline::EditKind::DeleteReadings, pipeline::EditKind::TypeValue}) {
    pipeline::ManualEdit e;
    e.kind = kind;
    e.row = 10;
    e.lastRow = 14;
    r.run.edits.push_back(e);
  }
  pipeline::RunSummary found;
  found.flagged = {0, 3, 0, 0, 1};
  found.blanked = 4;
  // A count of one checks the singular, "1 baseline point".
  found.points = 1;
  // 25 filled values of 1000 probe cells give the 2.5% in the text.
  found.longFilled = 25;
  found.probeCells = 1000;
  const std::string text = pipeline::methodsText(r, &found, pipeline::TextStyle::Plain);
  // Each phrase is searched for by itself, so their order in the text is not checked. The last one
  // starts with a line break and a dash, which makes it an entry of the references list.
  for (const char* phrase :
       {"Quality rules flagged readings as not positive (3) and flat lines (at least 720 min of identical "
        "readings: "
        "1); 4 flagged readings were blanked.",
        "giving 1 baseline point.",
        "By hand, 2 baseline points were moved, 5 readings deleted and 1 value typed.",
        "Gaps of up to 7 min were filled", "(25 values, 2.5% of the record).",
        "computed with the equation 42.84*((B/X)-1)^1.231 (B the baseline, X the reading), in cm3 cm-2 h-1.",
        "from 200 Monte Carlo runs (Peters et al. 2018; Flo et al. 2019).", "\n- Flo V, Martinez-Vilalta J"})
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
}

}  // namespace
}  // namespace xylo::testing
