// xylotrace-batch's calibration curves and heartwood correction: the options' usage errors, the
// correction of a probe partly in heartwood, a user's calibration file, the band per step, the
// fitted experiments and the warning for K beyond the curves' points.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "tools/batch_inputs.h"
#include "tools/csv_lines.h"
#include "tools/option_error_case.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

INSTANTIATE_TEST_SUITE_P(
    Calibration, UsageTable,
    ::testing::Values(
        UsageCase{"AllAndSpecies", {"--calibration", "all", "--calibration", "species:Fagus sylvatica"}, ""},
        UsageCase{"UnknownKind",
                  {"--calibration", "tree:Fagus"},
                  "--calibration takes all, species:NAME, genus:NAME, wood:NAME, study:NAME or file:PATH, "
                  "not 'tree:Fagus'"},
        UsageCase{"BandWithoutCurves",
                  {"--calibration-band", "b.csv"},
                  "--calibration-band needs --calibration, --sapwood-in-reach or --probes"},
        UsageCase{"SapwoodOfZero",
                  {"--sapwood-in-reach", "0"},
                  "--sapwood-in-reach needs a length in mm above 0 such as 20, not '0'"},
        UsageCase{"ProbeLengthAsText",
                  {"--probe-length", "long"},
                  "--probe-length needs a length in mm above 0 such as 20, not 'long'"}),
    usageCaseName);

TEST(BatchCalibration, BandTakesASingleInput) {
  EXPECT_EQ(batch::parseArguments(
                {"--calibration", "all", "--calibration-band", "b.csv", "--out-dir", "o", "a.csv", "b2.csv"})
                .error,
            "--calibration-band takes a single INPUT");
}

// A file of ours: DOY, Time and one probe with its readings and a baseline of `base`.
std::string ownFile(const std::vector<double>& readings, double base) {
  std::string planes[3];
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string time = "100," + std::to_string(800 + 10 * i);
    char x[64];
    std::snprintf(x, sizeof x, "%.17g", readings[i]);
    planes[0] += time + "," + x + ",\n";
    std::snprintf(x, sizeof x, "%.17g", base);
    planes[1] += time + "," + x + ",\n";
    planes[2] += time + ",.,\n";
  }
  return "Xylotrace output: x,unconverted-baseline-converted,3 columns," + std::to_string(readings.size()) +
         " rows each,without labels,blank='.'\n" + planes[0] + "\n" + planes[1] + "\n" + planes[2];
}

// The third field of each data line after the header.
std::vector<double> outputColumn(const std::string& text) {
  std::vector<double> values;
  const std::vector<std::string> all = lines(text);
  for (std::size_t i = 1; i < all.size(); ++i) values.push_back(std::stod(fields(all[i]).at(2)));
  return values;
}

