// xylotrace-batch on small files: exact output files for each option, rejected inputs (exit 2),
// outputs that cannot be written (exit 3, nothing left behind), column lists beyond the file
// (exit 1) and several inputs with --out-dir (worst status).

#include <gtest/gtest.h>

#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kDate = "Monday, December 13, 2010";

// A logger file: a parameter column and a probe with one missing reading.
const std::string kForeign = "DOY,Probe 1\r\n152,0.512\r\n152,\r\n";
// Our own file with readings and baselines: B=1 X=0.5, B=1.5 X=1, a missing reading under B=1.
const std::string kReadingsAndBaseline =
    "Xylotrace output: " + kDate +
    ",unconverted-baseline,2 columns,3 rows each,without labels,blank='99999'\r\n"
    "1,.5,\r\n2,1,\r\n3,99999,\r\n\r\n"
    "1,1,\r\n2,1.5,\r\n3,1,\r\n\r\n";
// A reading above its baseline (X=2, B=1) and one below (X=0.5, B=1).
const std::string kAboveAndBelow =
    "Xylotrace output: " + kDate +
    ",unconverted-baseline,2 columns,2 rows each,without labels,blank='99999'\r\n"
    "1,2,\r\n2,.5,\r\n\r\n1,1,\r\n2,1,\r\n\r\n";

