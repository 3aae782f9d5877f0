// A batch run writes byte for byte the file that the desktop's own steps write: the same data
// set, opened, given its roles, detected, recalculated and saved through the library in this
// test, is written by the same writer and compared with the program's output.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "engine/equation.h"
#include "io/writer.h"
#include "models/column_roles.h"
#include "models/open_file.h"
#include "support/fakes.h"
#include "tools/program_runner.h"
#include "workspace/conversion.h"
#include "workspace/editing.h"
#include "workspace/workspace.h"

namespace xylo::testing {
namespace {

// Both sides get this same date, the program through --date and the library through writeDataFile;
// otherwise the bytes could differ by the day of the run.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kDate = "Tuesday, May 20, 2014";

// Three days at a half-hour step: DOY, time, PAR, VPD and two probes whose readings rise to a
// plateau each night (low PAR and VPD) and dip by day; a few probe cells are empty.
std::string loggerFile(char delim) {
  std::ostringstream text;
  text << "DOY" << delim << "Time" << delim << "PAR" << delim << "VPD" << delim << "Probe 1" << delim
       << "Probe 2\r\n";
  // 144 rows are three days of 48. Row 43 gives hour 21 and an odd remainder, so its time is
  // written as 2130 on day 152.
  for (int r = 0; r < 144; ++r) {
    const int hour = (r % 48) / 2;
    const bool night = hour < 6 || hour >= 21;
    // Half a sine wave from 0 at hour 6 to its top between hours 13 and 14, back towards 0 at 21.
    // It is below zero at night, but the night branches never use it.
    const double day = std::sin(3.14159265 * (hour - 6) / 15.0);
    const double par = night ? 0.0 : 800 * day;
    const double vpd = night ? 0.02 : 0.3 + 1.5 * day;
    // The remainder makes the night values differ without random numbers, so each call gives the
    // same text: row 1 has 7 % 5 = 2, hence 0.92. By day the reading sinks to about 0.6.
    const double p1 = night ? 0.9 + 0.01 * ((r * 7) % 5) : 0.9 - 0.3 * day;
    const double p2 = night ? 1.1 - 0.01 * ((r * 3) % 4) : 1.1 - 0.45 * day;
    text << 152 + r / 48 << delim << hour * 100 + (r % 2) * 30 << delim << par << delim << vpd << delim;
    // Leaves out the value in rows 5, 42, 79 and 116, and the second probe's in rows 9, 62 and
    // 115. The delimiter is still written, so later cells stay in their columns.
    if (r % 37 != 5) text << p1;
    text << delim;
    if (r % 53 != 9) text << p2;
    text << "\r\n";
  }
  return text.str();
}

// What the library does in place of the command line. The steps must describe the same run as the
// arguments beside them in a SameCase, or the comparison fails for no fault of the program.
struct DesktopSteps {
  // Also the delimiter loggerFile writes, so the input and the way it is opened agree.
  char inDelim = ',';
  bool zero = false;  // "initiallize with zeros" set before the open
  // The options dialog, the labels dialog and the Tools menu as the user would use them.
  std::function<void(Workspace&, EngineContext&)> afterOpen;
  SaveContents contents;
  char outDelim = ',';
};

// Takes the desktop's route through the library: open, apply the user's steps, save, then return
// the bytes. Failed opens and saves are reported with EXPECT, so the function still returns and
// the byte comparison fails as well.
std::string desktopOutput(const std::string& input, const DesktopSteps& steps, const std::string& target) {
  FakeMessages messages;
  FakeProgress progress;
  RecordingHooks hooks;
  MapSettings settings;
  EngineContext ctx{messages, progress, hooks, NumberLocale::c()};
  Workspace ds;
  // Set before openDataFile, since the choice has to be in place when the file is read.
  ds.zeroOut = steps.zero;
  OpenOptions open;
  open.delim = steps.inDelim;
  open.locale = NumberLocale::c();
  EXPECT_TRUE(openDataFile(ds, input, open, messages, progress, settings).ok);
  // Called without a check, so each case must supply a function; an empty std::function would
  // throw here.
  steps.afterOpen(ds, ctx);
  EXPECT_TRUE(writeDataFile(ds, target, steps.outDelim, steps.contents, kDate, NumberLocale::c(), messages,
                            progress));
  return readBytes(target);
}

// The labels dialog with parameter columns and the detection fields, confirmed with OK.
void labelsDialogOk(Workspace& ds, EngineContext& ctx, int parameterColumns, bool saveLabels,
                    const std::string& vpdLimit = "0.05", const std::string& parLimit = "0.01") {
  // Flags are indexed from 0, while the column numbers typed into the form count from 1: "4" is
  // VPD and "3" is PAR in loggerFile's layout.
  for (int c = 0; c < parameterColumns; ++c) ds.doNotConvert[std::size_t(c)] = 1;
  ds.saveLabels = saveLabels;
  ds.labelForm.vpdPreProcess = true;
  ds.labelForm.vpdText = "4";
  ds.labelForm.parText = "3";
  ds.labelForm.vpdLimitText = vpdLimit;
  ds.labelForm.parLimitText = parLimit;
  ds.labelForm.lullTimeText = "2";
  // ASSERT leaves only this helper; the calling steps carry on, and the test is marked as failed.
  ASSERT_TRUE(acceptLabelsDialog(ds, ctx));
}

struct SameCase {
  std::string name;
  std::string inputName;
  std::vector<std::string> args;
  std::string outputName;
  DesktopSteps steps;
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const SameCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchSameAsDesktop : public ::testing::TestWithParam<SameCase> {};

// One input file feeds both sides. The outputs differ only in a prefix, so they share a folder and
// keep the same extension.
TEST_P(BatchSameAsDesktop, WritesTheDesktopsBytes) {
  const SameCase& c = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write(c.inputName, loggerFile(c.steps.inDelim));
  std::vector<std::string> args = {"--quiet", "--date", kDate};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.insert(args.end(), {in, dir.file("batch_" + c.outputName)});
  const ProgramResult r = runProgram(kProgram, args);
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string expected = desktopOutput(in, c.steps, dir.file("desktop_" + c.outputName));
  const std::string written = readBytes(dir.file("batch_" + c.outputName));
  // Keeps two empty or nearly empty files from passing as equal.
  EXPECT_GT(written.size(), 1000u);
  // Compared as a plain truth value so that a failure prints the first differing position rather
  // than two whole files. Passing both ends to mismatch keeps it within the shorter file.
  EXPECT_TRUE(written == expected)
      << "first difference at byte "
      << std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
             written.begin();
}

SaveContents allPlanes() {
  SaveContents c;
  c.in = c.base = c.out = true;
  return c;
}

// The command-line twin of labelsDialogOk with four parameter columns. The limits are not given
// here, so a match also requires the program's defaults to act like 0.05 and 0.01.
const std::vector<std::string> kDetection = {"--params", "1-4", "--auto",      "--vpd", "4",
                                             "--par",    "3",   "--lull-time", "2"};

// The first list is taken by value, so kDetection itself is never changed. The second goes at the
// end, which is where file names belong.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BatchSameAsDesktop,
    ::testing::Values(
        SameCase{"detection_three_planes_labels", "log.csv",
                 with(kDetection, {"--save-labels", "--planes", "unconverted,baseline,converted"}), "out.csv",
                 DesktopSteps{',', false,
                              [](Workspace& ds, EngineContext& ctx) { labelsDialogOk(ds, ctx, 4, true); },
                              allPlanes(), ','}},
        SameCase{"detection_then_recalculate_low", "log.csv",
                 with(kDetection, {"--recalculate", "--low", "--equation", "119 ((B/X)-1)^1.231", "--planes",
                                   "baseline,converted"}),
                 "out.csv",
                 DesktopSteps{',', false,
                              [](Workspace& ds, EngineContext& ctx) {
                                // The equation and the low setting go in before the dialog is
                                // accepted, and recalculate comes last, because it works on the
                                // baseline the detection has just set.
                                ds.equation = evaluate("119 ((B/X)-1)^1.231");
                                ds.highBox = false;
                                labelsDialogOk(ds, ctx, 4, false);
                                recalculate(ds, -1, ctx);
                              },
                              [] {
                                SaveContents c;
                                // Only the baseline is switched on although --planes names two, so
                                // the match relies on SaveContents including the converted plane
                                // by default.
                                c.base = true;
                                return c;
                              }(),
                              ','}},
        SameCase{"zero_blank_no_dots_tab", "log.txt",
                 with(kDetection, {"--zero", "--blank", "-1", "--no-dots", "--out-type", "txt"}), "out.txt",
                 DesktopSteps{'\t', true,
                              [](Workspace& ds, EngineContext& ctx) {
                                // Blanks are dealt with before the dialog is accepted, so the
                                // detection sees the readings after --blank has acted.
                                fixblanks(ds, -1);
                                labelsDialogOk(ds, ctx, 4, false);
                              },
                              [] {
                                SaveContents c;
                                c.dots = false;
                                return c;
                              }(),
                              '\t'}},
        // Limits that take in the dusk rows as well.
        SameCase{"detection_other_limits", "log.csv",
                 with(kDetection, {"--vpd-limit", "0.5", "--par-limit", "300"}), "out.csv",
                 DesktopSteps{',', false,
                              [](Workspace& ds, EngineContext& ctx) {
                                // The rows at 600 and 630 have PAR 0 and VPD 0.3: within 0.5 and
                                // 300, but above the 0.05 VPD limit of the other cases. This shows
                                // that the two options reach the detection.
                                labelsDialogOk(ds, ctx, 4, false, "0.5", "300");
                              },
                              SaveContents{}, ','}},
        SameCase{"roles_without_detection_space",
                 "log.asc",
                 {"--params", "1,2,3-4", "--save-labels", "--no-header"},
                 "out.asc",
                 DesktopSteps{' ', false,
                              [](Workspace& ds, EngineContext&) {
                                // No dialog is accepted here, so nothing is detected. The list
                                // 1,2,3-4 must mark the same four columns as 1-4 does elsewhere.
                                for (int c = 0; c < 4; ++c) ds.doNotConvert[std::size_t(c)] = 1;
                                ds.saveLabels = true;
                              },
                              [] {
                                SaveContents c;
                                c.header = false;
                                return c;
                              }(),
                              ' '}}),
    [](const auto& info) { return info.param.name; });

TEST(BatchDetection, ConvertsWhatTheReadingsAloneDoNot) {
  // Guards against a run that silently skips the detection: its converted plane differs from the
  // loaded one, which is all missing for the probes.
  ScratchFolder dir;
  const std::string in = dir.write("log.csv", loggerFile(','));
  const ProgramResult plain =
      runProgram(kProgram, {"--quiet", "--params", "1-4", "--date", kDate, in, dir.file("a.csv")});
  // The nested calls append the file names after the detection options. Both runs mark columns 1-4
  // as parameters, so only the detection can make the outputs differ.
  const ProgramResult detected =
      runProgram(kProgram, with({"--quiet", "--date", kDate}, with(kDetection, {in, dir.file("b.csv")})));
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(detected.status, 0) << detected.err;
  EXPECT_NE(readBytes(dir.file("a.csv")), readBytes(dir.file("b.csv")));
}

TEST(BatchDetection, TooFewRowsForTheDetectionIsARejectedInput) {
  ScratchFolder dir;
  // All the columns the detection asks for are present, which leaves the single row as the reason
  // for the refusal.
  const std::string in = dir.write("short.csv", "DOY,Time,PAR,VPD,P1\r\n152,0,0,0.01,0.9\r\n");
  const ProgramResult r =
      runProgram(kProgram, with({"--quiet"}, with(kDetection, {in, dir.file("out.csv")})));
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(r.err.empty());
  // A rejected input must leave no output that could be taken for a result.
  EXPECT_FALSE(exists(dir.file("out.csv")));
}

}  // namespace
}  // namespace xylo::testing
