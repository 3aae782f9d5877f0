// xylotrace-batch --plot: the figure of the result as PNG, SVG or PDF of the asked size, drawn
// without a display; rows by number or by day; refusals that leave nothing written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>

#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

// Each test runs the batch program on a two-day log built by loggerFile and reads the finished
// figure back as raw bytes, so no image library is needed. BatchPlot writes the log and assembles
// the command line; polylineSizes, mediaBox and bigEndian then extract the one fact checked for
// each format. The row tests count the points drawn, while the refusal tests check the exit
// status, a fragment of the error text and the absence of output.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

// Ten-minute rows of days 152 and 153: day, time, a probe and VPD.
std::string loggerFile() {
  std::string text = "DOY,Time,Probe,VPD\r\n";
  for (int r = 0; r < 288; ++r) {
    const int clock = (r * 10) % 1440;
    // The clock is written as HHMM, not as minutes: r = 150 gives clock 60, hence day 153 and time
    // 100.
    text += std::to_string(152 + r / 144) + "," + std::to_string((clock / 60) * 100 + clock % 60) + "," +
            std::to_string(1 + (r % 144) / 1440.0) + "," + std::to_string((r % 144) / 100.0) + "\r\n";
  }
  return text;
}

// The number of points of each <polyline> of an SVG.
std::vector<std::size_t> polylineSizes(const std::string& svg) {
  std::vector<std::size_t> sizes;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
    const std::size_t tagEnd = svg.find('>', at);
    const std::size_t points = svg.find("points=\"", at);
    // A match beyond this tag's end belongs to a later element, so a polyline without points is
    // skipped rather than given its neighbour's count.
    if (points == std::string::npos || points > tagEnd) continue;
    const std::size_t from = points + 8, to = svg.find('"', from);
    if (to == std::string::npos) break;
    // Points are written as "x,y", one comma each, so the commas inside the attribute equal the
    // number of points.
    sizes.push_back(
        std::size_t(std::count(svg.begin() + std::ptrdiff_t(from), svg.begin() + std::ptrdiff_t(to), ',')));
  }
  return sizes;
}

// The width and height of a PDF's first /MediaBox [0 0 W H], or nothing.
std::optional<std::pair<double, double>> mediaBox(const std::string& pdf) {
  const std::string key = "/MediaBox [0 0 ";
  const std::size_t at = pdf.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::istringstream in(pdf.substr(at + key.size(), 64));
  double w = 0, h = 0;
  if (!(in >> w >> h)) return std::nullopt;
  return std::make_pair(w, h);
}

// Needs four bytes from at onwards; callers check the length first. The uint8_t cast keeps a byte
// of 0x80 or more from being sign-extended over the higher bits.
uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | uint8_t(bytes[at + i]);
  return v;
}

class BatchPlot : public ::testing::Test {
protected:
  void SetUp() override {
#ifndef XYLOTRACE_PLOT
    // Skipping in SetUp also keeps the test body from running, in the derived refusal tests too.
    GTEST_SKIP() << "built without Qt: no figures";
#endif
    in = dir.write("log.csv", loggerFile());
  }
  ProgramResult run(std::vector<std::string> args) {
    // Columns 1, 2 and 4 (day, time, VPD) are named as parameters, which leaves column 3 as the
    // probe. The input must come before the output at the end.
    std::vector<std::string> all = {"--quiet", "--params", "1,2,4"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(in);
    all.push_back(dir.file("out.csv"));
    // No display to fall back on.
    unsetenv("DISPLAY");
    // A platform chosen in the caller's environment would otherwise decide how Qt starts and could
    // hide a failure to draw without a display.
    unsetenv("QT_QPA_PLATFORM");
    return runProgram(kProgram, all);
  }
  ScratchFolder dir;
  std::string in;
};

TEST_F(BatchPlot, EachFormatHasTheAskedSize) {
  {
    const ProgramResult r = run({"--plot", dir.file("f.png"), "--plot-size", "100x50mm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string png = readBytes(dir.file("f.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // 100 x 50 mm at 300 dpi.
    EXPECT_EQ(bigEndian(png, 16), 1181u);
    // 50 / 25.4 * 300 is 590.55, so the size is rounded to the nearest pixel; truncation would
    // give 590.
    EXPECT_EQ(bigEndian(png, 20), 591u);
  }
  {
    ASSERT_EQ(run({"--plot", dir.file("f.svg"), "--plot-size", "100x50"}).status, 0);
    const std::string svg = readBytes(dir.file("f.svg"));
    EXPECT_NE(svg.find("width=\"100mm\" height=\"50mm\""), std::string::npos);
    // An embedded bitmap would mean the chart was rasterised instead of drawn as vectors.
    EXPECT_EQ(svg.find("<image"), std::string::npos);
    // Both charts draw every row as one line each.
    const std::vector<std::size_t> sizes = polylineSizes(svg);
    // Only lines of exactly 288 points count, so polylines of other lengths do not disturb the
    // check.
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 288u), 2);
  }
  {
    ASSERT_EQ(run({"--plot", dir.file("f.pdf")}).status, 0);
    const std::string pdf = readBytes(dir.file("f.pdf"));
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    const auto box = mediaBox(pdf);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->first, 180 / 25.4 * 72, 0.5);  // the default 180 x 120 mm
    EXPECT_NEAR(box->second, 120 / 25.4 * 72, 0.5);
  }
}