// The readings of a t2sap example day against their maximum and a 2 cm probe of which 1.5 cm are
// in sapwood, converted by 0.0119 K^1.231 x 3600 (cm3 cm-2 h-1); and a share of 0.2 with dT 10
// and dTmax 11 in m3 m-2 s-1.
TEST(BatchCalibration, HeartwoodCorrectionOfTheEquationsCurve) {
  struct Case {
    std::vector<double> readings;
    double base;
    std::string equation, sapwood;
    std::vector<double> expected;
    double tolerance;
  };
  for (const Case& c :
       {Case{{0.434, 0.433, 0.432, 0.431, 0.431, 0.432},
             0.434,
             "42.84*((B/X)-1)^1.231",
             "15",
             {0.000, 0.035, 0.082, 0.135, 0.135, 0.082},
             0.0005},
        Case{{10}, 11, "0.000119*((B/X)-1)^1.231", "4", {1.19e-4 * std::pow(5.0 / 6, 1.231)}, 1e-15}}) {
    ScratchFolder dir;
    const std::string in = dir.write("in.csv", ownFile(c.readings, c.base));
    const ProgramResult r =
        runProgram(kProgram, {"--quiet", "--params", "1-2", "--recalculate", "--equation", c.equation,
                              "--sapwood-in-reach", c.sapwood, in, dir.file("out.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> out = outputColumn(readBytes(dir.file("out.csv")));
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], c.expected[i], c.tolerance) << c.equation << i;
  }
}

// A calibration file of 30 K^1.5 in g m-2 s-1 (header unit), the band of its bootstrap and the
// fit written back in cm3 cm-2 h-1.
TEST(BatchCalibration, UserFileConvertsWritesItsBandAndItsFit) {
  ScratchFolder dir;
  std::string calibration = "K,SFD (g m-2 s-1)\n";
  for (double k : {0.05, 0.1, 0.2, 0.3, 0.5, 0.8})
    calibration += std::to_string(k) + "," + std::to_string(30 * std::pow(k, 1.5)) + "\n";
  const std::string file = dir.write("mine.csv", calibration);
  const std::string in = dir.write("in.csv", ownFile({1.0, 0.8, 0.5}, 1.0));
  const ProgramResult r = runProgram(
      kProgram, {"--quiet", "--params", "1-2", "--calibration", "file:" + file, "--calibration-band",
                 dir.file("band.csv"), "--calibration-fits", dir.file("fits.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  // K = 0, 0.25 and 1 (beyond the file's 0.8): 30 K^1.5 g m-2 s-1 is 10.8 K^1.5 cm3 cm-2 h-1.
  const std::vector<double> out = outputColumn(readBytes(dir.file("out.csv")));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[0], 0, 1e-12);
  EXPECT_NEAR(out[1], 10.8 * 0.125, 1e-3);
  EXPECT_NEAR(out[2], 10.8, 1e-3);
  EXPECT_NE(
      r.err.find("calibration: 3: K above the calibrations' range (0.05 to 0.8) in 33.3 % of its 3 steps"),
      std::string::npos)
      << r.err;
  const std::vector<std::string> band = lines(readBytes(dir.file("band.csv")));
  ASSERT_EQ(band.size(), 4u);
  EXPECT_EQ(band[0], "time,3 2.5%,3 97.5%");
  EXPECT_EQ(band[1], "DOY 100 08:00,0,0");
  const std::vector<std::string> fit = lines(readBytes(dir.file("fits.csv")));
  ASSERT_EQ(fit.size(), 2u);
  const std::vector<std::string> f = fields(fit[1]);
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[0], file);
  EXPECT_EQ(f[4], "6");
  EXPECT_NEAR(std::stod(f[5]), 10.8, 1e-3);
  EXPECT_NEAR(std::stod(f[6]), 1.5, 1e-4);
}

TEST(BatchCalibration, FitsOfTheDatabaseAndAChoiceThatSelectsNothing) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", ownFile({1.0, 0.9}, 1.0));
  ProgramResult r = runProgram(kProgram, {"--quiet", "--params", "1-2", "--calibration-fits",
                                          dir.file("fits.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> fits = lines(readBytes(dir.file("fits.csv")));
  ASSERT_EQ(fits.size(), 43u);
  // The written fits give the published summary of the 42 curves.
  std::vector<PowerCurve> curves;
  for (std::size_t i = 1; i < fits.size(); ++i) {
    const std::vector<std::string> f = fields(fits[i]);
    ASSERT_EQ(f.size(), 8u) << fits[i];
    curves.push_back({std::stod(f[5]), std::stod(f[6])});
  }
  const CurveSpread spread = curveSpread(curves);
  EXPECT_NEAR(spread.meanLogA, 4.0853, 1e-4);
  EXPECT_NEAR(spread.sdLogA(), 0.6275, 1e-4);
  EXPECT_NEAR(spread.meanB, 1.2746, 1e-4);
  EXPECT_NEAR(spread.sdB(), 0.2618, 1e-4);
  EXPECT_NEAR(spread.correlation(), 0.674, 1e-3);
  r = runProgram(kProgram,
                 {"--quiet", "--params", "1-2", "--calibration", "genus:Nothing", in, dir.file("out2.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--calibration genus:Nothing selects none of the 42 calibration experiments"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir.file("out2.csv")));
}

// One day of hourly rows with two probes reading 0.9 against a baseline of 1, converted 1 and 2
// g m-2 s-1. The probe table puts probe 3 half in heartwood (10 of its 20 mm in sapwood: it reads
// 0.8 in the sapwood, K = 0.25 through the default equation) and leaves probe 4 as it is; the tree
// of DBH 22 cm, bark 1 cm and 6 cm of sapwood splits at 1.75 cm, between the middles of the
// probes' sapwood reach (0.5 and 3 cm): annuli of 31.9375 pi and 52.0625 pi cm2.
TEST(BatchCalibration, ProbeTableCorrectsItsProbesAndGivesTheTreesWaterUse) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twoConvertedProbesOfADay());
  const std::string probes =
      dir.write("in.probes.csv",
                "tree,dbh_cm,bark_cm,sapwood_cm,species,profile\n"
                "T,22,1,6,,annuli\n"
                "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\n"
                "3,T,0,20,10,,\n"
                "4,T,20,20,,,\n");
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--params", "1-2", "--probes", probes, "--tree-daily",
                            dir.file("trees.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> out = lines(readBytes(dir.file("out.csv")));
  ASSERT_EQ(out.size(), 25u);
  const double corrected = 119 * std::pow(0.25, 1.23);
  EXPECT_NEAR(std::stod(fields(out[1]).at(2)), corrected, 1e-9);
  EXPECT_EQ(fields(out[1]).at(3), "2");
  const double pi = std::acos(-1.0);
  const double litres = (86.4 * corrected * 31.9375 * pi + 172.8 * 52.0625 * pi) * 1e-4;
  const std::string csv = readBytes(dir.file("trees.csv"));
  const std::string header = "date,year,doy,T water use\n,,,L d-1\n,,100,";
  ASSERT_EQ(csv.substr(0, header.size()), header);
  EXPECT_NEAR(std::stod(csv.substr(header.size())), litres, 1e-9);
}

// By default the calibration is drawn from the 42 curves, the uniform ranges on request; the
// curves' spread, the sapwood depth, total-order indices and the per-step bands add to the results.
TEST(BatchCalibration, UncertaintyRunDrawsTheCalibrationAndTheSapwood) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", threeNights());
  const std::vector<std::string> common = {"--quiet",       "--params", "1-2",    "--method", "pd",
                                           "--uncertainty", "20",       "--seed", "3"};
  auto runWith = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--uncertainty-out", dir.file(name)});
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {in, dir.file("out_" + name)});
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return readBytes(dir.file(name));
  };
  const std::string today = runWith("today.csv", {"--draw-calibration", "uniform"});
  EXPECT_EQ(runWith("uniform.csv", {"--draw-calibration", "uniform"}), today);
  const std::string database = runWith("default.csv", {});
  EXPECT_EQ(runWith("database.csv", {"--draw-calibration", "database"}), database);
  EXPECT_NE(database, today);
  EXPECT_NE(lines(database)[0].find(", calibration drawn from "), std::string::npos) << database;
  EXPECT_EQ(lines(today)[0].find(", calibration drawn from "), std::string::npos) << today;
  const std::string drawn = runWith(
      "drawn.csv", {"--calibration", "wood:Diffuse-porous", "--sapwood-in-reach", "12", "--sapwood-sd", "3",
                    "--total-order", "--latin-hypercube", "--uncertainty-steps", dir.file("steps.csv")});
  const std::vector<std::string> text = lines(drawn);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text[0].find(", calibration drawn from "), std::string::npos) << text[0];
  EXPECT_NE(text[0].find(", sapwood depth sd 3 mm, Latin hypercube"), std::string::npos) << text[0];
  EXPECT_NE(drawn.find("Probe,sapwood depth,"), std::string::npos);
  EXPECT_NE(drawn.find("\nprobe,factor,total-order index of the period total,2.5 %,97.5 %,total-order index "
                       "of the mean daily total,2.5 %,97.5 %\nProbe,pd window end,"),
            std::string::npos)
      << drawn;
  EXPECT_NE(drawn.find("\nProbe,sapwood depth,0."), std::string::npos);
  const std::vector<std::string> steps = lines(readBytes(dir.file("steps.csv")));
  ASSERT_EQ(steps.size(), 1u + 3 * 48);
  EXPECT_EQ(steps[0], "time,Probe mean,Probe sd,Probe 2.5%,Probe 97.5%");
  EXPECT_EQ(fields(steps[1]).size(), 5u);
}

