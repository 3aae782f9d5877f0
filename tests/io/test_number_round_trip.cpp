// Values at the edges of the number forms, saved and opened again: every cell the writer puts in
// a file reads back as the value its text stands for, and a value that is not finite is saved as
// a missing one rather than as a text no reader takes back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "io/cell_text.h"
#include "io/number_text.h"
#include "io/writer.h"
#include "read_harness.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

using Limits = std::numeric_limits<double>;

struct ExtremeCase {
  const char* name;
  double value;
  const char* text;  // the cell as the file holds it
  double readBack;   // what opening the file gives
};

void PrintTo(const ExtremeCase& c, std::ostream* os) {
  *os << c.name;
}

// One probe column of two rows: the value under test, then an ordinary reading.
std::string savedCell(double value, bool dots, Series& back) {
  ScratchFolder dir;
  Series ds;
  ds.columns = 1;
  ds.lines = 2;
  ds.dataArray.allocate(1, 2);
  ds.labels = {"Probe 1", ""};
  for (int p = 1; p <= 3; ++p) {
    ds.at(p, 0, 0) = value;
    ds.at(p, 0, 1) = 0.5;
  }
  ds.rolesLoaded = true;
  ds.doNotConvert = {0};
  SaveContents c;
  c.in = c.base = c.out = true;
  c.dots = dots;
  FakeMessages messages;
  FakeProgress progress;
  const std::string path = dir.file("edge.csv");
  EXPECT_TRUE(
      writeDataFile(ds, path, ',', c, "Monday, December 13, 2010", NumberLocale::c(), messages, progress));
  EXPECT_TRUE(messages.calls.empty());
  const std::string bytes = readBytes(path);
  ReadHarness h;
  EXPECT_TRUE(h.read(back, bytes).ok());
  // The first data line of the first section: header, then "CELL,\r\n".
  const std::size_t line = bytes.find("\r\n") + 2;
  return bytes.substr(line, bytes.find(",\r\n", line) - line);
}

bool sameValue(double a, double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

class SavedExtreme : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(SavedExtreme, ReadsBackAsItsText) {
  const ExtremeCase& c = GetParam();
  Series back;
  EXPECT_EQ(savedCell(c.value, false, back), c.text);
  ASSERT_EQ(back.lines, 2);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_TRUE(sameValue(back.dataArray.column(p, 0)[0], c.readBack))
        << "plane " << p << ": " << back.dataArray.column(p, 0)[0];
    EXPECT_EQ(back.dataArray.column(p, 0)[1], 0.5);
  }
  // Saved again, the value read back keeps its text: repeated saves do not drift.
  if (std::isfinite(c.value)) {
    EXPECT_EQ(numberText(c.readBack), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, SavedExtreme,
    ::testing::Values(
        // Fifteen digits round the largest double up, past what a double holds.
        ExtremeCase{"largest", Limits::max(), "1.79769313486232E+308", Limits::max()},
        ExtremeCase{"largest_negative", -Limits::max(), "-1.79769313486232E+308", -Limits::max()},
        ExtremeCase{"just_below_the_largest", 1.79769313486231e308, "1.79769313486231E+308",
                    1.79769313486231e308},
        // The smallest normal double reads back as the subnormal just below it.
        ExtremeCase{"smallest_normal", Limits::min(), "2.2250738585072E-308", 2.2250738585072e-308},
        ExtremeCase{"largest_subnormal", 2.2250738585072009e-308, "2.2250738585072E-308",
                    2.2250738585072e-308},
        ExtremeCase{"smallest_subnormal", Limits::denorm_min(), "4.94065645841247E-324",
                    Limits::denorm_min()},
        ExtremeCase{"smallest_subnormal_negative", -Limits::denorm_min(), "-4.94065645841247E-324",
                    -Limits::denorm_min()},
        ExtremeCase{"zero", 0.0, "0", 0.0}, ExtremeCase{"negative_zero_is_written_as_zero", -0.0, "0", 0.0},
        // The exponent form starts below 0.0001 and at 1E15.
        ExtremeCase{"smallest_plain", 0.0001, ".0001", 0.0001},
        ExtremeCase{"largest_exponent_below_the_plain_form", 0.00009999999999999, "9.999999999999E-05",
                    9.999999999999e-05},
        ExtremeCase{"rounds_up_into_the_plain_form", 0.00009999999999999999, ".0001", 0.0001},
        ExtremeCase{"largest_plain", 999999999999999, "999999999999999", 999999999999999},
        ExtremeCase{"rounds_up_into_the_exponent_form", 999999999999999.9, "1E+15", 1e15},
        ExtremeCase{"smallest_exponent_above_the_plain_form", 1e15, "1E+15", 1e15},
        ExtremeCase{"negative_exponent_form", -1.25e-7, "-1.25E-07", -1.25e-7},
        // Results that are not finite are saved as missing values.
        ExtremeCase{"infinity", Limits::infinity(), "99999", 99999},
        ExtremeCase{"negative_infinity", -Limits::infinity(), "99999", 99999},
        ExtremeCase{"not_a_number", Limits::quiet_NaN(), "99999", 99999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedExtreme, NotFiniteWithDotsIsADot) {
  for (const double v : {Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN()}) {
    Series back;
    EXPECT_EQ(savedCell(v, true, back), ".") << v;
    EXPECT_EQ(back.dataArray.column(3, 0)[0], 99999) << v;
  }
}

// Number texts past the ends of the double range, as any file may hold them.
TEST(CellNumber, TextsBeyondTheDoubleRange) {
  const std::string largestAsDigits = "179769313486232" + std::string(294, '0');  // 309 digits
  struct Case {
    std::string text;
    std::optional<double> value;
  } const cases[] = {
      {"1.79769313486232E+308", Limits::max()},
      {"-1.79769313486232e308", -Limits::max()},
      {"1.797693134862320000E+308", Limits::max()},  // trailing zeros change nothing
      {"17.9769313486232E+307", Limits::max()},
      {".179769313486232E+309", Limits::max()},
      {largestAsDigits, Limits::max()},
      {largestAsDigits + ".0", Limits::max()},
      {"1.7976931348623158E+308", Limits::max()},  // rounds down to the largest
      {"1.797693134862321E+308", std::nullopt},    // past the fifteen-digit text
      {"1.79769313486233E+308", std::nullopt},
      {"1.8E+308", std::nullopt},
      {largestAsDigits + "1", std::nullopt},  // 310 digits
      {"1E+309", std::nullopt},
      {"1e400", std::nullopt},
      {"1" + std::string(400, '0') + "e-5", std::nullopt},  // large despite its negative exponent
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2E-324", 0.0},  // below half the smallest subnormal
      {"1" + std::string(400, '0') + "e-800", 0.0},
      {"0.000001e-320", 0.0},
  };
  for (const Case& c : cases) {
    const std::optional<double> v = cellNumber(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_TRUE(sameValue(*v, *c.value)) << c.text << " -> " << *v;
    }
  }
}

}  // namespace
}  // namespace xylo::testing