TEST_F(BatchPlot, RowsByNumberOrByDay) {
  struct Case {
    const char* rows;
    std::size_t shown;
  };
  // Both ends are included: 11-40 is 30 rows and 153..153 a whole day of 144. Days may run past
  // the log, so 152..160 yields its 288 rows, whereas row numbers past the end are refused below.
  for (const Case c : {Case{"11-40", 30}, Case{"153..153", 144}, Case{"152..160", 288}}) {
    const ProgramResult r = run({"--plot", dir.file("rows.svg"), "--plot-rows", c.rows});
    ASSERT_EQ(r.status, 0) << c.rows << ": " << r.err;
    const std::vector<std::size_t> sizes = polylineSizes(readBytes(dir.file("rows.svg")));
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), c.shown), 2) << c.rows;
  }
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* reason;
};

// BatchPlot is already a Test, so the parameter comes through WithParamInterface; TestWithParam
// would add a second Test base.
class BatchPlotRefusal : public BatchPlot, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BatchPlotRefusal, NamesTheReasonAndWritesNothing) {
  std::vector<std::string> args;
  // FIG stands for a path in the scratch folder, which does not exist yet when the parameter list
  // is built.
  for (const std::string& a : GetParam().args) args.push_back(a == "FIG" ? dir.file("fig.svg") : a);
  const ProgramResult r = run(args);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir.file("fig.svg")));
  EXPECT_FALSE(exists(dir.file("out.csv")));
}

INSTANTIATE_TEST_SUITE_P(
    Plot, BatchPlotRefusal,
    ::testing::Values(
        Refusal{"UnknownPictureType", {"--plot", "fig.bmp"}, 1, ".png, .svg or .pdf"},
        Refusal{"SizeTooSmall", {"--plot", "FIG", "--plot-size", "10x10mm"}, 1, "--plot-size"},
        Refusal{"SizeWithoutPlot", {"--plot-size", "100x50mm"}, 1, "only take effect with --plot"},
        Refusal{"ColumnsWord", {"--plot", "FIG", "--plot-columns", "3"}, 1, "TOP,BOTTOM"},
        Refusal{"ColumnsBeyondTheFile", {"--plot", "FIG", "--plot-columns", "3,9"}, 1, "has 4 columns"},
        Refusal{"RowsDescending", {"--plot", "FIG", "--plot-rows", "40-11"}, 1, "FROM-TO"},
        Refusal{"RowsBeyondTheFile", {"--plot", "FIG", "--plot-rows", "1-500"}, 1, "288 rows"},
        Refusal{"DaysNotInTheFile", {"--plot", "FIG", "--plot-rows", "200..210"}, 1, "no rows"},
        Refusal{"DatesWithoutYear",
                {"--plot", "FIG", "--plot-rows", "2014-06-01..2014-06-02"},
                1,
                "labelled Year"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchPlot, FigureThatCannotBeWrittenIsExitThree) {
  // The folder "missing" is never created, so the arguments are valid and only the writing fails,
  // which gives status 3 instead of the 1 of a refusal.
  const ProgramResult r = run({"--plot", dir.file("missing/fig.svg")});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("the figure could not be written to"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace xylo::testing
