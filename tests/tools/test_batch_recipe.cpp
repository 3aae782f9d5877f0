// xylotrace-batch and recipes: a command line written as a recipe gives the same files when the
// recipe is replayed from the raw logger file; a recipe made from another file stops the run
// unless the hash is ignored; a recipe's settings cannot be given again on the command line.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "io/sha256.h"
#include "tools/option_error_case.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

// The build supplies the path as a string literal. Tests that call runProgram judge the program
// from outside, by its exit status, its error output and the files it leaves.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
// Tests that need other bytes write an altered copy into their scratch folder, so the fixture
// keeps the hash that recipes made from it record. Its path also turns up in the refusal message
// checked further down.
const std::string kRaw = std::string(XYLOTRACE_FIXTURES) + "/loetschental_PCAB_2014_ten_days_raw.csv";

// A lone output name is a valid use of --recipe, as the replays below show, so TooManyFiles counts
// on the table putting its own file names beside third.csv.
INSTANTIATE_TEST_SUITE_P(
    Recipe, UsageTable,
    ::testing::Values(
        UsageCase{"ReplayWithItsOutputNames", {"--recipe", "r.toml", "--daily", "d.csv", "--quiet"}, ""},
        UsageCase{"ASettingTheRecipeHolds",
                  {"--recipe", "r.toml", "--method", "pd"},
                  "--method cannot be used with --recipe: the recipe holds the run's settings"},
        UsageCase{"TooManyFiles", {"--recipe", "r.toml", "third.csv"}, "give --recipe FILE [INPUT] OUTPUT"},
        UsageCase{"WriteRecipeOfSeveralInputs",
                  {"--write-recipe", "r.toml", "--out-dir", "out", "second.csv"},
                  "--write-recipe takes a single INPUT"}),
    usageCaseName);

// Import, quality rules with blanking, pd, a short fill and the daily results of the raw file.
std::vector<std::string> workOn(const std::string& input, const ScratchFolder& dir, const std::string& tag) {
  // The tag goes in front of each output name, so runs sharing a folder do not overwrite each
  // other; an empty tag gives daily.csv, dtmax.csv and out.csv. The input and output stay last
  // because they are positional, which lets callers put further options at the front.
  return {"--quiet",       "--import",
          "--method",      "pd",
          "--pd-window",   "00:00-06:00",
          "--qc",          "--qc-blank",
          "--fill-short",  "2h",
          "--daily",       dir.file(tag + "daily.csv"),
          "--daily-dtmax", dir.file(tag + "dtmax.csv"),
          "--date",        "Saturday, 2 January 2027",
          input,           dir.file(tag + "out.csv")};
}

// The first run writes the recipe beside its results, the second is driven by that recipe alone,
// and the three result files must match byte for byte.
TEST(BatchRecipe, ACommandLineWrittenAsARecipeGivesTheSameFilesFromTheRawFile) {
  ScratchFolder dir;
  std::vector<std::string> args = workOn(kRaw, dir, "");
  // Inserted at the front so that the input and output names remain the last two arguments.
  args.insert(args.begin(), {"--write-recipe", dir.file("run.recipe.toml")});
  const ProgramResult first = runProgram(kProgram, args);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string recipe = readBytes(dir.file("run.recipe.toml"));
  // A quick look at the text shows that the input's hash and the pd window were recorded, so a
  // recipe lacking them fails here with its text printed rather than later as a puzzling
  // difference.
  EXPECT_NE(recipe.find("sha256 = \""), std::string::npos) << recipe;
  EXPECT_NE(recipe.find("window = \"00:00-06:00\""), std::string::npos) << recipe;

  // A single file name means OUTPUT, so the input has to come from the path held in the recipe.
  // Output names are given afresh, with r- in front, to keep the first run's files for the
  // comparison. No --date is passed either, so the date has to come out of the recipe too.
  const ProgramResult replay = runProgram(
      kProgram, {"--quiet", "--recipe", dir.file("run.recipe.toml"), "--daily", dir.file("r-daily.csv"),
                 "--daily-dtmax", dir.file("r-dtmax.csv"), dir.file("r-out.csv")});
  ASSERT_EQ(replay.status, 0) << replay.err;
  for (const char* name : {"out.csv", "daily.csv", "dtmax.csv"}) {
    const std::string made = readBytes(dir.file(name));
    // Two empty files would compare equal, so the first run's file must hold something before the
    // match means anything.
    ASSERT_FALSE(made.empty()) << name;
    EXPECT_EQ(readBytes(dir.file(std::string("r-") + name)), made) << name;
  }
}