struct OutputCase {
  std::string name;
  std::string input;      // contents of the input file
  std::string inputName;  // its file name
  std::vector<std::string> args;
  std::string outputName;   // the name given on the command line
  std::string writtenName;  // the name actually written (extension forced)
  std::string expected;     // its bytes
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(BatchOutput, WritesExactlyThisFile) {
  const OutputCase& c = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write(c.inputName, c.input);
  std::vector<std::string> args = {"--quiet", "--date", kDate};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back(in);
  args.push_back(dir.file(c.outputName));

  const ProgramResult r = runProgram(kProgram, args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readBytes(dir.file(c.writtenName)), c.expected);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{c.inputName, c.writtenName}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, BatchOutput,
    ::testing::Values(
        // The parameter column is copied into every plane; the probe has no baseline yet.
        OutputCase{"labels_params_two_planes",
                   kForeign,
                   "in.csv",
                   {"--params", "1", "--save-labels", "--planes", "unconverted,converted"},
                   "out.csv",
                   "out.csv",
                   "Xylotrace output: " + kDate +
                       ",unconverted-converted,2 columns,2 rows each,with labels,blank='.'\r\n"
                       "DOY,Probe 1,\r\n152,.512,\r\n152,.,\r\n\r\n"
                       "DOY,Probe 1,\r\n152,.,\r\n152,.,\r\n"},
        // Our own file keeps the parameter column it was saved with: Recalculate leaves DOY
        // alone. Its labels are written only with --save-labels.
        OutputCase{"own_file_roles_read_back",
                   "Xylotrace output: " + kDate +
                       ",unconverted-baseline-converted,2 columns,2 rows each,with labels,blank='.'\r\n"
                       "DOY,Probe 1,\r\n152,.5,\r\n153,1,\r\n\r\n"
                       "DOY,Probe 1,\r\n152,1,\r\n153,1,\r\n\r\n"
                       "DOY,Probe 1,\r\n152,.,\r\n153,.,\r\n",
                   "in.csv",
                   {"--recalculate", "--planes", "unconverted,baseline,converted"},
                   "out.csv",
                   "out.csv",
                   "Xylotrace output: " + kDate +
                       ",unconverted-baseline-converted,2 columns,2 rows each,without labels,blank='.'\r\n"
                       "152,.5,\r\n153,1,\r\n\r\n"
                       "152,1,\r\n153,1,\r\n\r\n"
                       "152,119,\r\n153,0,\r\n"},
        OutputCase{"defaults_converted_only",
                   kForeign,
                   "in.csv",
                   {},
                   "out.csv",
                   "out.csv",
                   "Xylotrace output: " + kDate +
                       ",converted,2 columns,2 rows each,without labels,blank='.'\r\n.,.,\r\n.,.,\r\n"},
        // Missing values re-marked with the new number and written as it.
        OutputCase{"blank_renumbered_no_dots",
                   kForeign,
                   "in.csv",
                   {"--params", "1", "--blank", "-9999", "--no-dots"},
                   "out.csv",
                   "out.csv",
                   "Xylotrace output: " + kDate +
                       ",converted,2 columns,2 rows each,without "
                       "labels,blank='-9999'\r\n152,-9999,\r\n152,-9999,\r\n"},
        OutputCase{"zero_fill_no_header",
                   kForeign,
                   "in.csv",
                   {"--params", "1", "--zero", "--no-header"},
                   "out.csv",
                   "out.csv",
                   "152,0,\r\n152,0,\r\n"},
        // Default equation: B=1 X=0.5 gives 119, B=1.5 X=1 gives 50.7317760601934; blank stays blank.
        OutputCase{"recalculate_default_equation",
                   kReadingsAndBaseline,
                   "in.csv",
                   {"--params", "1", "--recalculate", "--no-header", "--no-dots"},
                   "out.csv",
                   "out.csv",
                   "1,119,\r\n2,50.7317760601934,\r\n3,99999,\r\n"},
        // "Baseline is high": X above B is clamped to B; unchecked, X below B is clamped.
        OutputCase{"equation_high",
                   kAboveAndBelow,
                   "in.csv",
                   {"--params", "1", "--recalculate", "--equation", "B-X", "--no-header"},
                   "out.csv",
                   "out.csv",
                   "1,0,\r\n2,.5,\r\n"},
        OutputCase{"equation_low",
                   kAboveAndBelow,
                   "in.csv",
                   {"--params", "1", "--recalculate", "--equation", "B-X", "--low", "--no-header"},
                   "out.csv",
                   "out.csv",
                   "1,-1,\r\n2,0,\r\n"},
        // Normalised as the options dialog does: "2 X" becomes "2*X" (X clamped to B=1 in row 1).
        OutputCase{"equation_normalised",
                   kAboveAndBelow,
                   "in.csv",
                   {"--params", "1", "--recalculate", "--equation", "2 X", "--no-header"},
                   "out.csv",
                   "out.csv",
                   "1,2,\r\n2,1,\r\n"},
        // Without --recalculate the equation changes nothing that is written.
        OutputCase{"equation_without_recalculate",
                   kReadingsAndBaseline,
                   "in.csv",
                   {"--params", "1", "--equation", "B-X", "--no-header"},
                   "out.csv",
                   "out.csv",
                   "1,.,\r\n2,.,\r\n3,.,\r\n"},
        // Types: a tab file under another name read as tab, written as space with .asc forced.
        OutputCase{"tab_in_space_out",
                   "DOY\tP\r\n152\t0.5\r\n",
                   "in.dat",
                   {"--in-type", "txt", "--out-type", "asc", "--planes", "unconverted"},
                   "res.dat",
                   "res.asc",
                   "Xylotrace output: " + kDate +
                       " unconverted 2 columns 1 rows each without labels blank='.'\r\n152 .5 \r\n\r\n"},
        OutputCase{
            "types_from_extensions",
            "DOY P\r\n152 0.5\r\n",
            "in.asc",
            {"--planes", "unconverted"},
            "res.txt",
            "res.txt",
            "Xylotrace output: " + kDate +
                "\tunconverted\t2 columns\t1 rows each\twithout labels\tblank='.'\r\n152\t.5\t\r\n\r\n"},
        OutputCase{"no_extension_is_comma",
                   kForeign,
                   "in.csv",
                   {"--params", "1", "--no-header"},
                   "res",
                   "res.csv",
                   "152,.,\r\n152,.,\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(BatchInput, RejectedInputsExit2WithTheirMessageAndWriteNothing) {
  struct Case {
    std::string name, bytes, message;
  };
  const Case cases[] = {
      {"header_without_final_quote.csv",
       "Xylotrace output: x,converted,2 columns,1 rows each,without labels,blank='99999\r\n1,2,\r\n",
       "Xylotrace: Lost that last quote somewhere!\n"},
      {"header_without_rows.csv",
       "Xylotrace output: x,converted,2 columns,without labels,blank='.'\r\n1,2,\r\n",
       "Xylotrace: No row number in the header!\n"},
      {"only_empty_lines.csv", "\r\n\r\n\r\n", "Error reading file: This file seems to be corrupt!\n"},
      {"a_program.csv",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\n1,2\n",
                   14),
       "Error reading file: This file is not a text file.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const std::string in = dir.write(c.name, c.bytes);
    const std::string previous = dir.write("out.csv", "an earlier result\r\n");
    const ProgramResult r = runProgram(kProgram, {"--quiet", in, previous});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{c.name, "out.csv"}));
    EXPECT_EQ(readBytes(previous), "an earlier result\r\n");
  }
}

TEST(BatchInput, MissingInputFileExits2) {
  ScratchFolder dir;
  const ProgramResult r = runProgram(kProgram, {"--quiet", dir.file("absent.csv"), dir.file("out.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(r.err.empty());
  EXPECT_TRUE(dir.entries().empty());
}

TEST(BatchInput, ColumnsBeyondTheFileExit1AndWriteNothing) {
  const std::vector<std::vector<std::string>> lines = {
      {"--params", "1-3"},                     // the file has 2 columns
      {"--params", "2,40000"},                 // far beyond any file
      {"--auto", "--vpd", "9", "--par", "1"},  // refused by the labels dialog's checks
      {"--auto", "--vpd", "2", "--par", "1", "--vpd-limit", "dry"},
  };
  for (const auto& options : lines) {
    SCOPED_TRACE(options[1] + " " + (options.size() > 2 ? options[2] : ""));
    ScratchFolder dir;
    const std::string in = dir.write("in.csv", kForeign);
    const std::string previous = dir.write("out.csv", "an earlier result\r\n");
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--quiet", in, previous});
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.csv", "out.csv"}));
    EXPECT_EQ(readBytes(previous), "an earlier result\r\n");
  }
}

TEST(BatchOutputFailure, FolderThatDoesNotExistExits3AndLeavesNothing) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kForeign);
  const ProgramResult r = runProgram(kProgram, {"--quiet", in, dir.file("missing/out.csv")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("Cannot save: ", 0), 0u) << r.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.csv"});
}

TEST(BatchOutputFailure, FolderInPlaceOfTheOutputIsKeptAsItWas) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kForeign);
  const std::string keep = dir.write("out.csv/keep.txt", "kept");
  const ProgramResult r = runProgram(kProgram, {"--quiet", in, dir.file("out.csv")});
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.csv", "out.csv", "out.csv/keep.txt"}));
  EXPECT_EQ(readBytes(keep), "kept");
}

TEST(BatchOutDir, GoesOnAfterARejectedFileAndExitsWithTheWorstStatus) {
  ScratchFolder dir;
  const std::string good = dir.write("in/a.csv", kForeign);
  const std::string bad = dir.write("in/bad.csv", "Xylotrace output: x,converted\r\n");
  const std::string tab = dir.write("in/c.txt", "DOY\tP\r\n152\t0.5\r\n");
  dir.write("out/.keep", "");
  const ProgramResult r = runProgram(
      kProgram, {"--quiet", "--date", kDate, "--no-header", "--out-dir", dir.file("out"), good, bad, tab});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Xylotrace: No column number in header!\n");
  EXPECT_EQ(readBytes(dir.file("out/a.csv")), ".,.,\r\n.,.,\r\n");
  EXPECT_EQ(readBytes(dir.file("out/c.txt")), ".\t.\t\r\n");  // keeps the input's type
  EXPECT_FALSE(exists(dir.file("out/bad.csv")));
}

TEST(BatchOutDir, OutputTypeAndAMissingFolder) {
  ScratchFolder dir;
  const std::string a = dir.write("a.asc", "1 2\r\n");
  const std::string b = dir.write("b.csv", "Xylotrace output: x,converted\r\n");
  ProgramResult r =
      runProgram(kProgram, {"--quiet", "--no-header", "--out-type", "csv", "--out-dir", dir.file("out"), a});
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(exists(dir.file("out")));

  dir.write("out/.keep", "");
  r = runProgram(kProgram,
                 {"--quiet", "--no-header", "--out-type", "csv", "--out-dir", dir.file("out"), b, a});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(readBytes(dir.file("out/a.csv")), ".,.,\r\n");
}

TEST(BatchNames, ResultsThatWouldReplaceAnInputOrEachOtherAreRefused) {
  ScratchFolder dir;
  const std::string a = dir.write("a.csv", kForeign);
  const std::string a2 = dir.write("sub/a.csv", kForeign);
  const std::string b = dir.write("sub/a.asc", "1 2\r\n");
  const std::vector<std::vector<std::string>> lines = {
      {a, dir.file("a")},                                          // a.csv once the extension is forced
      {"--out-dir", dir.path(), a},                                // the result is the input itself
      {"--out-dir", dir.file("out"), a, a2},                       // two results of one name
      {"--out-type", "csv", "--out-dir", dir.file("sub"), b, a2},  // sub/a.asc -> sub/a.csv, an input
  };
  for (const auto& line : lines) {
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), line.begin(), line.end());
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("would"), std::string::npos) << r.err;
  }
  EXPECT_EQ(readBytes(a), kForeign);
  EXPECT_EQ(readBytes(a2), kForeign);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.csv", "sub", "sub/a.asc", "sub/a.csv"}));
}

}  // namespace
}  // namespace xylo::testing