// A probe table that gives one probe its own curves: the other probe goes through the equation
// too, its output in the curves' unit (2 g m-2 s-1 = 0.72 cm3 cm-2 h-1 for K = 1/9 with
// 18*K^1), so the daily results total both in one unit.
TEST(BatchCalibration, ProbeOfItsOwnCalibrationBesideTheEquation) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twoConvertedProbesOfADay());
  const std::string probes =
      dir.write("in.probes.csv",
                "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\n"
                "3,,0,20,,,study:Braun and Schmid 1999\n");
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--params", "1-2", "--equation", "18*((B/X)-1)^1", "--recalculate",
                            "--probes", probes, "--daily", dir.file("daily.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> out = lines(readBytes(dir.file("out.csv")));
  ASSERT_EQ(out.size(), 25u);
  const double k = 1 / 0.9 - 1;
  const CalibrationExperiment& braun = calibrationDatabase().front();
  EXPECT_NEAR(std::stod(fields(out[1]).at(2)), braun.fit.curve.at(k), 1e-9);
  EXPECT_NEAR(std::stod(fields(out[1]).at(3)), 18 * k / kCm3PerCm2PerHour, 1e-12);
  const std::vector<std::string> daily = lines(readBytes(dir.file("daily.csv")));
  ASSERT_GE(daily.size(), 3u);
  EXPECT_NE(daily[1].find("cm3 cm-2 h-1"), std::string::npos) << daily[1];
  // 2 g m-2 s-1 over a day: 172.8 kg m-2.
  EXPECT_NEAR(std::stod(fields(daily[2]).at(13)), 172.8, 1e-9) << daily[2];
}

}  // namespace
}  // namespace xylo::testing