// Settings of every kind a run can take survive the recipe: the peers' conventions and the
// automatic window, calibration curves with the heartwood correction, the newer quality fields.
struct ReplayCase {
  // Used as the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  // Put between the common options and the file names, so an entry may hold options and their
  // values but no positional file.
  std::vector<std::string> options;
};

class RecipeReplay : public ::testing::TestWithParam<ReplayCase> {};

// Each case runs the raw file with its settings while writing a recipe, then replays that recipe
// and compares the readings and the daily results. A setting lost or rounded on its way through
// the recipe shows up as a difference if it affects either file.
TEST_P(RecipeReplay, GivesTheSameFiles) {
  ScratchFolder dir;
  std::vector<std::string> args = {"--quiet",        "--import",
                                   "--write-recipe", dir.file("run.recipe.toml"),
                                   "--daily",        dir.file("daily.csv"),
                                   "--date",         "Saturday, 2 January 2027"};
  // The common options name no method, so each case has to bring its own.
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {kRaw, dir.file("out.csv")});
  const ProgramResult first = runProgram(kProgram, args);
  ASSERT_EQ(first.status, 0) << first.err;
  // The case's options are left out on purpose: --recipe refuses settings on the command line, so
  // whatever they change must come from the recipe.
  const ProgramResult replay =
      runProgram(kProgram, {"--quiet", "--recipe", dir.file("run.recipe.toml"), "--daily",
                            dir.file("r-daily.csv"), dir.file("r-out.csv")});
  // The recipe's text is printed as well, since the scratch copy is hard to get at once the test
  // has ended.
  ASSERT_EQ(replay.status, 0) << replay.err << readBytes(dir.file("run.recipe.toml"));
  for (const char* name : {"out.csv", "daily.csv"}) {
    const std::string made = readBytes(dir.file(name));
    ASSERT_FALSE(made.empty()) << name;
    EXPECT_EQ(readBytes(dir.file(std::string("r-") + name)), made) << name;
  }
}

// To cover a new setting, add a case whose option changes out.csv or daily.csv for the fixture;
// one that changes neither would pass even if the recipe dropped it.
INSTANTIATE_TEST_SUITE_P(Settings, RecipeReplay,
                         ::testing::Values(ReplayCase{"ConventionsAndTheAutomaticWindow",
                                                      {"--method", "dr", "--days", "3", "--pd-window", "auto",
                                                       "--like", "trex", "--daily-steps"}},
                                           ReplayCase{"CalibrationAndHeartwood",
                                                      {"--method", "pd", "--calibration",
                                                       "species:Picea abies", "--sapwood-in-reach", "15"}},
                                           ReplayCase{
                                               "NewerQualityFields",
                                               {"--method", "pd", "--qc", "--qc-blank", "--qc-flat-plateau",
                                                "30h", "--qc-dtmax-jump", "0.1", "--qc-diurnal", "0.2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same altered file is replayed twice, first refused and then accepted with --ignore-hash, so
// the flag alone accounts for the different outcome.
TEST(BatchRecipe, AnInputOfAnotherHashStopsTheReplayUnlessIgnored) {
  ScratchFolder dir;
  std::vector<std::string> args = workOn(kRaw, dir, "");
  args.insert(args.begin(), {"--write-recipe", dir.file("run.recipe.toml")});
  ASSERT_EQ(runProgram(kProgram, args).status, 0);
  std::string raw = readBytes(kRaw);
  // One digit replaced by another keeps the length, rows and columns, so the file still reads
  // normally and only its hash gives it away. The fixture must contain a 5, or rfind would return
  // npos and the index would lie outside the string.
  raw[raw.rfind('5')] = '6';  // one reading of the last row changed
  const std::string other = dir.write("other.csv", raw);

  const ProgramResult stopped =
      runProgram(kProgram, {"--quiet", "--recipe", dir.file("run.recipe.toml"), other, dir.file("o.csv")});
  EXPECT_EQ(stopped.status, 2);
  // The message has to name three paths: the file given now, the recipe, and in brackets the input
  // the recipe was made from.
  EXPECT_NE(stopped.err.find("xylotrace-batch: " + other + ": its SHA-256 is not the one " +
                             dir.file("run.recipe.toml") + " was made from (" + kRaw +
                             "); --ignore-hash replays the recipe all the same"),
            std::string::npos)
      << stopped.err;
  // The refusal must come before the output is opened, so not even an empty file is left behind.
  EXPECT_FALSE(exists(dir.file("o.csv")));

  const ProgramResult ignored = runProgram(kProgram, {"--quiet", "--ignore-hash", "--recipe",
                                                      dir.file("run.recipe.toml"), other, dir.file("o.csv")});
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_TRUE(exists(dir.file("o.csv")));
}

// The desktop names each joined file by its SHA-256 as it does the input: a joined file changed
// since stops the replay as the input would.
TEST(BatchRecipe, AJoinedFileOfAnotherHashStopsTheReplayUnlessIgnored) {
  ScratchFolder dir;
  // Kept as a string because the same bytes are hashed for the recipe further down and extended to
  // make the changed file.
  const std::string met = "time,AirT,RH\n2015-05-23 00:00,20,50\n2015-05-23 00:30,21,55\n";
  const std::string in = dir.write("sap.dat", "time,dT_1\n2015-05-23 00:00,0.5\n2015-05-23 00:30,0.25\n");
  const std::string metFile = dir.write("met.csv", met);
  const std::string recipe = dir.file("run.recipe.toml");
  ASSERT_EQ(runProgram(kProgram, {"--quiet", "--import", "--join", metFile, "--write-recipe", recipe, in,
                                  dir.file("out.csv")})
                .status,
            0);
  std::string text = readBytes(recipe);
  // This must match the program's own spelling of the line, since the hash is spliced in by
  // searching for it.
  const std::string joins = "joins = [\"" + metFile + "\"]\n";
  ASSERT_NE(text.find(joins), std::string::npos) << text;
  // Placed directly under joins so that it lands in the same table of the recipe; at the end of
  // the text it would belong to whichever table came last.
  text.replace(text.find(joins), joins.size(), joins + "join_sha256 = [\"" + sha256Hex(met) + "\"]\n");
  dir.write("run.recipe.toml", text);
  // With the right hash the edited recipe must still replay to the same bytes. Without this step,
  // the refusal below could be caused by the added line itself.
  ASSERT_EQ(runProgram(kProgram, {"--quiet", "--recipe", recipe, in, dir.file("same.csv")}).status, 0);
  EXPECT_EQ(readBytes(dir.file("same.csv")), readBytes(dir.file("out.csv")));

  // Rewritten under the same name because the recipe finds the joined file by its path. The sap
  // flow file is unchanged, so the joined file is the only possible cause of the refusal.
  dir.write("met.csv", met + "2015-05-23 01:00,22,60\n");
  const ProgramResult stopped = runProgram(kProgram, {"--quiet", "--recipe", recipe, in, dir.file("o.csv")});
  EXPECT_EQ(stopped.status, 2);
  EXPECT_NE(stopped.err.find(metFile + ": its SHA-256 is not the one " + recipe +
                             " was made from; --ignore-hash replays the recipe all the same"),
            std::string::npos)
      << stopped.err;
  EXPECT_FALSE(exists(dir.file("o.csv")));
  EXPECT_EQ(
      runProgram(kProgram, {"--quiet", "--ignore-hash", "--recipe", recipe, in, dir.file("o.csv")}).status,
      0);
}

// A recipe the window saved with a note of what a replay does otherwise says it on every replay,
// quiet or not, and still replays.
TEST(BatchRecipe, TheNotesOfARecipeAreSaidOnReplay) {
  ScratchFolder dir;
  const std::string in = dir.write("sap.csv", "DOY,Time,Probe\n152,0,1.1\n152,100,1.2\n152,200,1.0\n");
  const std::string recipe = dir.file("run.recipe.toml");
  ASSERT_EQ(runProgram(kProgram, {"--quiet", "--write-recipe", recipe, in, dir.file("out.csv")}).status, 0);
  // Before the note is added, a quiet replay says nothing at all, so the text found later can only
  // come from the note. Its output is also the yardstick for the replay with the note.
  ASSERT_EQ(runProgram(kProgram, {"--quiet", "--recipe", recipe, in, dir.file("plain.csv")}).err, "");
  const std::string note =
      "This recipe replays the fills after the zero-flow method; the window filled before it, so a "
      "replay may give other numbers.";
  std::string text = readBytes(recipe);
  // The inner find gives the end of line one, the outer find the end of line two, and the last + 1
  // steps past it. With "# a\n# b\n" the line ends are at 3 and 7, so the note goes in at 8.
  const std::size_t second = text.find('\n', text.find('\n') + 1) + 1;  // after the two header lines
  text.insert(second, "# " + note + "\n");
  dir.write("run.recipe.toml", text);
  const ProgramResult replay = runProgram(kProgram, {"--quiet", "--recipe", recipe, in, dir.file("o.csv")});
  EXPECT_EQ(replay.status, 0);
  EXPECT_NE(replay.err.find(recipe + ": " + note), std::string::npos) << replay.err;
  // The note is only a message; the numbers must equal those of the replay without it.
  EXPECT_EQ(readBytes(dir.file("o.csv")), readBytes(dir.file("plain.csv")));
}

TEST(BatchRecipe, AHandEditedRecipeIsRefusedWithTheLineOfItsFault) {
  ScratchFolder dir;
  const std::string recipe =
      dir.write("hand.toml", "# by hand\n[zero_flow]\nmethod = \"pd\"\n\n[fill]\nshort = 2\n");
  const ProgramResult r = runProgram(kProgram, {"--recipe", recipe, kRaw, dir.file("o.csv")});
  // A recipe that cannot be read ends with status 1, whereas an input refused for its hash ends
  // with 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "xylotrace-batch: " + recipe +
                       ": line 6: [fill] short must be a length in quotes (\"2h\", \"48rows\") or \"\"\n");
  EXPECT_FALSE(exists(dir.file("o.csv")));
}

// The edits of a recipe find their rows by time: the same file, cut to start a day later,
// takes the deleted readings on the same rows of its own, and names the edit it lacks.
TEST(BatchRecipe, EditsOfARecipeFindTheirRowsInALaterFile) {
  ScratchFolder dir;
  // Rows are 15 minutes apart and row 3 is 00:30 on 8 May, so row 1 is midnight and row 101 is
  // 01:00 on 9 May. No input hash is recorded, so the shortened file is accepted without
  // --ignore-hash.
  const std::string recipe = dir.write(
      "edits.toml",
      "[read]\ntype = \"import\"\n[columns]\nparameters = [1, 2, 3]\n[time]\ndate = 2\ntime = 3\nyear = 1\n"
      "[output]\nreadings = true\nconverted = false\nheader_date = \"d\"\n"
      "[[edit]]\nkind = \"delete\"\ncolumn = 4\nrow = 101\ntime = \"2014-05-09 01:00\"\n"
      "last_row = 102\nlast_time = \"2014-05-09 01:15\"\n"
      "[[edit]]\nkind = \"type\"\ncolumn = 4\nrow = 3\ntime = \"2014-05-08 00:30\"\nvalues = [0.5]\n");
  std::string raw = readBytes(kRaw);
  std::size_t cut = 0;
  // One label line and 96 quarter-hour rows make 97 lines; afterwards cut points at 00:00 on 9
  // May.
  for (int line = 0; line < 97; ++line) cut = raw.find('\n', cut) + 1;  // the labels and the first day
  const std::string later = dir.write("later.csv", raw.substr(0, raw.find('\n') + 1) + raw.substr(cut));
  const ProgramResult r = runProgram(kProgram, {"--quiet", "--recipe", recipe, later, dir.file("o.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Edits are counted from 1 in the order of the recipe. Comparing the whole error output also
  // shows that edit 1 found its rows without complaint, and a skipped edit leaves the status at 0.
  EXPECT_EQ(r.err, "xylotrace-batch: " + later +
                       ": edit 2 (type) skipped: row 2014-05-08 00:30 is not in the file\n");
  const std::string out = readBytes(dir.file("o.csv"));
  // In the cut file 01:00 is row 5, not 101, so blanks at 100 and 115 on day 129 prove the lookup
  // by time. The readings at 45 and 130 show that the neighbouring rows are untouched.
  EXPECT_NE(out.find("\n2014,129,45,.792,\r\n2014,129,100,.,\r\n2014,129,115,.,\r\n2014,129,130,.793,\r\n"),
            std::string::npos)
      << out.substr(0, 400);
}

// The paragraph the documentation shows for its worked example, between its marker and the end of
// the text block.
std::string documentedParagraph() {
  // Returns an empty string when the marker is gone, which the caller must check. The line break
  // before the closing fence is part of the result, so the program's text has to end with one as
  // well.
  const std::string doc = readBytes(std::string(XYLOTRACE_DOCS) + "/recipes.md");
  const std::string open = "<!-- methods paragraph of the worked example -->\n```text\n";
  const auto from = doc.find(open);
  if (from == std::string::npos) return "";
  const auto start = from + open.size();
  return doc.substr(start, doc.find("```", start) - start);
}

// Ties the documentation to the program: a change in the wording of either one fails here until
// the other follows.
TEST(BatchRecipe, TheWorkedExampleGivesTheMethodsParagraphOfTheDocumentation) {
  ScratchFolder dir;
  const std::string recipe = std::string(XYLOTRACE_FIXTURES) + "/loetschental_worked_example.recipe.toml";
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--recipe", recipe, "--daily", dir.file("daily.csv"), "--methods-text",
                            dir.file("methods.txt"), dir.file("work.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected = documentedParagraph();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(readBytes(dir.file("methods.txt")), expected);

  // The run is the same but for the file name, whose .md ending selects the Markdown form.
  ASSERT_EQ(runProgram(kProgram, {"--quiet", "--recipe", recipe, "--methods-text", dir.file("methods.md"),
                                  dir.file("work.csv")})
                .status,
            0);
  const std::string markdown = readBytes(dir.file("methods.md"));
  // Searching backwards from position 0 can only match at the very start, so this tests how the
  // file begins.
  EXPECT_EQ(markdown.rfind("## Methods\n\nSap flow was measured", 0), 0u) << markdown;
  EXPECT_NE(markdown.find("\n### References\n\n- Granier A (1985)"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("*New Phytologist 219:1283-1299*"), std::string::npos) << markdown;
}

}  // namespace
}  // namespace xylo::testing
